// CWizard: set-up, the page cycle and the moves, the host operations, the buttons as form
// controls, painting; and CUI::RunWizard, which runs it.
#include "product/ui/Wizard.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/RegisteredMessages.h"
#include "core/system/WindowHelpers.h"
#include "ui/window/WindowText.h"
#include "product/framework/Product.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include <algorithm>

namespace Velmorak {

namespace {

const wchar_t* const kBitmapNames[] = {L"BMP_WIZARD_COVER", L"BMP_WIZARD_INTERIOR", L"BMP_WIZARD_THANKYOU"};

constexpr DWORD WIZARD_BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD LABEL_STYLE = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr int LABEL_ID = 0xFFFF;
constexpr COLORREF HELP_LINK_COLOR = RGB(69, 136, 219);

RECT Units(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

void MoveToUnits(HWND window, RECT units)
{
    ScaleRectByDialogBaseUnits(window, units);
    MoveWindow(window, units.left, units.top, units.right - units.left, units.bottom - units.top, TRUE);
}

HWND CreateChild(Zuli::CWnd& control, HWND parent, RECT units, const wchar_t* text, DWORD style, int id)
{
    ScaleRectByDialogBaseUnits(parent, units);
    return control.CreateAndTag(parent, &units, text, style, 0, reinterpret_cast<HMENU>(INT_PTR(id)));
}

void SetText(HWND window, const wchar_t* text)
{
    SetWindowTextW(window, text ? text : L"");
}

// The point size of the small title: the developer's when debugging, else the dialog size.
int DialogFontPoints()
{
    CDeveloperConfig& developer = GetDeveloperConfig();
    if (developer.IsDebug() && developer.GetDialogFontSize())
        return int(developer.GetDialogFontSize());
    return IsWindows9x() && CompareNoCase(GetCurrentLanguage(), L"JP") == 0 ? 9 : 8;
}

HFONT CreateDialogFaceFont(int height, int weight)
{
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, GetDialogFontFaceName());
}

} // namespace

int WizardResultFromDialog(INT_PTR dialogResult)
{
    if (dialogResult == IDOK)
        return RESULT_SUCCESS;
    if (dialogResult == IDCANCEL)
        return RESULT_USER_CANCELED;
    return RESULT_ERROR;
}

UINT CWizard::UpdatePanelMessage()
{
    return Velmorak::GetRegisteredMessage(UWM_UPDATE_WIZARD_PANEL);
}

UINT CWizard::DoPanelMessage()
{
    return Velmorak::GetRegisteredMessage(UWM_DO_WIZARD_PANEL);
}

CWizard::CWizard()
{
    SetHostUI(&m_ui);
}

CWizard::~CWizard()
{
    m_name.Empty();
}

void CWizard::TakeContext(const CUI* caller)
{
    m_ui.CopyFrom(caller);
    CUIHost::CopyFrom(caller);
}

void CWizard::SetWizardBitmap(int kind, Gdiplus::Bitmap* bitmap)
{
    if (kind >= TASK_STYLE_COVER && kind <= TASK_STYLE_THANKYOU)
        m_bitmaps[kind].SetImage(bitmap);
}

RECT CWizard::ClientUnits()
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    UnscaleRectByDialogBaseUnits(m_hWnd, client);
    return client;
}

void CWizard::CreateFonts()
{
    m_largeTitleFont.Reset(CreateDialogFaceFont(FontPointsToHeight(m_hWnd, 12), FW_BOLD));
    int points = FontPointsToHeight(m_hWnd, DialogFontPoints());
    m_dialogFont.Reset(CreateDialogFaceFont(points, FW_NORMAL));
    // the small title is bold from the start of the dialog on
    m_smallTitleFont.Reset(CreateDialogFaceFont(points, FW_BOLD));
}

void CWizard::CreateNavigation()
{
    RECT client = ClientUnits();
    int w = client.right;
    int h = client.bottom;
    // the buttons are 75 units wide, or wider where a language's longest text needs it
    m_buttonWidth = NavigationButtonWidth();
    RECT back, next, cancel;
    NavigationUnits(m_buttonWidth, back, next, cancel);
    CreateChild(m_next, m_hWnd, next, LoadStringTableText(L"IDS_DLG_NEXT_ARROW"), WIZARD_BUTTON_STYLE, WIZARD_NEXT);
    CreateChild(m_finalize, m_hWnd, next, LoadStringTableText(L"IDS_DLG_FINALIZE"), WIZARD_BUTTON_STYLE, WIZARD_FINALIZE);
    CreateChild(m_back, m_hWnd, back, LoadStringTableText(L"IDS_DLG_BACK_ARROW"), WIZARD_BUTTON_STYLE, WIZARD_BACK);
    CreateChild(m_cancel, m_hWnd, cancel, LoadStringTableText(L"IDS_DLG_CANCEL"), WIZARD_BUTTON_STYLE, WIZARD_CANCEL);

    CreateChild(m_separator, m_hWnd, Units(0, h - 47, w, h - 45), L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ,
                LABEL_ID);
    // the line runs from edge to edge, whatever the rounding of units to pixels
    RECT line = {};
    RECT inside = {};
    ::GetWindowRect(m_separator, &line);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&line), 2);
    ::GetClientRect(m_hWnd, &inside);
    MoveWindow(m_separator, 0, line.top, inside.right, line.bottom - line.top, FALSE);
    m_titleUnits = Units(8, 15, w - 8, 15);
    m_detailUnits = Units(44, 25, w - 74, 26);
    CreateChild(m_title, m_hWnd, m_titleUnits, L"", LABEL_STYLE, LABEL_ID);
    CreateChild(m_detail, m_hWnd, m_detailUnits, L"", LABEL_STYLE, LABEL_ID);

    CreateChild(m_help, m_hWnd, Units(6, 320, 38, 352), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, WIZARD_HELP);
    m_help.InitOwnerDraw(Zuli::CButtonEx::TYPE_LINK, TRUE, FALSE, GetResourceProvider().LoadIcon(L"IDI_HELP_XP"),
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, HELP_LINK_COLOR,
                         Zuli::CButtonEx::KEEP_COLOR, Zuli::CButtonEx::KEEP_COLOR, GetHyperlinkCursor(), 0);
    CProduct* product = m_ui.GetProductObject();
    if (!product || !product->IsHelpAvailable())
        ShowWindow(m_help, SW_HIDE);

    for (HWND window : {m_next.GetHandle(), m_finalize.GetHandle(), m_back.GetHandle(), m_cancel.GetHandle(),
                        m_detail.GetHandle()})
        SendMessageW(window, WM_SETFONT, WPARAM(m_dialogFont.Get()), FALSE);
}

void CWizard::NavigationUnits(int width, RECT& back, RECT& next, RECT& cancel)
{
    const RECT client = ClientUnits();
    cancel = Units(client.right - 10 - width, client.bottom - 33, client.right - 10, client.bottom - 10);
    next = Units(cancel.left - 10 - width, cancel.top, cancel.left - 10, cancel.bottom);
    back = Units(next.left - width, next.top, next.left, next.bottom);
}

void CWizard::FitNavigationTo(const wchar_t* text)
{
    const TStrW texts[] = {TStrW(text ? text : L"")};
    const int width = FitButtonWidth(m_hWnd, m_dialogFont.Get(), texts, 1, m_buttonWidth);
    if (width <= m_buttonWidth)
        return;
    // a page's own text for a button ("Overwrite", "Destroy") widens the row, all alike
    m_buttonWidth = width;
    RECT back, next, cancel;
    NavigationUnits(width, back, next, cancel);
    MoveToUnits(m_next, next);
    MoveToUnits(m_finalize, next);
    MoveToUnits(m_back, back);
    MoveToUnits(m_cancel, cancel);
}

int CWizard::NavigationButtonWidth()
{
    const TStrW texts[] = {LoadStringTableText(L"IDS_DLG_NEXT_ARROW"), LoadStringTableText(L"IDS_DLG_FINALIZE"),
                           LoadStringTableText(L"IDS_DLG_BACK_ARROW"), LoadStringTableText(L"IDS_DLG_CANCEL")};
    return FitButtonWidth(m_hWnd, m_dialogFont.Get(), texts, 4, 75);
}

BOOL CWizard::OnInitDialog()
{
    m_shown = 0;
    RECT size = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    ScaleRectByDialogBaseUnits(m_hWnd, size);
    SetClientSize(m_hWnd, size.right, size.bottom);
    CenterWindow();
    CreateFonts();
    CreateNavigation();
    HFONT font = GetContext().m_font ? GetContext().m_font : m_dialogFont.Get();
    BeginForm(font);
    CDialogEx::OnInitDialog();
    // the pages' dialogs belong to the wizard's window
    m_ui.GetContext().m_owner = m_hWnd;
    RequestPageCycle();
    return TRUE;
}

// The page cycle runs from the message loop, never inside a handler that is still using the
// page it would replace.
void CWizard::RequestPageCycle()
{
    m_shown = 0;
    m_cyclePending = 1;
    PostMessageW(m_hWnd, UpdatePanelMessage(), 0, 0);
}

LRESULT CWizard::OnUpdatePanel(UINT, WPARAM, LPARAM, BOOL&)
{
    m_cyclePending = 0;
    if (Top())
        ShowTopPage();
    else
        EndTask(IDCANCEL);
    return 0;
}

void CWizard::ShowTopPage()
{
    bool visible = IsWindowVisible(m_hWnd) != FALSE;
    // WM_SETREDRAW shows a hidden window when it is turned back on
    if (visible)
        SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    ClearControls();
    (void)Top()->OnActivate(); // a page that fails to activate is still shown
    while (Top()->IsSkipped()) {
        EMove move = m_direction == DIRECTION_FORWARD ? MoveForward() : MoveBackward();
        if (move == MOVE_FINISHED) {
            if (visible)
                SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
            EndTask(IDOK);
            return;
        }
        // Nothing before a skipped page (a first page switched off, reached with Back): the
        // Back press cannot land anywhere, so the wizard goes forward again to where it was.
        if (move == MOVE_NOWHERE) {
            m_direction = DIRECTION_FORWARD;
            continue;
        }
        // a skipped page that refuses to be passed over is shown rather than asked forever
        if (move == MOVE_REFUSED)
            break;
        (void)Top()->OnActivate(); // as above
    }
    int style = Top()->GetTaskStyle();
    ApplyStyle(style);
    SetTaskTitle(L"");
    SetTaskDetailTitle(L"");
    UpdateButtons();
    m_lastStyle = style;
    (void)Top()->CreateControls(); // what a page could not build, it reports itself
    PostMessageW(m_hWnd, DoPanelMessage(), ++m_cycle, 0);
    if (visible)
        SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CWizard::ApplyStyle(int style)
{
    RECT client = ClientUnits();
    int w = client.right;
    int h = client.bottom;
    m_interior = style == TASK_STYLE_INTERIOR ? 1 : 0;
    if (m_interior) {
        m_titleUnits = Units(23, 10, w - 100, 10);
        m_pageArea = Units(44, 82, w - 44, h - 57);
        m_widePageArea = Units(10, 82, w - 10, h - 57);
    } else {
        m_titleUnits = Units(172, 15, w - 8, 15);
        m_pageArea = m_widePageArea = Units(172, 55, w - 8, h - 57);
    }
    SendMessageW(m_title, WM_SETFONT, WPARAM(m_interior ? m_smallTitleFont.Get() : m_largeTitleFont.Get()), FALSE);
    ShowWindow(m_detail, m_interior ? SW_SHOWNA : SW_HIDE);
    // consecutive pages of one style keep the background of the first
    if (style != m_lastStyle && style <= TASK_STYLE_CUSTOM) {
        if (style == TASK_STYLE_CUSTOM) {
            CBitmapResource page;
            Top()->GetPageBitmap(page);
            SetBackgroundImage(page.GetImage(), 0, 0, FALSE);
        } else {
            SetBackgroundImage(m_bitmaps[style].GetImage(), 0, 0, FALSE);
        }
    }
    MoveToUnits(m_title, m_titleUnits);
    SetLayoutRect(m_pageArea.left, m_pageArea.top, m_pageArea.right, m_pageArea.bottom);
}

LRESULT CWizard::OnDoPanel(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // a move was asked for since that cycle: the page it built is gone or going
    if (wParam != m_cycle || m_cyclePending || !Top())
        return 0;
    if (!IsWindowVisible(m_hWnd))
        ShowWindow(m_hWnd, SW_SHOWNORMAL);
    HWND forward = Top()->GetNextTask() ? m_next.GetHandle() : m_finalize.GetHandle();
    SendMessageW(m_hWnd, DM_SETDEFID, WPARAM(GetDlgCtrlID(forward)), 0);
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, WPARAM(forward), TRUE);
    m_shown = 1;
    (void)Top()->OnPageShown(); // working pages report their own failures
    return 0;
}

// The page's OnNext is asked and obeyed: a page (or a chain on it) that refuses stays, and is
// built again from scratch, since its deactivation dropped its handlers.
CWizard::EMove CWizard::MoveForward()
{
    ITask* top = Top();
    m_direction = DIRECTION_FORWARD;
    ITask* next = top->GetNextTask();
    (void)top->OnDeactivate(); // the page is left (or rebuilt) whatever it answers
    if (top->OnNext() != 0)
        return MOVE_REFUSED;
    if (!next)
        return MOVE_FINISHED;
    top->SetNextTask(next);
    BindTask(next);
    return MOVE_DONE;
}

CWizard::EMove CWizard::MoveBackward()
{
    ITask* top = Top();
    m_direction = DIRECTION_BACKWARD;
    ITask* previous = top->GetPreviousTask();
    (void)top->OnDeactivate(); // see MoveForward
    if (top->OnBack() != 0)
        return MOVE_REFUSED;
    if (!previous)
        return MOVE_NOWHERE;
    BindTask(previous);
    return MOVE_DONE;
}

// Other notifications of the buttons go on to the dialog base.
bool CWizard::IsClick(WORD code, BOOL& handled)
{
    if (code == BN_CLICKED)
        return true;
    handled = FALSE;
    return false;
}

// A move waits until the page of the last one is built.
bool CWizard::CanMove()
{
    return Top() && !m_cyclePending;
}

LRESULT CWizard::OnForwardButton(WORD code, WORD, HWND, BOOL& handled)
{
    if (!IsClick(code, handled))
        return 0;
    if (!CanMove() || Top()->VetoNext())
        return 0;
    if (MoveForward() == MOVE_FINISHED)
        EndTask(IDOK);
    else
        RequestPageCycle();
    return 0;
}

LRESULT CWizard::OnBackButton(WORD code, WORD, HWND, BOOL& handled)
{
    if (!IsClick(code, handled))
        return 0;
    if (!CanMove() || Top()->VetoBack())
        return 0;
    (void)MoveBackward(); // wherever it ended, that page is built again
    RequestPageCycle();
    return 0;
}

// Escape and the close box come here too, through the dialog manager.
LRESULT CWizard::OnCancelButton(WORD code, WORD, HWND, BOOL& handled)
{
    if (!IsClick(code, handled))
        return 0;
    if (!IsWindowEnabled(m_cancel))
        return 0;
    if (Top()) {
        if (Top()->VetoCancel())
            return 0;
        (void)Top()->OnDeactivate(); // the wizard ends whatever the page answers
        (void)Top()->OnCancel();
    }
    EndTask(IDCANCEL);
    return 0;
}

LRESULT CWizard::OnHelpButton(WORD, WORD, HWND, BOOL&)
{
    ShowTaskHelp();
    return 0;
}

void CWizard::EnableBack(BOOL enable)
{
    EnableWindow(m_back, enable);
}

void CWizard::EnableNext(BOOL enable)
{
    EnableWindow(m_next, enable);
    EnableWindow(m_finalize, enable);
}

void CWizard::EnableCancel(BOOL enable)
{
    EnableWindow(m_cancel, enable);
}

void CWizard::GoNext()
{
    if (Top() && Top()->GetNextTask())
        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(WIZARD_NEXT, BN_CLICKED), LPARAM(m_next.GetHandle()));
}

void CWizard::GoBack()
{
    if (Top() && Top()->GetPreviousTask())
        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(WIZARD_BACK, BN_CLICKED), LPARAM(m_back.GetHandle()));
}

// A caption a page changed lasts until here.
void CWizard::UpdateButtons()
{
    if (!m_hWnd || !Top())
        return;
    SetText(m_cancel, LoadStringTableText(L"IDS_DLG_CANCEL"));
    SetText(m_next, LoadStringTableText(L"IDS_DLG_NEXT_ARROW"));
    SetText(m_finalize, LoadStringTableText(L"IDS_DLG_FINALIZE"));
    SetText(m_back, LoadStringTableText(L"IDS_DLG_BACK_ARROW"));
    bool last = Top()->GetNextTask() == nullptr;
    ShowWindow(m_finalize, last ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_next, last ? SW_HIDE : SW_SHOWNA);
    EnableWindow(last ? m_finalize : m_next, TRUE);
    EnableWindow(m_cancel, !last);
    EnableWindow(m_back, Top()->GetPreviousTask() != nullptr);
}

void CWizard::FitLabel(HWND label, const RECT& units, bool singleLine)
{
    RECT pixels = units;
    ScaleRectByDialogBaseUnits(m_hWnd, pixels);
    TStrW text = Zuli::GetWindowTextString(label);
    RECT measured = {0, 0, pixels.right - pixels.left, 0};
    if (!text.IsEmpty()) {
        CWindowDC dc(label);
        CSelectObject font(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        UINT format = DT_CALCRECT | DT_NOPREFIX | (singleLine ? DT_SINGLELINE : DT_WORDBREAK);
        DrawTextW(dc, text, -1, &measured, format);
    }
    int width = singleLine ? measured.right : pixels.right - pixels.left;
    MoveWindow(label, pixels.left, pixels.top, width, measured.bottom, TRUE);
}

void CWizard::SetTaskTitle(const wchar_t* text)
{
    SetText(m_title, text);
    FitLabel(m_title, m_titleUnits, m_interior != 0);
    if (m_interior)
        return;
    // a large title of two lines pushes the page's area down, which starts at 55 units
    constexpr int PAGE_TOP = 55;
    constexpr int TITLE_GAP = 6;
    RECT title = {};
    ::GetWindowRect(m_title, &title);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&title), 2);
    UnscaleRectByDialogBaseUnits(m_hWnd, title);
    const int top = std::max(PAGE_TOP, int(title.bottom) + TITLE_GAP);
    if (top != m_pageArea.top)
        SetLayoutRect(m_pageArea.left, top, m_pageArea.right, m_pageArea.bottom);
}

void CWizard::SetTaskDetailTitle(const wchar_t* text)
{
    SetText(m_detail, text);
    FitLabel(m_detail, m_detailUnits, false);
}

RECT CWizard::GetClientRect()
{
    if (GetActivePanel() >= 0)
        return Base::GetClientRect();
    return m_pageArea;
}

void CWizard::SetLayoutRect(int left, int top, int right, int bottom)
{
    m_pageArea = Units(left, top, right, bottom);
    Base::SetLayoutRect(left, top, right, bottom);
}

HWND CWizard::ButtonOf(int id)
{
    switch (id) {
    case WIZARD_FORWARD_BUTTON:
        return ForwardButton();
    case WIZARD_BACK_BUTTON:
        return m_back.GetHandle();
    case WIZARD_CANCEL_BUTTON:
        return m_cancel.GetHandle();
    default:
        return nullptr;
    }
}

HWND CWizard::ForwardButton()
{
    return IsWindowVisible(m_next) ? m_next.GetHandle() : m_finalize.GetHandle();
}

int CWizard::ControlIdFromWindow(HWND window)
{
    if (window && (window == m_next.GetHandle() || window == m_finalize.GetHandle()))
        return WIZARD_FORWARD_BUTTON;
    if (window && window == m_back.GetHandle())
        return WIZARD_BACK_BUTTON;
    if (window && window == m_cancel.GetHandle())
        return WIZARD_CANCEL_BUTTON;
    return -1;
}

HWND CWizard::GetControlWindow(int id)
{
    HWND button = ButtonOf(id);
    return button ? button : Base::GetControlWindow(id);
}

BOOL CWizard::IsControlEnabled(int id)
{
    HWND button = ButtonOf(id);
    return button ? IsWindowEnabled(button) : Base::IsControlEnabled(id);
}

void CWizard::EnableControl(int id, BOOL enable)
{
    if (HWND button = ButtonOf(id))
        EnableWindow(button, enable);
    else
        Base::EnableControl(id, enable);
}

TStrW CWizard::GetControlText(int id)
{
    HWND button = ButtonOf(id);
    return button ? Zuli::GetWindowTextString(button) : Base::GetControlText(id);
}

void CWizard::SetControlText(int id, const wchar_t* text)
{
    if (HWND button = ButtonOf(id)) {
        FitNavigationTo(text);
        SetText(button, text);
    } else
        Base::SetControlText(id, text);
}

void CWizard::ShowControl(int id, BOOL show)
{
    if (HWND button = ButtonOf(id))
        ShowWindow(button, show ? SW_SHOWNA : SW_HIDE);
    else
        Base::ShowControl(id, show);
}

HWND CWizard::SetFocusControl(int id)
{
    if (HWND button = ButtonOf(id))
        return SetFocus(button);
    return Base::SetFocusControl(id);
}

// After the background: the context's picture, small in the corner of interior pages and large
// on the left of the others; then the developers' frame of the layout area.
void CWizard::DrawOverlay(Gdiplus::Graphics& graphics)
{
    if (Gdiplus::Bitmap* picture = m_ui.GetContext().m_picture.GetImage()) {
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        if (m_interior)
            graphics.DrawImage(picture, Gdiplus::Rect(428, 0, 64, 64));
        else
            graphics.DrawImage(picture, Gdiplus::Rect(25, 206, 96, 96));
    }
    Base::DrawOverlay(graphics);
}

namespace {

// The enabled pop-up in front of the wizard, followed through the pop-ups it owns in turn.
HWND FrontPopup(HWND wizard)
{
    HWND front = wizard;
    for (int depth = 0; depth < 16; ++depth) {
        HWND popup = GetWindow(front, GW_ENABLEDPOPUP);
        if (!popup || popup == front)
            break;
        front = popup;
    }
    return front;
}

} // namespace

void CWizard::BringToFront()
{
    HWND window = FrontPopup(m_hWnd);
    ShowWindow(window, SW_SHOWNORMAL);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(window);
    SetForegroundWindow(window);
    SetFocus(window);
}

int CUI::RunWizard(ITask* page, const wchar_t* dialogName)
{
    if (!page)
        return RESULT_PARAMETER_MISSING;
    CWizard wizard;
    wizard.SetDialogName(dialogName);
    for (int kind = TASK_STYLE_COVER; kind <= TASK_STYLE_THANKYOU; ++kind) {
        std::unique_ptr<CBitmapResource> bitmap = LoadBitmapFromResources(kBitmapNames[kind]);
        if (bitmap)
            wizard.SetWizardBitmap(kind, bitmap->GetImage());
    }
    wizard.TakeContext(this);
    wizard.SetTopPage(page);
    return WizardResultFromDialog(wizard.DoModal(GetContext().m_owner));
}

} // namespace Velmorak
