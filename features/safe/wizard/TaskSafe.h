// The page templates of the safe wizards: every page holds the wizard's context and the
// creator's UI service, and finds its texts under IDS_SAFE_<kind>_<page>_<part>.
#pragma once
#include "core/resources/StringTable.h"
#include "core/text/Str.h"

namespace Velmorak {

class CUI;

namespace Safe {

class CSafeSetupContext;

// BASE is a task page with the plain page's three texts (CTaskDefault or a refinement of it).
template <class T, class BASE, class CONTEXT>
class CTaskSafeImpl : public BASE {
public:
    using BASE::BASE;

    void SetContext(CONTEXT* context, CUI* ui)
    {
        m_context = context;
        m_ui = ui;
    }
    CONTEXT* GetContext() const { return m_context; }

    // "SAFE_SETUP_LOCATION".
    virtual TStrW GetKey() { return TStrW(L"SAFE_") + GetWizardKind() + L"_" + GetPageName(); }
    virtual TStrW GetWizardKind() = 0;
    virtual TStrW GetPageName() = 0;
    // Empty for a part the string table does not have.
    virtual TStrW GetText(const wchar_t* part)
    {
        const TStrW key = TStrW(L"IDS_") + GetKey().ToUpper() + L"_" + part;
        const TStrW text = LoadStringTableText(key);
        return text == key ? TStrW() : text;
    }
    virtual TStrW GetContent() { return GetText(L"CONTENT"); }
    virtual TStrW GetTitle() { return GetText(L"TITLE"); }
    virtual TStrW GetSubtitle() { return GetText(L"SUBTITLE"); }

    // The standard texts, then the base page's controls.
    [[nodiscard]] int CreateControls() override
    {
        const TStrW title = GetTitle(), subtitle = GetSubtitle(), content = GetContent();
        this->SetTitleText(title.IsEmpty() ? L"" : title.GetBuffer());
        this->SetDetailTitleText(subtitle.IsEmpty() ? L"" : subtitle.GetBuffer());
        this->SetExtraText(content.IsEmpty() ? L"" : content.GetBuffer());
        return BASE::CreateControls();
    }

protected:
    CONTEXT* m_context = nullptr;
    CUI* m_ui = nullptr;
};

template <class T, class BASE>
class CTaskSafeSetupImpl : public CTaskSafeImpl<T, BASE, CSafeSetupContext> {
public:
    using CTaskSafeImpl<T, BASE, CSafeSetupContext>::CTaskSafeImpl;
    TStrW GetWizardKind() override { return TStrW(L"SETUP"); }
};

} // namespace Safe
} // namespace Velmorak
