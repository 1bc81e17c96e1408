// Velmorak::CCommonDlg: the frame's kinds, its initialisation, the page layout and the default
// button, commands, host operations and the run with the don't-show store.
#include "product/ui/CommonDlg.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowHelpers.h"
#include "product/ui/DontShowStore.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/drawing/IconBitmap.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include <algorithm>
#include <vector>

namespace Velmorak {

namespace {

// WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | DS_CENTER |
// DS_MODALFRAME | DS_SETFONT
constexpr DWORD DIALOG_STYLE = 0x86C808C0;
// WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, and a check box.
constexpr DWORD COMMON_BUTTON_STYLE = 0x56010000;
constexpr DWORD CHECK_BOX_STYLE = COMMON_BUTTON_STYLE | BS_CHECKBOX;

// Dialog units.
constexpr int CLIENT_WIDTH = 483;
constexpr int CLIENT_HEIGHT = 243;
constexpr int BUTTON_WIDTH = 75;
constexpr int BUTTON_HEIGHT = 23;
constexpr int BUTTON_MARGIN = 10;   // from the client's right and bottom edges
constexpr int BUTTON_STEP = 85;     // from one button's left edge to the next one's
constexpr int CHECK_BOX_LEFT = 10;
constexpr int CHECK_BOX_EXTRA = 32;  // the box and its gap beside the text
// The backgrounds' band of the buttons begins this far above the buttons, with a line; a page
// may end on that line, give or take the rounding of its controls to layout units.
constexpr int BAND_ABOVE_BUTTONS = 10;
constexpr int PAGE_SLACK = 2;
// Client pixels.
constexpr int ICON_SIZE = 48;

// A button of a kind: its control id for the page (-10, -12 or -13), its dialog item id, its
// text and its place in the row, 0 being the rightmost.
struct CButtonSpec {
    int m_role;
    int m_itemId;
    const wchar_t* m_text;
    int m_slot;
};

// The buttons in the order they are created, which is the tab order.
struct CButtonKind {
    const wchar_t* m_background;   // null: the context's second picture (kind 9) or none
    int m_count;
    CButtonSpec m_buttons[3];
};

constexpr CButtonSpec OK_BUTTON = {COMMONDLG_ACCEPT_BUTTON, IDOK, L"IDS_DLG_OK", 0};
constexpr CButtonSpec OK_OF_TWO = {COMMONDLG_ACCEPT_BUTTON, IDOK, L"IDS_DLG_OK", 1};
constexpr CButtonSpec CANCEL_BUTTON = {COMMONDLG_REFUSE_BUTTON, IDCANCEL, L"IDS_DLG_CANCEL", 0};
const wchar_t* const QUESTION_BACKGROUND = L"BMP_QUESTION_DIALOG";

const CButtonKind BUTTON_KINDS[] = {
    {QUESTION_BACKGROUND, 1, {OK_BUTTON}},
    {QUESTION_BACKGROUND, 2,
     {{COMMONDLG_ACCEPT_BUTTON, IDOK, L"IDS_DLG_YES", 1}, {COMMONDLG_REFUSE_BUTTON, IDCANCEL, L"IDS_DLG_NO", 0}}},
    {QUESTION_BACKGROUND, 2, {OK_OF_TWO, CANCEL_BUTTON}},
    {L"BMP_NEWPASSWORD_DIALOG", 2, {OK_OF_TWO, CANCEL_BUTTON}},
    {QUESTION_BACKGROUND, 3,
     {CANCEL_BUTTON, {COMMONDLG_MIDDLE_BUTTON, IDNO, L"IDS_DLG_NO", 1},
      {COMMONDLG_ACCEPT_BUTTON, IDYES, L"IDS_DLG_YES", 2}}},
    {QUESTION_BACKGROUND, 1, {CANCEL_BUTTON}},
    {L"BMP_GETPASSWORD_DIALOG", 2, {OK_OF_TWO, CANCEL_BUTTON}},
    {L"BMP_INFO_DIALOG", 1, {OK_BUTTON}},
    {QUESTION_BACKGROUND, 1, {CANCEL_BUTTON}},
    {nullptr, 1, {OK_BUTTON}},
    {L"BMP_POPUP_DIALOG", 0, {}},
};
constexpr int BUTTON_KIND_COUNT = int(sizeof(BUTTON_KINDS) / sizeof(BUTTON_KINDS[0]));

const wchar_t* const ICON_PICTURES[] = {nullptr, L"BMP_ICON_QUESTION", L"BMP_ICON_WARNING", L"BMP_ICON_ERROR",
                                        L"BMP_ICON_INPUT", L"BMP_ICON_INFORMATION"};

// The page is laid out again (posted by every page switch), and the default button is chosen
// once the layout has finished.
UINT UpdatePanelMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Velmorak.CCommonDlg.UpdateCommonPanel");
    return message;
}

UINT DoPanelMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Velmorak.CCommonDlg.DoCommonPanel");
    return message;
}

// The dialog's result as the UI service reports it.
int MapDialogResult(INT_PTR result)
{
    switch (result) {
    case IDOK:
    case IDYES:
        return RESULT_SUCCESS;
    case IDNO:
        return RESULT_NO;
    case IDCANCEL:
        return RESULT_USER_CANCELED;
    default:
        return RESULT_ERROR;
    }
}

RECT ClientUnits(HWND window)
{
    RECT client = {};
    ::GetClientRect(window, &client);
    UnscaleRectByDialogBaseUnits(window, client);
    return client;
}

} // namespace

CCommonDlg::CCommonDlg(Zuli::CWnd* owner) : Base(owner, 0)
{
    SetHostUI(&m_ui);
}

CCommonDlg::~CCommonDlg()
{
    m_title.Empty();
}

void CCommonDlg::AssignContext(CUI* caller)
{
    m_ui.Assign(caller);
    CUIHost::CopyFrom(caller);
}

void CCommonDlg::SetKinds(int buttons, int icon, int layout)
{
    m_buttonKind = buttons;
    m_iconKind = icon;
    m_layoutKind = layout;
}

namespace {
// Marks a stored answer that is not the dialog's default; the low bits hold the answer.
constexpr DWORD kStoredOtherAnswer = 0x40000000;
} // namespace

void CCommonDlg::SetDontShow(const wchar_t* key, int value)
{
    m_dontShowKey = key ? key : L"";
    m_dontShowValue = value;
}

int CCommonDlg::RunPage(ITask* page)
{
    if (!m_dontShowKey.IsEmpty()) {
        const DWORD stored = ReadDontShowValue(m_ui, m_dontShowKey);
        if (stored & kStoredOtherAnswer)
            return int(stored & ~kStoredOtherAnswer);
        if (stored != 0)
            return m_defaultResult;
    }
    BindTask(page);
    int result = MapDialogResult(DoModal(m_ui.GetContext().m_owner));
    // The default answer is stored as the box's value, as every reader of the store expects;
    // another answer (No to a question whose default is Yes) is stored marked, so that it is the
    // one given next time rather than the default.
    if (!m_dontShowKey.IsEmpty() && m_dontShowValue != 0)
        WriteDontShowValue(m_ui, m_dontShowKey,
                           result == m_defaultResult ? DWORD(m_dontShowValue) : kStoredOtherAnswer | DWORD(result));
    return result;
}

HWND CCommonDlg::CreatePage(ITask* page)
{
    BindTask(page);
    return Create(m_ui.GetContext().m_owner);
}

DWORD CCommonDlg::GetDialogStyle()
{
    return DIALOG_STYLE;
}

BOOL CCommonDlg::OnInitDialog()
{
    const CUIContext& context = m_ui.GetContext();
    if (context.m_bigIcon)
        SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(context.m_bigIcon));
    if (context.m_smallIcon)
        SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(context.m_smallIcon));
    SetTitle(m_title);
    HFONT font = context.m_font ? context.m_font : reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    SetDefaultFont(font);
    LoadIconPicture();
    RECT client = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    ScaleRectByDialogBaseUnits(m_hWnd, client);
    SetClientSize(m_hWnd, client.right, client.bottom);
    SetBackground();
    CreateButtons();
    if (!m_dontShowKey.IsEmpty())
        CreateDontShowBox();
    SetDefaultFont(font);
    BeginLayout();
    // centres the window on the work area, takes the context's caption, starts the timers
    Base::OnInitDialog();
    SetTitle(m_title);
    PlaceDontShowBox();
    LayoutPage();
    return TRUE;
}

void CCommonDlg::LoadIconPicture()
{
    const CUIContext& context = m_ui.GetContext();
    if (m_iconKind >= COMMONDLG_ICON_QUESTION && m_iconKind <= COMMONDLG_ICON_INFORMATION) {
        std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(ICON_PICTURES[m_iconKind]);
        m_icon.SetImage(picture ? picture->GetImage() : nullptr);
    } else if (m_iconKind == COMMONDLG_ICON_PICTURE) {
        m_icon.SetImage(context.m_picture.GetImage());
    } else if (m_iconKind == COMMONDLG_ICON_CAPTION) {
        std::unique_ptr<Gdiplus::Bitmap> picture(CreateBitmapFromIcon(context.m_bigIcon));
        m_icon.SetImage(picture.get());
    }
}

// The picture gives the dialog its size; stretched, it fills a dialog grown past that size.
void CCommonDlg::SetBackground(bool stretched)
{
    if (m_buttonKind < 0 || m_buttonKind >= BUTTON_KIND_COUNT)
        return;
    const int mode = stretched ? 0 : 1;
    const wchar_t* name = BUTTON_KINDS[m_buttonKind].m_background;
    if (!name) {
        if (m_buttonKind == COMMONDLG_BUTTONS_CONTEXT)
            SetBackgroundImage(m_ui.GetContext().m_background.GetImage(), mode, 0, FALSE);
        return;
    }
    std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(name);
    // without its picture the dialog keeps its size and the plain face
    if (picture && !picture->IsEmpty())
        SetBackgroundImage(picture->GetImage(), mode, 0, FALSE);
}

void CCommonDlg::CreateButtons()
{
    if (m_buttonKind < 0 || m_buttonKind >= BUTTON_KIND_COUNT)
        return;
    const CButtonKind& kind = BUTTON_KINDS[m_buttonKind];
    // the tab order of a Yes/No question starts with No when Yes is the default
    bool reverse = m_buttonKind == COMMONDLG_BUTTONS_YESNO && m_defaultResult == RESULT_SUCCESS;
    RECT client = ClientUnits(m_hWnd);
    HFONT font = GetDefaultFont();
    TStrW texts[3];
    for (int i = 0; i < kind.m_count; ++i)
        texts[i] = m_ui.LoadString(kind.m_buttons[i].m_text);
    // 75 units, or wider where a text in the dialog's font needs it (the product's font is larger
    // than the one the width was chosen for): the gap between the buttons stays
    const int width = FitButtonWidth(m_hWnd, font, texts, kind.m_count, BUTTON_WIDTH);
    const int step = width + BUTTON_STEP - BUTTON_WIDTH;
    for (int i = 0; i < kind.m_count; ++i) {
        const int index = reverse ? kind.m_count - 1 - i : i;
        const CButtonSpec& spec = kind.m_buttons[index];
        RECT r;
        r.right = client.right - BUTTON_MARGIN - spec.m_slot * step;
        r.left = r.right - width;
        r.bottom = client.bottom - BUTTON_MARGIN;
        r.top = r.bottom - BUTTON_HEIGHT;
        ScaleRectByDialogBaseUnits(m_hWnd, r);
        Zuli::CButton* button = FrameButton(spec.m_role);
        button->CreateAndTag(m_hWnd, &r, texts[index], COMMON_BUTTON_STYLE, 0,
                             reinterpret_cast<HMENU>(INT_PTR(spec.m_itemId)));
        button->SetFont(font, FALSE);
    }
    if (m_buttonKind == COMMONDLG_BUTTONS_PROGRESS)
        ::EnableWindow(m_refuse, FALSE);
}

void CCommonDlg::CreateDontShowBox()
{
    RECT r = {0, 0, 0, 0};
    TStrW text = m_ui.LoadString(L"IDS_DLG_DONTSHOWOPTION");
    m_dontShow.CreateAndTag(m_hWnd, &r, text, CHECK_BOX_STYLE, 0,
                            reinterpret_cast<HMENU>(INT_PTR(COMMONDLG_DONTSHOW_ID)));
    m_dontShow.SetFont(GetDefaultFont(), FALSE);
    if (m_dontShowValue != 0)
        m_dontShow.SetCheck(BST_CHECKED);
}

void CCommonDlg::PlaceDontShowBox()
{
    if (!m_dontShow.GetHandle())
        return;
    CDlgRect fitted;
    fitted.FitWindowText(m_dontShow, false, false, false);
    RECT client = ClientUnits(m_hWnd);
    CDlgRect place(client.left + CHECK_BOX_LEFT, 0, 0, 0);
    place.right = place.left + fitted.Width() + CHECK_BOX_EXTRA;
    const int wanted = place.right;
    // a long text must not reach under the buttons, where its window would take their clicks
    for (Zuli::CButton* button : {&m_accept, &m_refuse, &m_middle}) {
        if (!button->GetHandle())
            continue;
        RECT r;
        CDlgRect::FromWindow(*button, r);
        if (place.right > r.left - CHECK_BOX_LEFT)
            place.right = r.left - CHECK_BOX_LEFT;
    }
    // a text longer than the room beside the buttons goes on two lines, upwards into the band
    const bool twoLines = place.right < wanted;
    const LONG style = GetWindowLongW(m_dontShow, GWL_STYLE);
    SetWindowLongW(m_dontShow, GWL_STYLE, twoLines ? style | BS_MULTILINE : style & ~LONG(BS_MULTILINE));
    // the box stands in the buttons' row: its middle on theirs, so that its text reads on the
    // line of the buttons' texts
    const int height = (twoLines ? 2 : 1) * fitted.Height();
    const int rowTop = client.bottom - BUTTON_MARGIN - BUTTON_HEIGHT;
    place.top = rowTop + (BUTTON_HEIGHT - height) / 2;
    place.bottom = place.top + height;
    place.MoveWindow(m_dontShow, TRUE);
}

void CCommonDlg::LayoutPage()
{
    ITask* page = GetCurrentTask();
    if (!page)
        return;
    LockWindowUpdate(m_hWnd);
    ClearControls();
    (void)page->OnActivate(); // a page that is shown cannot refuse to be
    BeginLayout();
    UpdateButtons();
    m_pageStyle = page->GetTaskStyle();
    (void)page->CreateControls(); // what a page could not build it reports itself
    FitPageHeight();
    PostMessageW(m_hWnd, DoPanelMessage(), 0, 0);
    LockWindowUpdate(nullptr);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// A page taller than the room above the band of the buttons (a long text in a larger font or
// in German) grows the dialog downwards: the buttons and the box beside them move down, and the
// background stretches so that its band's line stays between the page and the buttons. Its
// controls that are hidden for now count too, since the page shows them in place; a control the
// page puts in the buttons' row beside them (a link) does not, nor one that ends on the line (a
// progress bar).
void CCommonDlg::FitPageHeight()
{
    const RECT client = ClientUnits(m_hWnd);
    const int line = client.bottom - BUTTON_MARGIN - BUTTON_HEIGHT - BAND_ABOVE_BUTTONS;
    const int rowTop = client.bottom - BUTTON_MARGIN - BUTTON_HEIGHT;
    if (line <= 0)
        return;
    std::vector<RECT> buttons;
    for (HWND button : {m_accept.GetHandle(), m_refuse.GetHandle(), m_middle.GetHandle()}) {
        if (!button)
            continue;
        RECT r;
        CDlgRect::FromWindow(button, r);
        buttons.push_back(r);
    }
    int lowest = 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == m_accept.GetHandle() || child == m_refuse.GetHandle() || child == m_middle.GetHandle() ||
            child == m_dontShow.GetHandle())
            continue;
        RECT r;
        CDlgRect::FromWindow(child, r);
        if (r.bottom <= r.top)
            continue;
        const bool besideButtons =
            r.top >= rowTop - PAGE_SLACK && std::none_of(buttons.begin(), buttons.end(), [&r](const RECT& b) {
                return r.left < b.right && b.left < r.right;
            });
        if (!besideButtons)
            lowest = std::max<int>(lowest, r.bottom);
    }
    if (lowest <= line + PAGE_SLACK)
        return;
    // where the band's line lies, as a share of the height the stretched picture keeps
    const int wanted = MulDiv(lowest, client.bottom, line) + 1;
    RECT grown = {0, 0, client.right, wanted};
    ScaleRectByDialogBaseUnits(m_hWnd, grown);
    RECT before = {};
    ::GetClientRect(m_hWnd, &before);
    const int growth = grown.bottom - before.bottom;
    SetClientSize(m_hWnd, before.right, grown.bottom);
    for (HWND moved : {m_accept.GetHandle(), m_refuse.GetHandle(), m_middle.GetHandle(), m_dontShow.GetHandle()}) {
        if (!moved)
            continue;
        RECT r;
        ::GetWindowRect(moved, &r);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(moved, nullptr, r.left, r.top + growth, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetBackground(true);
    // the window grows round its middle, and stays on the work area
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    int top = window.top - growth / 2;
    if (GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        top = std::max<int>(monitor.rcWork.top,
                            std::min<int>(top, monitor.rcWork.bottom - (window.bottom - window.top)));
    ::SetWindowPos(m_hWnd, nullptr, window.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCommonDlg::ShowDefaultButton()
{
    int id = IDCANCEL;
    Zuli::CButton* chosen = &m_refuse;
    if (m_defaultResult == RESULT_SUCCESS) {
        id = IDOK;
        chosen = &m_accept;
    } else if (m_defaultResult == RESULT_NO) {
        id = IDNO;
        chosen = &m_middle;
    }
    LRESULT current = SendMessageW(m_hWnd, DM_GETDEFID, 0, 0);
    if (HIWORD(current) == DC_HASDEFID) {
        if (HWND old = GetDlgItem(m_hWnd, LOWORD(current)))
            SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    SendMessageW(m_hWnd, DM_SETDEFID, WPARAM(id), 0);
    if (HWND button = chosen->GetHandle()) {
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
        SetFocus(button);
    }
    for (Zuli::CButton* button : {&m_accept, &m_refuse, &m_middle}) {
        if (button->GetHandle())
            InvalidateRect(*button, nullptr, TRUE);
    }
    if (ITask* page = GetCurrentTask())
        (void)page->OnPageShown(); // the page is shown whatever it answers
}

// OK (and Yes of a Yes/No question) and Yes of a Yes/No/Cancel question. A page that refuses
// to be left stays and is built again, since leaving took its handlers.
void CCommonDlg::OnAccept(int command)
{
    ITask* page = GetCurrentTask();
    if (page && page->VetoNext())
        return;
    if (page) {
        ITask* next = page->GetNextTask();
        (void)page->OnDeactivate(); // the page is being left whatever it answers
        if (page->OnNext() != 0) {
            PostMessageW(m_hWnd, UpdatePanelMessage(), 0, 0);
            return;
        }
        if (next) {
            page->SetNextTask(next);
            BindTask(next);
            PostMessageW(m_hWnd, UpdatePanelMessage(), 0, 0);
            if (command == IDOK)
                return;
        }
    }
    EndTask(command);
}

void CCommonDlg::OnRefuse()
{
    // without a Cancel or No button the dialog cannot be closed this way
    if (!m_refuse.GetHandle())
        return;
    ITask* page = GetCurrentTask();
    // the wait and progress dialogs end under their owner's control
    if (m_buttonKind == COMMONDLG_BUTTONS_WAIT || m_buttonKind == COMMONDLG_BUTTONS_PROGRESS) {
        if (page)
            (void)page->OnCancel(); // a request to the owner, which ends the dialog or not
        return;
    }
    if (page) {
        // Cancel closes the dialog whatever the page answers
        (void)page->OnDeactivate();
        (void)page->OnCancel();
    }
    EndTask(IDCANCEL);
}

void CCommonDlg::OnDontShowClicked()
{
    int ticked = m_dontShow.GetCheck() == BST_CHECKED ? 0 : 1;
    m_dontShow.SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
    m_dontShowValue = ticked;
}

LRESULT CCommonDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UpdatePanelMessage()) {
        LayoutPage();
        return 0;
    }
    if (message == DoPanelMessage()) {
        ShowDefaultButton();
        return 0;
    }
    if (message == WM_KEYDOWN) {
        if (ITask* page = GetCurrentTask())
            (void)page->OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam)); // handled or not, the key ends here
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDYES:
            OnAccept(LOWORD(wParam));
            return 0;
        case IDNO:
            EndTask(IDNO);
            return 0;
        case IDCANCEL:
            OnRefuse();
            return 0;
        case COMMONDLG_DONTSHOW_ID:
            OnDontShowClicked();
            break;
        default:
            break;
        }
    }
    return Base::OnMessage(message, wParam, lParam);
}

RECT CCommonDlg::GetLayoutArea()
{
    RECT area = ClientUnits(m_hWnd);
    bool password = m_buttonKind == COMMONDLG_BUTTONS_GETPASSWORD;
    switch (m_layoutKind) {
    case COMMONDLG_LAYOUT_ICON_LEFT:
        area.left += password ? 77 : 80;
        area.top += password ? 10 : 18;
        area.right -= 10;
        break;
    case COMMONDLG_LAYOUT_ICON_RIGHT:
        area.left += password ? 77 : 10;
        area.top += password ? 10 : 32;
        area.right -= m_fullWidth ? 10 : 85;
        break;
    case COMMONDLG_LAYOUT_ICON_LOW:
        area.left += 70;
        area.top += 45;
        area.right -= 10;
        break;
    default:
        break;
    }
    area.bottom = area.top;
    return area;
}

// The icon picture is part of the background, in client pixels.
void CCommonDlg::DrawOverlay(Gdiplus::Graphics& graphics)
{
    if (Gdiplus::Bitmap* icon = m_icon.GetImage()) {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        Gdiplus::Rect place(client.left, client.top, client.right - client.left, client.bottom - client.top);
        switch (m_layoutKind) {
        case COMMONDLG_LAYOUT_ICON_LEFT:
            place = Gdiplus::Rect(client.left + 10, client.top + 10, ICON_SIZE, ICON_SIZE);
            break;
        case COMMONDLG_LAYOUT_ICON_RIGHT:
            place = Gdiplus::Rect(client.right - 56, client.top + 8, ICON_SIZE, ICON_SIZE);
            break;
        case COMMONDLG_LAYOUT_ICON_LOW:
            place = Gdiplus::Rect(client.left + 12, client.top + 45, ICON_SIZE, ICON_SIZE);
            break;
        default:
            break;
        }
        Gdiplus::GraphicsState state = graphics.Save();
        graphics.ResetTransform();
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.DrawImage(icon, place);
        graphics.Restore(state);
    }
    Base::DrawOverlay(graphics);
}

void CCommonDlg::Help()
{
    if (IFeatureHost* feature = m_ui.GetFeature()) {
        TStrW topic;
        GetHelpTopic(topic);
        (void)feature->ShowHelpTopic(&m_ui, topic); // the help reports its own failures
    } else if (IProductHost* product = m_ui.GetProduct()) {
        (void)product->ShowHelp(&m_ui, L"IDH_INDEX"); // as above
    }
}

void CCommonDlg::EnableNext(BOOL enable)
{
    if (m_accept.GetHandle())
        ::EnableWindow(m_accept, enable);
}

void CCommonDlg::EnableCancel(BOOL enable)
{
    if (m_refuse.GetHandle())
        ::EnableWindow(m_refuse, enable);
}

void CCommonDlg::GoNext()
{
    PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(m_accept.GetHandle()));
}

void CCommonDlg::SetTitle(const wchar_t* text)
{
    m_title = text ? text : L"";
    if (!m_hWnd)
        return;
    TStrW caption = m_ui.GetContext().m_text;
    if (!m_title.IsEmpty())
        caption = caption + TStrW(L" - ") + m_title;
    SetWindowTextW(m_hWnd, caption.IsEmpty() ? L"" : caption.GetBuffer());
}

TStrW CCommonDlg::GetTitle()
{
    return m_title;
}

Zuli::CButton* CCommonDlg::FrameButton(int id)
{
    switch (id) {
    case COMMONDLG_ACCEPT_BUTTON:
        return &m_accept;
    case COMMONDLG_REFUSE_BUTTON:
        return &m_refuse;
    case COMMONDLG_MIDDLE_BUTTON:
        return &m_middle;
    default:
        return nullptr;
    }
}

HWND CCommonDlg::GetControlWindow(int id)
{
    if (Zuli::CButton* button = FrameButton(id))
        return button->GetHandle();
    return Base::GetControlWindow(id);
}

BOOL CCommonDlg::IsControlEnabled(int id)
{
    if (Zuli::CButton* button = FrameButton(id))
        return button->GetHandle() && ::IsWindowEnabled(*button);
    return Base::IsControlEnabled(id);
}

void CCommonDlg::EnableControl(int id, BOOL enable)
{
    if (Zuli::CButton* button = FrameButton(id)) {
        if (button->GetHandle())
            ::EnableWindow(*button, enable);
        return;
    }
    Base::EnableControl(id, enable);
}

TStrW CCommonDlg::GetControlText(int id)
{
    if (Zuli::CButton* button = FrameButton(id))
        return button->GetHandle() ? button->GetWindowText() : TStrW();
    return Base::GetControlText(id);
}

void CCommonDlg::SetControlText(int id, const wchar_t* text)
{
    if (Zuli::CButton* button = FrameButton(id)) {
        if (button->GetHandle())
            SetWindowTextW(*button, text ? text : L"");
        return;
    }
    Base::SetControlText(id, text);
}

void CCommonDlg::ShowControl(int id, BOOL show)
{
    if (Zuli::CButton* button = FrameButton(id)) {
        if (button->GetHandle())
            ::ShowWindow(*button, show ? SW_SHOW : SW_HIDE);
        return;
    }
    Base::ShowControl(id, show);
}

BOOL CCommonDlg::HasControl(int id)
{
    if (Zuli::CButton* button = FrameButton(id))
        return button->GetHandle() != nullptr;
    return Base::HasControl(id);
}

HWND CCommonDlg::SetFocusControl(int id)
{
    if (Zuli::CButton* button = FrameButton(id))
        return button->GetHandle() ? SetFocus(*button) : nullptr;
    return Base::SetFocusControl(id);
}

} // namespace Velmorak
