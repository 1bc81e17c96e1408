// CFormCore: the form's control registry (ids, lookup, adoption and removal of controls, panels
// and the registered messages), then its layout cursor.
#include "ui/form/FormCore.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/RegisteredMessages.h"
#include "ui/controls/Static.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/form/FormPanel.h"
#include "ui/units/DialogUnits.h"

namespace Velmorak::Zuli {

const wchar_t* const PROP_CTRLID = L"Velmorak_CtrlID";
const wchar_t* const PROP_FITTEXTFUNC = L"Velmorak_CtrlFitTextFunc";
const wchar_t* const PROP_SEPARATORLINE = L"Velmorak_SeparatorLine";
UINT GetFakeCommandMessage()
{
    return GetRegisteredMessage(UWM_FAKECOMMAND);
}

namespace {

// The control id stored on a window (id + 1, so that 0 means none); false without one.
bool ReadStoredId(HWND window, int& id)
{
    if (!window)
        return false;
    INT_PTR stored = reinterpret_cast<INT_PTR>(GetPropW(window, PROP_CTRLID));
    if (stored == 0)
        return false;
    id = int(stored - 1);
    return true;
}

void RemoveEvery(TArray<int, int>& list, int value)
{
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (list[i] == value)
            list.RemoveAt(i);
    }
}

} // namespace

CFormCore::CFormCore()
{
    m_commandIds.SetCompareFunction(CompareIntElements);
    m_reverseControls.SetCompareFunction(CompareIntElements);
    m_ids.SetCompareFunction(CompareIntElements);
    m_windowless.SetCompareFunction(CompareIntElements);
    m_createdFonts.SetCompareFunction(ComparePointerElements);
    ResetFormState();
}

CFormCore::~CFormCore()
{
    if (m_hyperlinkCursor)
        DestroyCursor(m_hyperlinkCursor);
    m_layout.Detach();
    // Controls still here were never cleared by the window's end (the form was destroyed
    // without its window going first); their windows are the system's to destroy.
    for (CWnd* control : m_controls)
        delete control;
    DeleteCreatedFonts();
}

RECT CFormCore::GetLayoutArea()
{
    RECT area = {};
    ::GetClientRect(GetFormWindow(), &area);
    UnscaleRectByDialogBaseUnits(GetFormWindow(), area);
    area.bottom = area.top;
    return area;
}

int CFormCore::ControlIdOf(HWND window)
{
    int id = -1;
    if (ReadStoredId(window, id))
        return id;
    return ControlIdFromWindow(window);
}

CWnd* CFormCore::GetControl(int id)
{
    // An id registered once is carried by one control's window at most, and the controls asked
    // for are mostly the ones just made: the search starts at the end, asking few windows. An
    // id registered more than once, or never (an id the form gives windows itself), is looked
    // for from the start, where the first control that carries it wins.
    int registrations = 0;
    for (int registered : m_ids)
        registrations += registered == id;
    if (registrations == 1) {
        for (int i = m_controls.GetCount() - 1; i >= 0; --i) {
            if (ControlIdOf(m_controls[i]->GetHandle()) == id)
                return m_controls[i];
        }
        return nullptr;
    }
    for (CWnd* control : m_controls) {
        if (ControlIdOf(control->GetHandle()) == id)
            return control;
    }
    return nullptr;
}

HWND CFormCore::GetControlWindow(int id)
{
    if (id == -1)
        return GetFormWindow();
    CWnd* control = GetControl(id);
    return control ? control->GetHandle() : nullptr;
}

void CFormCore::RegisterControl(CWnd* control, int id, FitTextFunc fit)
{
    HWND window = control->GetHandle();
    if (id != -1) {
        m_ids.Add(id);
        SetPropW(window, PROP_CTRLID, reinterpret_cast<HANDLE>(INT_PTR(id) + 1));
    }
    if (fit)
        SetPropW(window, PROP_FITTEXTFUNC, reinterpret_cast<HANDLE>(fit));
    AdoptControl(control);
}

void CFormCore::AdoptControl(CWnd* control)
{
    m_controls.Add(control);
    // Only child windows move into the panel; a popup (a tooltip) keeps its owner.
    HWND window = control->GetHandle();
    if (m_activePanel && m_activePanel->GetHandle() && window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
        SetParent(control->GetHandle(), m_activePanel->GetHandle());
}

void CFormCore::AttachControl(int id, HWND window)
{
    if (!window)
        return;
    CWnd* control = new CWnd(window);
    LONG_PTR windowId = GetWindowLongPtrW(window, GWLP_ID);
    if (windowId < FORM_WINDOW_ID_FIRST || windowId >= FORM_WINDOW_ID_LAST)
        SetWindowLongPtrW(window, GWLP_ID, NewWindowId());
    SetParent(window, GetFormWindow());
    RegisterControl(control, id, nullptr);
    SendMessageW(window, WM_SETFONT, WPARAM(m_currentFont), TRUE);
    Bind(window);
    Place();
    Advance();
}

void CFormCore::DestroyControl(CWnd* control)
{
    HWND window = control->GetHandle();
    if (window && window == m_layout.GetWindow())
        m_layout.Detach();
    if (control == m_activePanel)
        m_activePanel = nullptr;
    if (window && IsWindow(window))
        DestroyWindow(window);
    delete control;
}

void CFormCore::RemoveControl(int id)
{
    if (IsWindowlessControl(id)) {
        RemoveEvery(m_windowless, id);
        return;
    }
    CWnd* control = GetControl(id);
    if (!control)
        return;
    for (int i = m_controls.GetCount() - 1; i >= 0; --i) {
        if (m_controls[i] == control)
            m_controls.RemoveAt(i);
    }
    RemoveEvery(m_ids, id);
    DestroyControl(control);
}

void CFormCore::ClearControls()
{
    m_layout.Detach();
    // Taken out of the list first: destroying a window may run code that looks controls up.
    TArray<CWnd*, CWnd*> controls(m_controls);
    m_controls.RemoveAll();
    for (CWnd* control : controls)
        DestroyControl(control);
    m_ids.RemoveAll();
    m_commandIds.RemoveAll();
    m_commandControls.RemoveAll();
    m_reverseControls.RemoveAll();
    m_reverseCommands.RemoveAll();
    m_windowless.RemoveAll();
    ResetFormState();
}

void CFormCore::ResetFormState()
{
    if (!m_hyperlinkCursor)
        CreateHyperlinkCursor();
    m_layoutColumn = 62;
    m_nextControlId = FORM_CONTROL_ID_FIRST;
    m_formFlags = 0;
    m_currentFont = m_defaultFont;
    m_autoLayout = TRUE;
    m_spacing = 5;
    m_leftIndent = 0;
    m_rightIndent = 0;
    m_nextWindowId = FORM_WINDOW_ID_FIRST;
    m_nextToolbarCommand = FORM_TOOLBAR_COMMAND_FIRST;
    m_nextThird = FORM_THIRD_COUNTER_FIRST;
    m_activePanel = nullptr;
    DeleteCreatedFonts();
}

HCURSOR CreateBuiltInHandCursor()
{
    // '#' black, '.' white, ' ' transparent; rows below the picture are transparent. Windows 95
    // and NT 4 have no hand cursor of their own, so the program carries one.
    static const char* const kHand[] = {
        "     ##",
        "    #..#",
        "    #..#",
        "    #..#",
        "    #..#",
        "    #..###",
        "    #..#..###",
        "    #..#..#..##",
        "    #..#..#..#.#",
        "##  #..#..#..#..#",
        "#..##...........#",
        "#...#...........#",
        " #..............#",
        "  #.............#",
        "  #............#",
        "   #...........#",
        "   #..........#",
        "    #.........#",
        "    #.........#",
        "    ###########",
    };
    constexpr int SIZE = 32;
    constexpr int ROW_BYTES = SIZE / 8;
    BYTE andMask[SIZE * ROW_BYTES];
    BYTE xorMask[SIZE * ROW_BYTES] = {};
    memset(andMask, 0xFF, sizeof(andMask));
    for (int y = 0; y < int(sizeof(kHand) / sizeof(kHand[0])); ++y) {
        for (int x = 0; kHand[y][x] && x < SIZE; ++x) {
            const BYTE bit = BYTE(0x80 >> (x % 8));
            const int at = y * ROW_BYTES + x / 8;
            if (kHand[y][x] == ' ')
                continue;
            andMask[at] &= BYTE(~bit);
            if (kHand[y][x] == '.')
                xorMask[at] |= bit;
        }
    }
    return CreateCursor(GetModuleHandleW(nullptr), 5, 0, SIZE, SIZE, andMask, xorMask);
}

HCURSOR LoadHyperlinkCursor(HCURSOR builtInHand)
{
    if (builtInHand)
        return builtInHand;
    return GetResourceProvider().LoadCursorImage(L"IDC_HYPERLINK");
}

void CFormCore::CreateHyperlinkCursor()
{
    m_hyperlinkCursor = LoadHyperlinkCursor(CreateBuiltInHandCursor());
}

void CFormCore::AdoptFont(HFONT font)
{
    if (font && m_createdFonts.Find(font) < 0)
        m_createdFonts.Add(font);
}

void CFormCore::DeleteCreatedFonts()
{
    for (HFONT font : m_createdFonts)
        DeleteObject(font);  // the form is these fonts' owner: it hands them to its controls by handle
    m_createdFonts.RemoveAll();
}

void CFormCore::PostControlCommand(int id, int code)
{
    if (IsWindowlessControl(id)) {
        PostMessageW(GetFormWindow(), GetFakeCommandMessage(), WPARAM(id), LPARAM(code & 0xFFFF));
        return;
    }
    // Without a control there is no window id to post: nothing is posted.
    HWND window = GetControlWindow(id);
    if (!window || id == -1)
        return;
    WPARAM windowId = WPARAM(GetWindowLongPtrW(window, GWLP_ID) & 0xFFFF);
    PostMessageW(GetFormWindow(), WM_COMMAND, (WPARAM(code & 0xFFFF) << 16) | windowId, reinterpret_cast<LPARAM>(window));
}

int CFormCore::GetFocusedControl()
{
    return ControlIdOf(GetFocus());
}

void CFormCore::SetFormFlags(DWORD bits, BOOL set)
{
    if (set)
        m_formFlags |= bits;
    else
        m_formFlags &= ~bits;
}

void CFormCore::SetTitle(const wchar_t* text)
{
    SetWindowTextW(GetFormWindow(), text ? text : L"");
}

TStrW CFormCore::GetTitle()
{
    CWnd* form = CWnd::FromHandle(GetFormWindow());
    if (form)
        return form->GetWindowText();
    CWnd wrapper(GetFormWindow());
    return wrapper.GetWindowText();
}

RECT CFormCore::GetClientRect()
{
    HWND window = m_activePanel && m_activePanel->GetHandle() ? m_activePanel->GetHandle() : GetFormWindow();
    RECT r = {};
    ::GetClientRect(window, &r);
    UnscaleRectByDialogBaseUnits(window, r);
    return r;
}

LRESULT CFormPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
    case WM_CONTEXTMENU:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (HWND form = m_form ? m_form->GetFormWindow() : nullptr)
            return SendMessageW(form, message, wParam, lParam);
        break;
    default:
        break;
    }
    SetHandled(false);
    return 0;
}

void CFormCore::AddPanel(int id)
{
    CFormPanel* panel = new CFormPanel(this);
    RECT r = {0, 0, 10, 10};
    HMENU windowId = reinterpret_cast<HMENU>(INT_PTR(NewWindowId()));
    panel->CreateAndTag(GetFormWindow(), &r, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP,
                        0, windowId);
    RegisterControl(panel, id, nullptr);
    Bind(panel->GetHandle());
    Place();
    Commit();
    Advance();
}

void CFormCore::SetActivePanel(int id)
{
    m_activePanel = id == -1 ? nullptr : dynamic_cast<CFormPanel*>(GetControl(id));
}

int CFormCore::GetActivePanel()
{
    return m_activePanel ? ControlIdOf(m_activePanel->GetHandle()) : -1;
}

void CFormCore::MapCommand(int command, int id)
{
    m_commandIds.Add(command);
    m_commandControls.Add(id);
    m_reverseControls.Add(id);
    m_reverseCommands.Add(command);
}

int CFormCore::ControlIdFromCommand(int command)
{
    int index = m_commandIds.Find(command);
    return index >= 0 ? m_commandControls[index] : -1;
}

int CFormCore::CommandFromControlId(int id)
{
    int index = m_reverseControls.Find(id);
    return index >= 0 ? m_reverseCommands[index] : 0;
}

} // namespace Velmorak::Zuli

// The form's layout cursor: controls stack from top to bottom at the cursor, each placed
// control moved to its rectangle when the next one is bound or the layout advances.

namespace Velmorak::Zuli {

namespace {

CDlgRect RectOfWindow(HWND window)
{
    RECT r = {};
    CDlgRect::FromWindow(window, r);
    CDlgRect rect;
    rect = r;
    return rect;
}

} // namespace

void FitLabelText(HWND window)
{
    if (!window)
        return;
    CDlgRect rect = RectOfWindow(window);
    rect.FitWindowText(window, true, false, true);
    rect.MoveWindow(window, TRUE);
}

void FitGdiplusLabelText(HWND window)
{
    if (!window)
        return;
    CDlgRect rect = RectOfWindow(window);
    rect.FitWindowTextGdiplus(window, true, false);
    rect.MoveWindow(window, TRUE);
}

void CFormCore::MoveToRect(HWND window, const RECT& rect)
{
    CDlgRect target;
    target = rect;
    target.MoveWindow(window, TRUE);
}

void CFormCore::RepaintArea(HWND window)
{
    if (!window)
        return;
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetFormWindow(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(GetFormWindow(), &r, TRUE);
}

HWND CFormCore::CreateControl(CWnd& control, DWORD style, const wchar_t* text, DWORD exStyle)
{
    RECT r = {0, 0, 10, 10};
    HMENU windowId = reinterpret_cast<HMENU>(INT_PTR(NewWindowId()));
    return control.CreateAndTag(GetFormWindow(), &r, text, style, exStyle, windowId);
}

HWND CFormCore::CreateStaticText(int id, DWORD style, const wchar_t* text, FitTextFunc fit)
{
    CStatic* label = new CStatic;
    HWND window = CreateControl(*label, style, text);
    RegisterControl(label, id, fit);
    ApplyFont(*label);
    Bind(window);
    return window;
}

void CFormCore::ApplyFont(CWnd& control)
{
    SendMessageW(control.GetHandle(), WM_SETFONT, WPARAM(m_currentFont), TRUE);
}

void CFormCore::Bind(HWND window)
{
    if (m_layout.GetWindow()) {
        m_layout.UpdateWindow();
        m_layout.Detach();
    }
    m_layout.Attach(window);
    if (window)
        m_layout = RectOfWindow(window);
}

void CFormCore::Place()
{
    CRect cursor = Cursor();
    int width = m_layout.Width();
    int height = m_layout.Height();
    m_layout.left = cursor.left;
    m_layout.top = cursor.bottom;
    m_layout.right = m_layout.left + width;
    m_layout.bottom = m_layout.top + height;
}

void CFormCore::Commit()
{
    m_layout.UpdateWindow();
    m_layout.Detach();
}

void CFormCore::Advance()
{
    if (m_autoLayout)
        AdvanceLayout(m_spacing);
}

void CFormCore::AdvanceLayout(int dy)
{
    RECT area = GetLayoutArea();
    if (m_autoLayout)
        Commit();
    else
        m_layout = Cursor();
    m_layout.left = area.left + m_leftIndent;
    m_layout.right = area.right - m_rightIndent;
    m_layout.top += dy;
    m_layout.bottom += dy;
    SetCursor(m_layout);
}

void CFormCore::BeginLayout()
{
    m_currentFont = m_defaultFont;
    RECT area = GetLayoutArea();
    m_layout = area;
    SetCursor(area);
}

void CFormCore::SetLayoutRect(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, top};
    m_layout = r;
    SetCursor(r);
}

void CFormCore::SetLeftIndent(int units)
{
    m_leftIndent = units;
    AdvanceLayout(0);
}

void CFormCore::SetRightIndent(int units)
{
    m_rightIndent = units;
    AdvanceLayout(0);
}

void CFormCore::DrawLayoutArea(Gdiplus::Graphics& graphics)
{
    RECT area = GetLayoutArea();
    Gdiplus::Pen red(Gdiplus::Color(0xFFFF0000), 1.0f);
    // As a closed outline: the area has no height, and a rectangle without height may be
    // drawn as nothing at all.
    const Gdiplus::Point outline[] = {{INT(area.left), INT(area.top)},
                                      {INT(area.right), INT(area.top)},
                                      {INT(area.right), INT(area.bottom)},
                                      {INT(area.left), INT(area.bottom)},
                                      {INT(area.left), INT(area.top)}};
    graphics.DrawLines(&red, outline, 5);
}

void CFormCore::DrawDeveloperRect(Gdiplus::Graphics& graphics)
{
    if (GetDeveloperConfig().IsDrawTFormBaseRect())
        DrawLayoutArea(graphics);
}

} // namespace Velmorak::Zuli
