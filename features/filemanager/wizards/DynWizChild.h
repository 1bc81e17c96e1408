// CDynWizChild: a file manager wizard page's link to its run: the command, its name among the
// pages (which keys its texts), the window, the root page and the shared record.
#pragma once
#include "core/text/Str.h"
#include "features/filemanager/wizards/FileManWizData.h"

namespace Velmorak {
class ITask;
}

namespace Velmorak::FileManager {

class CFileManWin;

// What a page offers the root page.
class CDynWizI {
public:
    virtual ~CDynWizI() = default;
    virtual void LoadPageTexts() {}
    // The page is being left forwards.
    virtual void OnLeaveForward() {}
};

class CDynWizChild : public CDynWizI {
public:
    // Record and window default to the parent's; the command pointer becomes the record's
    // command, and a given command (non-zero) is written to both.
    void Attach(ITask* owner, CDynWizChild* parent, CFileManWizData* data = nullptr, CFileManWin* window = nullptr,
                uint32_t command = 0);

    void SetPageName(const wchar_t* name) { m_pageName = name; }
    const TStrW& GetPageName() const { return m_pageName; }
    // "IDS_WIZPAGE_<page>_<key>".
    TStrW MakePageTextKey(const wchar_t* key) const;
    // The page's text for key, filled with the one argument when given; empty when the table has
    // none or it reads "<EMPTY_STRING>": the caller then keeps what it had.
    TStrW GetPageText(const wchar_t* key, const wchar_t* argument = nullptr) const;
    // Title from "TITLE", detail title from "SUBTITLE", extra text from "STATIC1"; an empty text
    // leaves the page's own.
    void LoadPageTexts() override;

    CFileManCmd& Command() { return m_command; }
    uint32_t GetCommand() const { return m_command.Get(); }
    CFileManWin* GetWindow() const { return m_window; }
    CFileManWizData* GetData() const { return m_data; }
    CDynWizChild* GetParentLink() const { return m_parent; }
    ITask* GetOwnerPage() const { return m_owner; }

protected:
    // Where LoadPageTexts puts the texts; a page without titles of its own ignores them.
    virtual void ApplyPageTexts(const TStrW& title, const TStrW& subtitle, const TStrW& extra);

private:
    CFileManCmd m_command;
    TStrW m_pageName;
    CFileManWin* m_window = nullptr;
    CDynWizChild* m_parent = nullptr;
    CFileManWizData* m_data = nullptr;
    ITask* m_owner = nullptr;
};

} // namespace Velmorak::FileManager
