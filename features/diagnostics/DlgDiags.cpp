// The diagnostics dialog.
#include "features/diagnostics/DlgDiags.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/files/TextFile.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/system/WindowInformation.h"
#include "core/threads/MessagePump.h"
#include "features/diagnostics/DiagnosticsReport.h"
#include "product/ui/DiagnosticsService.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

CDlgDiags::FolderSource g_saveFolder = &GetUserDesktopDir;

void WipeText(TStrW& text)
{
    if (text.GetBuffer())
        WipeMemory(const_cast<wchar_t*>(text.GetBuffer()), sizeof(wchar_t) * size_t(text.GetLength()));
    text.Empty();
}

class CDiagnosticsService : public IDiagnosticsService {
public:
    int ShowDiagnostics(CUI& ui) override { return CDlgDiags::Show(ui); }
};

} // namespace

CDlgDiags::CDlgDiags() : m_sink(&CDlgDiags::ReportEvent, this) {}

CDlgDiags::~CDlgDiags()
{
    WipeText(m_reportText);
    WipeText(m_statusText);
}

int CDlgDiags::Show(CUI& ui)
{
    CDlgDiags dialog;
    dialog.m_product = ui.GetProductObject();
    dialog.CopyFrom(&ui);
    return int(dialog.DoModal());
}

CDlgDiags::FolderSource CDlgDiags::SetSaveFolderSource(FolderSource source)
{
    const FolderSource previous = g_saveFolder;
    g_saveFolder = source ? source : &GetUserDesktopDir;
    return previous;
}

void CDlgDiags::RegisterStandardActions()
{
    SetControlId(L"CtrlListBoxReport", ID_REPORT);
    SetControlId(L"CtrlEditStatus", ID_STATUS);
    SetControlId(L"CtrlButtonSave", ID_SAVE);
    SetControlId(L"CtrlButtonStart", ID_START);
    SetControlId(L"CtrlButtonClose", ID_CLOSE);
    RegisterAction(L"OnSave", &CDlgDiags::OnSave);
    RegisterAction(L"OnStart", &CDlgDiags::OnStart);
    RegisterAction(L"OnClose", &CDlgDiags::OnClose);
    CXMLDialogImpl::RegisterStandardActions();
}

HWND CDlgDiags::CreateElementWindow(int id, HWND parent)
{
    if (id != ID_REPORT || m_reportList.GetHandle())
        return nullptr;
    // child, visible, both scroll bars, a client edge; the layout places it. The list keeps the
    // height it is given: one that shrinks to whole lines leaves a gap once the horizontal bar
    // appears.
    RECT rect = {};
    return m_reportList.Create(parent, &rect, nullptr, 0x50300000 | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE,
                               reinterpret_cast<HMENU>(INT_PTR(ID_REPORT)));
}

BOOL CDlgDiags::OnInitDialog()
{
    CXMLDialogImpl::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CDlgDiags::UpdateControls()
{
    SetControlText(ID_CLOSE, LoadStringTableText(m_running ? L"IDS_DLG_CANCEL" : L"IDS_DLG_CLOSE"));
    EnableControl(ID_SAVE, !m_running && m_reportMade ? TRUE : FALSE);
    EnableControl(ID_START, m_running ? FALSE : TRUE);
}

void CDlgDiags::OnStart()
{
    m_running = 1;
    m_reportMade = 1;
    UpdateControls();
    {
        CWaitCursor wait;
        ClearReport();
        (void)RunDiagnostics(&m_sink, m_hWnd, m_product); // a stopped run ends with its own lines
    }
    m_running = 0;
    m_cancel = 0;
    Refresh(true);
    UpdateControls();
}

void CDlgDiags::ClearReport()
{
    if (m_reportList.GetHandle()) {
        SendMessageW(m_reportList.GetHandle(), LB_RESETCONTENT, 0, 0);
        SendMessageW(m_reportList.GetHandle(), LB_SETHORIZONTALEXTENT, 0, 0);
    }
    WipeText(m_reportText);
    m_listExtent = 0;
    UpdateWindow(m_hWnd);
}

int CDlgDiags::ReportEvent(void* owner, int code, const wchar_t* text)
{
    return static_cast<CDlgDiags*>(owner)->OnReportEvent(code, text);
}

int CDlgDiags::OnReportEvent(int code, const wchar_t* text)
{
    PumpMessages();
    if (code == DIAG_STATUS)
        SetStatusText(text);
    else if (code == DIAG_LINE)
        AddReportLine(text);
    return m_cancel ? RESULT_USER_CANCELED : 0;
}

void CDlgDiags::SetStatusText(const wchar_t* text)
{
    m_statusText = text ? text : L"";
    SetControlText(ID_STATUS, m_statusText);
    Refresh(false);
}

void CDlgDiags::AddReportLine(const wchar_t* text)
{
    const std::wstring line = text ? text : L"";
    m_reportText += line.c_str();
    m_reportText += L"\r\n";
    HWND list = m_reportList.GetHandle();
    HDC dc = list ? GetDC(list) : nullptr;
    HGDIOBJ font = dc ? SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0))) : nullptr;
    for (size_t start = 0;;) {
        const size_t end = line.find(L"\r\n", start);
        const std::wstring piece = line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (list)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(piece.c_str()));
        // the horizontal scroll bar reaches the widest line
        SIZE size = {};
        if (dc && GetTextExtentPoint32W(dc, piece.c_str(), int(piece.size()), &size) && size.cx + 8 > m_listExtent) {
            m_listExtent = size.cx + 8;
            SendMessageW(list, LB_SETHORIZONTALEXTENT, WPARAM(m_listExtent), 0);
        }
        if (end == std::wstring::npos)
            break;
        start = end + 2;
    }
    if (dc) {
        SelectObject(dc, font);
        ReleaseDC(list, dc);
    }
    Refresh(false);
}

// Repainting the list after every line took most of a run's time (a report has some 250 lines):
// while a run adds lines the list does not redraw, and the list and the dialog are brought up to
// date at most every REFRESH_MS, and once more when the run ends.
void CDlgDiags::Refresh(bool now)
{
    const DWORD tick = GetTickCount();
    if (!now && tick - m_lastRefresh < REFRESH_MS)
        return;
    m_lastRefresh = tick;
    // the newest lines in view, as the user watches them come
    HWND list = m_reportList.GetHandle();
    if (list) {
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        SendMessageW(list, LB_SETTOPINDEX, WPARAM(SendMessageW(list, LB_GETCOUNT, 0, 0) - 1), 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    UpdateWindow(m_hWnd);
    if (list && m_running)
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
}

void CDlgDiags::OnClose()
{
    if (m_running) {
        m_cancel = 1;
        UpdateControls();
        return;
    }
    CXMLDialogImpl::OnCancel();
}

void CDlgDiags::OnSave()
{
    const TStrW folder = g_saveFolder();
    if (folder.IsEmpty()) {
        // no desktop: nothing is written, least of all beside whatever the current folder is
        m_savedPath = L"report.txt";
        m_saveResult = RESULT_DIRECTORY_NOTFOUND;
    } else {
        m_savedPath = MakeNumberedFileName(folder + L"report.txt");
        m_saveResult = WriteTextFile(m_savedPath, m_reportText.GetBuffer() ? m_reportText.GetBuffer() : L"",
                                     TEXTFILE_UTF8);
    }
    TStrW message;
    if (m_saveResult == 0)
        message.Format(LoadStringTableText(L"IDS_DLG_DIAGS_SAVED"), static_cast<const wchar_t*>(m_savedPath));
    else
        message.Format(LoadStringTableText(L"IDS_DLG_DIAGS_SAVE_FAILED"), static_cast<const wchar_t*>(m_savedPath),
                       m_saveResult);
    const TStrW caption = GetWindowText();
    (void)MessageBoxW(m_hWnd, message, caption, m_saveResult == 0 ? MB_OK : MB_OK | MB_ICONERROR);  // OK only
}

void InstallDiagnosticsService()
{
    static CDiagnosticsService service;
    SetDiagnosticsService(&service);
}

} // namespace Velmorak
