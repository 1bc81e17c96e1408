// The erase run's dialog.
#include "features/tracedestructor/erase/EraseTracesDlg.h"
#include "core/base/Result.h"
#include "core/ipc/ProductStation.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/RegisteredMessages.h"
#include "core/system/WindowHelpers.h"
#include "features/tracedestructor/erase/DialogStation.h"
#include "features/tracedestructor/erase/Shutdown.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "product/ui/UI.h"
#include "ui/drawing/LabelRenderer.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DlgRect.h"
#include <algorithm>
#include <memory>

namespace Velmorak {

const wchar_t kCancelTraceDestructionMapping[] = L"914B4AEF-946C-46E5-A743-3770B523E327-ITD_CancelTraceDestruction";

namespace {

const wchar_t kDialogName[] = L"EraseTracesDlg";
const wchar_t kBackground[] = L"BMP_TRACEDESTRUCTOR_ERASE_BACKGROUND";
const int kMargin = 10;
const int kButtonWidth = 90;
const int kButtonHeight = 23;

RECT Rect(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    return r;
}

} // namespace

CTraceDestructorEraseTracesDlg::CTraceDestructorEraseTracesDlg(ITraceDestructor* owner, CUI* ui)
    : CWalkTracesThread(owner), m_ui(ui)
{
    if (ui)
        CopyFrom(ui);
    (void)m_cancelFlag.Create(kCancelTraceDestructionMapping, sizeof(uint32_t)); // none: never raised
}

CTraceDestructorEraseTracesDlg::~CTraceDestructorEraseTracesDlg()
{
    StopWalk();
    m_servant.RemoveHandler(this);
    m_servant.RemoveHandler(&m_log);
}

void CTraceDestructorEraseTracesDlg::GetName(TStrW& name)
{
    name = MakeDialogStationName(m_ui, kDialogName);
}

DWORD CTraceDestructorEraseTracesDlg::GetDialogStyle()
{
    return CDialogEx::GetDialogStyle() | WS_MINIMIZEBOX;
}

void CTraceDestructorEraseTracesDlg::GetInitialRect(RECT& rect)
{
    rect = Rect(0, 0, 330, 260);
}

INT_PTR CTraceDestructorEraseTracesDlg::Run(HWND parent, bool hidden)
{
    if (!hidden) {
        // one erase at a time: a second visible request shows the first
        TStrW name;
        GetName(name);
        HWND open = ReadPublishedWindow(name);
        if (open && IsWindow(open)) {
            FLASHWINFO flash = {sizeof(flash), open, FLASHW_ALL, 3, 100};
            FlashWindowEx(&flash);
            return 2;
        }
    }
    SetStartHidden(hidden);
    return DoModal(parent);
}

BOOL CTraceDestructorEraseTracesDlg::OnInitDialog()
{
    // the picture gives the dialog its size and the header the status text stands on; without
    // it the dialog keeps its first size and the plain face
    std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(kBackground);
    if (picture && !picture->IsEmpty())
        SetBackgroundImage(picture->GetImage(), 1, 0, FALSE);
    TDialogExForm::OnInitDialog();
    RECT start = Rect(0, 0, 300, 200);
    if (m_log.CreateInDialog(nullptr, 0, start, *this, ID_LOG)) {
        AttachControl(ID_LOG, m_log.GetHandle());
        m_log.SetupColumns();
    }
    AddProgressBarEx(ID_PROGRESS, 0, 100, 0);
    AddPushButton(ID_BUTTON, LoadStringTableText(L"IDS_DLG_CANCEL"), 0);
    if (m_automatic)
        AddCheckBox(ID_HIDE_LATER_RUNS, LoadStringTableText(L"IDS_DLG_ERASETRACES_HIDDEN_DESTRUCTION"), FALSE);
    else
        AddCheckBox(ID_SHUTDOWN, LoadStringTableText(L"IDS_DLG_ERASETRACES_SHUTDOWN"), FALSE);
    AddGdiplusLabel(ID_LABEL, LoadStringTableText(L"IDS_STATUS_DESTROYING_SHORT"), Zuli::LABEL_PLAIN,
                    Zuli::LABEL_ALIGN_NEAR);
    // the form keeps the font and deletes it with its controls
    SetLabelFont(ID_LABEL, CreateSimpleFont(GetDialogFontFaceName(), FontPointsToHeight(m_hWnd, 15), FW_NORMAL, FALSE,
                                            FALSE));
    AddHandler(ID_BUTTON, &CTraceDestructorEraseTracesDlg::OnButton, BN_CLICKED);
    AddWaitBar(ID_WAIT_BAR);
    Layout();
    ShowControl(ID_WAIT_BAR, TRUE);
    ShowControl(ID_PROGRESS, FALSE);
    m_controller->LoadTraces();
    return TRUE;
}

void CTraceDestructorEraseTracesDlg::Layout()
{
    RECT client = GetClientRect();
    const int left = client.left + kMargin, right = client.right - kMargin, bottom = client.bottom - kMargin;
    // as wide as the longer of its two texts needs (German "Abbrechen" and "Schließen" touched
    // the edges of the 90 units)
    const TStrW texts[] = {LoadStringTableText(L"IDS_DLG_CANCEL"), LoadStringTableText(L"IDS_BUTTON_REDESTROY")};
    const HWND buttonWindow = GetControlWindow(ID_BUTTON);
    const int buttonWidth =
        FitButtonWidth(buttonWindow, reinterpret_cast<HFONT>(SendMessageW(buttonWindow, WM_GETFONT, 0, 0)), texts, 2,
                       kButtonWidth);
    const RECT button = Rect(right - buttonWidth, bottom - kButtonHeight, right, bottom);
    SetControlRect(ID_BUTTON, button);
    const RECT bar = GetControlRect(ID_PROGRESS);
    const int barHeight = bar.bottom - bar.top;
    const RECT progress = Rect(left, button.top - kMargin - barHeight, right, button.top - kMargin);
    SetControlRect(ID_PROGRESS, progress);
    SetControlRect(ID_WAIT_BAR, progress);
    const int box = m_automatic ? ID_HIDE_LATER_RUNS : ID_SHUTDOWN;
    const RECT boxRect = GetControlRect(box);
    const int boxHeight = boxRect.bottom - boxRect.top;
    const int boxWidth = boxRect.right - boxRect.left + 40;
    // the box ends before the button
    SetControlRect(box, Rect(left, bottom - boxHeight, std::min<LONG>(left + boxWidth, button.left - kMargin), bottom));
    // the heading at the top, the log right below it down to the progress bar
    const RECT label = GetControlRect(ID_LABEL);
    const RECT heading = Rect(left, client.top + kMargin, std::min<LONG>(left + label.right - label.left, right),
                              client.top + kMargin + label.bottom - label.top);
    SetControlRect(ID_LABEL, heading);
    SetControlRect(ID_LOG, Rect(left, heading.bottom + kMargin, right, progress.top - kMargin));
}

void CTraceDestructorEraseTracesDlg::OnDialogReady()
{
    GetProductStation().RegisterMethod(REMOTE_SHOW, this, &CTraceDestructorEraseTracesDlg::RemoteShow);
    (void)m_servant.AddHandler(&m_log); // the log hears the executor first
    TArray<ITrace*, ITrace*> traces;
    m_controller->GetTracesToErase(traces);
    m_log.FillTraces(traces);
    if (!StartWalk(&m_servant, traces)) {
        m_result = RESULT_ERROR;
        m_finished = 1;
    }
}

// Runs every 100 ms and on mouse moves. A visible dialog acts only while it is the active window,
// so that nothing happens while one of its own messages is open; a hidden one is never active
// and must still end its run.
void CTraceDestructorEraseTracesDlg::OnIdle()
{
    const bool shown = IsWindowVisible(m_hWnd) != FALSE;
    if (m_inMessage || (shown && GetActiveWindow() != m_hWnd))
        return;
    const bool running = m_running != 0;
    if (running && m_automatic)
        m_controller->AutoDestroyOnBrowserExit();
    if (m_changed.exchange(0)) {
        if (!m_automatic)
            ShowControl(ID_SHUTDOWN, running);
        ShowControl(ID_LABEL, running);
        SetControlText(ID_BUTTON, LoadStringTableText(running ? L"IDS_DLG_CANCEL" : L"IDS_BUTTON_REDESTROY"));
    }
    if (m_finished.exchange(0)) {
        if (m_result == RESULT_SUCCESS) {
            OnEndOfRun();
            return;
        }
        // a visible dialog stays open with the log of what failed; a hidden one has no reader
        // and ends, or its process would stay behind
        if (!shown) {
            CloseSelf();
            return;
        }
    }
    const uint32_t* flag = static_cast<const uint32_t*>(m_cancelFlag.Data());
    if (m_automatic && flag && *flag) {
        StopWalk();
        CloseSelf();
    }
}

void CTraceDestructorEraseTracesDlg::OnEndOfRun()
{
    m_inMessage = true;
    if (m_automatic) {
        if (GetCheck(ID_HIDE_LATER_RUNS)) {
            if (m_ui) {
                m_ui->GetContext().m_owner = m_hWnd;
                // a message; its button changes nothing
                (void)m_ui->ShowInformation(LoadStringTableText(L"IDS_DLG_ERASETRACES_HIDE_DESTRUCTION_NOTIFY"),
                                            L"TraceDestructor_HideDestruction", 1); // shown or not, the run ends
            }
            CTraceDestructorConfig settings;
            settings.TakeLocations(m_controller->GetConfig());
            settings.SetShowProgressWindowOnAutomaticDestruction(FALSE);
        }
        m_inMessage = false;
        CloseSelf();
        return;
    }
    if (GetCheck(ID_SHUTDOWN)) {
        (void)CallShutdown(); // a failure is not the user's to handle
    } else if (m_ui) {
        m_ui->GetContext().m_owner = m_hWnd;
        // a message; its button changes nothing
        (void)m_ui->ShowInformation(LoadStringTableText(L"IDS_MSG_ITDSUCCESS"), L"TraceDestructor_Success", 1);
    }
    m_inMessage = false;
}

void CTraceDestructorEraseTracesDlg::OnButton()
{
    if (!IsWalking()) {
        CloseSelf();
        return;
    }
    if (AskStopWalk() && m_ui) {
        m_inMessage = true;
        (void)m_ui->ShowInformation(LoadStringTableText(L"IDS_MSG_ITDCANCELED"), nullptr, 0); // only informs
        m_inMessage = false;
    }
}

bool CTraceDestructorEraseTracesDlg::AskStopWalk()
{
    m_inMessage = true;
    bool yes = false;
    if (m_ui) {
        m_ui->GetContext().m_owner = m_hWnd;
        yes = m_ui->AskYesNo(LoadStringTableText(L"IDS_DLG_CANCEL_ERASE"), 0, nullptr, 0) == TRUE;
    }
    m_inMessage = false;
    if (yes)
        StopWalk();
    return yes;
}

// The close box and Escape: while the walk runs the executor and the log must stay, so the
// dialog asks first and goes only once the walk has ended.
void CTraceDestructorEraseTracesDlg::OnCancel()
{
    if (IsWalking() && !AskStopWalk())
        return;
    CloseSelf();
}

void CTraceDestructorEraseTracesDlg::CloseSelf()
{
    if (m_hWnd)
        EndDialog(m_hWnd, 1);
}

LRESULT CTraceDestructorEraseTracesDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == Velmorak::GetRegisteredMessage(UWM_SET_TOTAL_PROGRESS)) {
        SetProgress(ID_PROGRESS, double(int(wParam)));
        ShowControl(ID_WAIT_BAR, FALSE);
        ShowControl(ID_PROGRESS, TRUE);
        return 0;
    }
    if (message == WM_DESTROY)
        GetProductStation().UnregisterObject(this);
    return TDialogExForm::OnMessage(message, wParam, lParam);
}

void CTraceDestructorEraseTracesDlg::OnTotalProgress(ITraceServant*, int percent)
{
    PostMessageW(m_hWnd, Velmorak::GetRegisteredMessage(UWM_SET_TOTAL_PROGRESS), WPARAM(percent), 0);
}

void CTraceDestructorEraseTracesDlg::OnStart()
{
    m_running = 1;
    m_changed = 1;
}

void CTraceDestructorEraseTracesDlg::OnStop()
{
    m_running = 0;
    m_changed = 1;
}

void CTraceDestructorEraseTracesDlg::OnResult(int result)
{
    m_result = result;
    m_finished = 1;
}

int CTraceDestructorEraseTracesDlg::RemoteShow(HWND parent)
{
    if (!m_hWnd)
        return RESULT_OBJECT_NOT_INIT;
    SetStartHidden(false); // the first paint must not hide it again
    if (parent && IsWindow(parent))
        SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent));
    ShowWindow(m_hWnd, SW_SHOW);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(m_hWnd);
    SetForegroundWindow(m_hWnd);
    SetFocus(m_hWnd);
    return RESULT_SUCCESS;
}

} // namespace Velmorak
