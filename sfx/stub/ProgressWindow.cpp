// The progress window: its dialog runs modally on its own thread; the decrypting thread talks
// to it only through the registered message, sent synchronously.
#include "sfx/stub/ProgressWindow.h"
#include "sfx/common/SfxWindow.h"
#include <commctrl.h>

namespace Velmorak {
namespace Sfx {

namespace {

enum : int {
    IDD_PROGRESS = 115,
    IDC_PROGRESS_TEXT = 2007,
    IDC_PROGRESS_BAR = 2006,
    IDS_PLEASE_WAIT = 18,
    SFX_PROGRESS_TEXT = 103,
};
// ends the dialog from the object's side
const UINT WM_PROGRESS_END = WM_APP + 1;
const wchar_t kObject[] = L"pProgressUI";
const wchar_t kCancel[] = L"CancelRequest";

} // namespace

CProgressWindow::CProgressWindow(HWND owner) : m_owner(owner)
{
    m_message = RegisterWindowMessageW(L"CProcessUI_Impl_win32dlg_Progress");
    m_toDialog = SfxProgressSink{&CProgressWindow::Notify, this, nullptr};
    m_fold.Attach(&m_toDialog);
    m_ready.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_ready)
        return;
    m_thread.Reset(CreateThread(nullptr, 0, &CProgressWindow::ThreadMain, this, 0, nullptr));
    if (m_thread)
        WaitForSingleObject(m_ready.Get(), INFINITE);
    m_ready.Close();
}

CProgressWindow::~CProgressWindow()
{
    if (m_dialog)
        SendMessageW(m_dialog, WM_PROGRESS_END, 0, 0);
    if (m_thread)
        WaitForSingleObject(m_thread.Get(), INFINITE);
}

DWORD WINAPI CProgressWindow::ThreadMain(void* self)
{
    CProgressWindow* window = static_cast<CProgressWindow*>(self);
    const INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROGRESS), window->m_owner,
                                          &CProgressWindow::DialogProc, reinterpret_cast<LPARAM>(window));
    // a dialog that could not be made never set the event: the waiting thread goes on
    if (shown == -1)
        SetEvent(window->m_ready.Get());
    return 0;
}

int CProgressWindow::Notify(int code, long value, void* context1, void*)
{
    CProgressWindow* window = static_cast<CProgressWindow*>(context1);
    if (code == SFX_PROGRESS_BEGIN)
        ++window->m_nesting;
    else if (code == SFX_PROGRESS_END && window->m_nesting > 0)
        --window->m_nesting;
    if (!window->m_dialog)
        return 0;
    return int(SendMessageW(window->m_dialog, window->m_message, WPARAM(code), LPARAM(value)));
}

INT_PTR CALLBACK CProgressWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    CProgressWindow* window = static_cast<CProgressWindow*>(GetPropW(dialog, kObject));
    if (message == WM_INITDIALOG) {
        window = reinterpret_cast<CProgressWindow*>(lParam);
        SetPropW(dialog, kObject, window);
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof(metrics);
        static HFONT font = nullptr;
        if (!font && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            font = CreateFontIndirectW(&metrics.lfMenuFont);
        if (font)
            SetFontOnChildren(dialog, font);
        SetClassLongPtrW(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(111))));
        SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 100);
        wchar_t text[256] = {};
        LoadStringW(GetModuleHandleW(nullptr), IDS_PLEASE_WAIT, text, 256);
        SetDlgItemTextW(dialog, IDC_PROGRESS_TEXT, text);
        window->m_dialog = dialog;
        SetEvent(window->m_ready.Get());
        return TRUE;
    }
    if (!window)
        return FALSE;
    if (message == window->m_message) {
        LRESULT answer = 0;
        if (wParam == SFX_PROGRESS_POSITION) {
            SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, WPARAM(lParam), 0);
            answer = GetPropW(dialog, kCancel) ? 40 : 0;
        } else if (wParam == SFX_PROGRESS_TEXT) {
            SetDlgItemTextA(dialog, IDC_PROGRESS_TEXT, reinterpret_cast<const char*>(lParam));
            UpdateWindow(GetDlgItem(dialog, IDC_PROGRESS_TEXT));
        }
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    switch (message) {
    case WM_CLOSE:
        // the dialog stays until the decryption has returned
        SetPropW(dialog, kCancel, reinterpret_cast<HANDLE>(1));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            SetPropW(dialog, kCancel, reinterpret_cast<HANDLE>(1));
        return TRUE;
    case WM_PROGRESS_END:
        EndDialog(dialog, IDOK);
        return TRUE;
    case WM_DESTROY:
        RemovePropW(dialog, kCancel);
        RemovePropW(dialog, kObject);
        window->m_dialog = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace Sfx
} // namespace Velmorak
