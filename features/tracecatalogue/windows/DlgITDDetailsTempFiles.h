// CDlgITDDetailsTempFiles: the temp-files trace's details, from the description
// "DETAILS_DLG_TEMPFILES": whether only entries older than an age limit are erased, and the
// limit in days (kept in 1..30).
#pragma once
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {

class CUIHost;

class CDlgITDDetailsTempFiles : public CXMLDialogImpl<CDlgITDDetailsTempFiles> {
public:
    enum : int {
        ID_CHECK_USE_AGE = 0,
        ID_EDIT_ALLOWED_AGE = 1,
        MIN_AGE = 1,
        MAX_AGE = 30,
    };

    // Runs the dialog modally with the caller's UI context. 0 with both values copied back
    // after OK; RESULT_USER_CANCELED with both left as they were otherwise.
    [[nodiscard]] static int Show(CUIHost* ui, int* maxAge, BOOL* useAge);

    CDlgITDDetailsTempFiles(int maxAge, BOOL useAge) : m_maxAge(maxAge), m_useAge(useAge ? 1 : 0) {}
    TStrW GetDialogName() override { return TStrW(L"DETAILS_DLG_TEMPFILES"); }
    BOOL OnInitDialog() override;
    void RegisterStandardActions() override;

    [[nodiscard]] int GetMaxAge() const { return m_maxAge; }
    [[nodiscard]] int GetUseAge() const { return m_useAge; }
    // The limit a text of the edit box stands for: its decimal number (an invalid text is 0),
    // clamped to 1..30.
    [[nodiscard]] static int ClampedAge(const wchar_t* text);

protected:
    void OnBeforeBuild() override;

private:
    void OnUpdate();

    int m_maxAge;
    int m_useAge;
    bool m_updating = false;
};

} // namespace Velmorak
