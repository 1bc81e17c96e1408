// CDlgDiags: the diagnostics dialog, from the description "DLG_DIAG". Start runs the report on
// the user-interface thread into the list while the status field names the step in progress;
// Close (Cancel while the report runs) stops the run at its next poll; Save writes the report
// to a new "report.txt" on the user's desktop.
#pragma once
#include "core/text/Str.h"
#include "crypto/base/ProgressDispatcher.h"
#include "ui/controls/ListCtrls.h"
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {

class CProduct;
class CUI;

// The report sink that passes the report's own events (status texts, lines and polls) on to
// its owner, and handles the progress codes as every dispatcher does.
class CCBFXCustomProcessDispatcher : public CCBFXProcessDispatcher {
public:
    using Handler = int (*)(void* owner, int code, const wchar_t* text);
    CCBFXCustomProcessDispatcher(Handler handler, void* owner) : m_handler(handler), m_owner(owner) {}

protected:
    [[nodiscard]] int OnUnknownCode(int code, CBFXARG argument) override
    {
        return m_handler(m_owner, code, code == 0 ? nullptr : argument.text);
    }

private:
    Handler m_handler;
    void* m_owner;
};

class CDlgDiags : public CXMLDialogImpl<CDlgDiags> {
public:
    enum : int {
        ID_REPORT = 0,
        ID_STATUS = 1,
        ID_SAVE = 2,
        ID_START = 3,
        ID_CLOSE = 4,
    };
    // The folder Save writes to ('/' form, final '/'; empty when there is none).
    using FolderSource = TStrW (*)();

    CDlgDiags();
    ~CDlgDiags() override;

    // Runs the dialog modally for the UI service: its product and context. The dialog's result.
    [[nodiscard]] static int Show(CUI& ui);
    // Tests point Save elsewhere; null restores the user's desktop.
    static FolderSource SetSaveFolderSource(FolderSource source);

    TStrW GetDialogName() override { return TStrW(L"DLG_DIAG"); }
    void RegisterStandardActions() override;
    HWND CreateElementWindow(int id, HWND parent) override;
    BOOL OnInitDialog() override;
    void OnCancel() override { OnClose(); }

    void OnStart();
    void OnSave();
    void OnClose();

    bool IsRunning() const { return m_running != 0; }
    const TStrW& GetReportText() const { return m_reportText; }
    const TStrW& GetStatusText() const { return m_statusText; }
    HWND GetReportList() const { return m_reportList.GetHandle(); }
    // Where the last Save wrote (or meant to write) and what it returned.
    const TStrW& GetSavedPath() const { return m_savedPath; }
    [[nodiscard]] int GetSaveResult() const { return m_saveResult; }

    CProduct* m_product = nullptr;

private:
    [[nodiscard]] static int ReportEvent(void* owner, int code, const wchar_t* text);
    [[nodiscard]] int OnReportEvent(int code, const wchar_t* text);
    void UpdateControls();
    void ClearReport();
    void SetStatusText(const wchar_t* text);
    void AddReportLine(const wchar_t* text);
    void Refresh(bool now);

    CCBFXCustomProcessDispatcher m_sink;
    TStrW m_statusText;
    Zuli::CListBox m_reportList;
    TStrW m_reportText;
    int m_listExtent = 0;   // pixels, the widest line's
    DWORD m_lastRefresh = 0;   // tick count
    static constexpr DWORD REFRESH_MS = 100;
    int m_running = 0;
    int m_cancel = 0;
    int m_reportMade = 0;
    TStrW m_savedPath;
    int m_saveResult = 0;
};

// Makes CUI::ShowDiagnostics open the dialog; the program calls it once at start-up.
void InstallDiagnosticsService();

} // namespace Velmorak
