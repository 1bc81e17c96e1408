// The form's builders for buttons and links, the browse row, the OK and Cancel pair, the track
// bar row, tool tips, the rebar and the status bar.
#include "ui/form/FormBuilder.h"
#include "core/resources/StringTable.h"
#include "core/placeholders/TagMap.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/DDEdit.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"
#include "ui/controls/ToolTipCtrl.h"

namespace Velmorak::Zuli {

namespace {

constexpr int TRACKBAR_LABEL_WIDTH = 100;
constexpr int TRACKBAR_HEIGHT = 27;
constexpr int TRACKBAR_LABEL_GAP = 5;
constexpr int BROWSE_GAP = 5;
constexpr int HYPERLINK_PADDING = 4;
constexpr int EDIT_LIMIT = 260;

CRect RectOf(HWND window)
{
    RECT r = {};
    CDlgRect::FromWindow(window, r);
    return CRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

void CFormBuilder::FitButtonRow()
{
    Layout().FitWindowText(Layout().GetWindow(), false, false, false);
    Layout().left -= FORM_BUTTON_MARGIN;
    Layout().right += FORM_BUTTON_MARGIN;
    Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
}

void CFormBuilder::CenterOn(HWND window, const RECT& on)
{
    CRect r = RectOf(window);
    int height = r.Height();
    r.top = (on.top + on.bottom) / 2 - height / 2;
    r.bottom = r.top + height;
    MoveToRect(window, r);
}

void CFormBuilder::AddPushButton(int id, const wchar_t* text, DWORD style)
{
    CButton* button = new CButton;
    HWND window = CreateControl(*button, style | FORM_TABSTOP_CHILD, text);
    RegisterControl(button, id, nullptr);
    ApplyFont(*button);
    Bind(window);
    FitButtonRow();
    Place();
    Advance();
}

FitTextFunc CFormBuilder::SetUpButtonType(CButtonEx& button, int type)
{
    // Each button gets a bold font of its own; the form keeps it and deletes it with its
    // controls, since the button does not.
    HFONT font = CreateBoldDialogFont();
    AdoptFont(font);
    SendMessageW(button.GetHandle(), WM_SETFONT, WPARAM(font), TRUE);
    button.SetDefaultStyle(type != 1);
    const COLORREF text = type == 3 ? 0xFFFFFF : 0x000000;
    const COLORREF hover = type == 0 ? 0xA09696 : 0xFF0000;
    button.InitOwnerDraw(CButtonEx::TYPE_LINK, TRUE, FALSE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, text, hover, CButtonEx::KEEP_COLOR, GetHyperlinkCursor(), 0);
    return type == 1 ? FitLabelText : nullptr;
}

void CFormBuilder::AddButton(int id, const wchar_t* text, int type, DWORD style)
{
    CButtonEx* button = new CButtonEx;
    HWND window = CreateControl(*button, style | FORM_TABSTOP_CHILD, text);
    FitTextFunc fit = nullptr;
    if (type == 0 || type == 1 || type == 3)
        fit = SetUpButtonType(*button, type);
    else
        ApplyFont(*button);  // stays a system-drawn button
    RegisterControl(button, id, fit);
    Bind(window);
    if (style & BS_MULTILINE) {
        // keeps its creation width: the caller sizes it
        Layout().FitAttachedWindowText(true, false, true);
    } else {
        Layout().FitAttachedWidth(false);
        Layout().left -= FORM_BUTTON_MARGIN;
        Layout().right += FORM_BUTTON_MARGIN;
        Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
    }
    Place();
    Advance();
}

void CFormBuilder::AddStyledButton(int id, HICON icon, const wchar_t* text)
{
    CButtonEx* button = new CButtonEx;
    HWND window = CreateControl(*button, FORM_TABSTOP_CHILD | BS_LEFT, text);
    ApplyFont(*button);
    button->InitOwnerDraw(CButtonEx::TYPE_HOTTRACK, TRUE, FALSE, icon, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                          nullptr, 0);
    RegisterControl(button, id, nullptr);
    Bind(window);
    FitButtonRow();
    Place();
    Advance();
}

void CFormBuilder::AddHyperlink(int id, const wchar_t* text)
{
    CButtonEx* link = new CButtonEx;
    HWND window = CreateControl(*link, FORM_TABSTOP_CHILD | BS_LEFT | BS_TOP, text);
    // The link makes and keeps its own underlined font.
    link->InitAsHyperlink(GetHyperlinkCursor());
    SetWindowTextW(window, text ? text : L"");
    RegisterControl(link, id, nullptr);
    Bind(window);
    Layout().FitWindowText(window, false, false, false);
    Layout().top -= HYPERLINK_PADDING;
    Layout().bottom += HYPERLINK_PADDING;
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddBrowseEdit(int editId, int buttonId)
{
    CButton* button = new CButton;
    HWND buttonWindow = CreateControl(*button, FORM_TABSTOP_CHILD, GetStringTableText(L"IDS_DLG_BROWSE"));
    RegisterControl(button, buttonId, nullptr);
    ApplyFont(*button);
    Bind(buttonWindow);
    FitButtonRow();
    // at the cursor's right edge, below it
    CRect cursor = Cursor();
    int width = Layout().Width(), height = Layout().Height();
    SetCurrent(CRect(cursor.right - width, cursor.bottom, cursor.right, cursor.bottom + height));
    CRect buttonRect(Layout().left, Layout().top, Layout().right, Layout().bottom);
    SetCursor(buttonRect);

    CDDEdit* edit = new CDDEdit;
    HWND editWindow = CreateControl(*edit, FORM_TABSTOP_CHILD | ES_AUTOHSCROLL, nullptr);
    SendMessageW(editWindow, EM_LIMITTEXT, EDIT_LIMIT, 0);
    edit->ModifyStyleEx(0, WS_EX_CLIENTEDGE, 0);
    RegisterControl(edit, editId, nullptr);
    ApplyFont(*edit);
    SetWindowTextW(editWindow, L"");
    Bind(editWindow);
    // The rest of the row, from the indented area edge to just before the button.
    int top = (buttonRect.top + buttonRect.bottom) / 2 - FORM_ROW_HEIGHT / 2;
    SetCurrent(CRect(GetLayoutArea().left + GetLeftIndent(), top, buttonRect.left - BROWSE_GAP, top + FORM_ROW_HEIGHT));
    Commit();
    Advance();
}

void CFormBuilder::AddOkCancelButtons(const CTagMap& texts)
{
    CButton* buttons[2] = {new CButton, new CButton};
    const wchar_t* keys[2] = {L"IDS_DLG_CANCEL", L"IDS_DLG_OK"};
    const INT_PTR ids[2] = {IDCANCEL, IDOK};
    for (int i = 0; i < 2; ++i) {
        TStrW text = texts.GetTag(keys[i]);
        RECT r = {0, 0, 10, 10};
        buttons[i]->CreateAndTag(GetFormWindow(), &r, text, FORM_TABSTOP_CHILD, 0, reinterpret_cast<HMENU>(ids[i]));
        // In the control list for their lifetime, but without a control id: their clicks reach
        // the dialog as IDOK and IDCANCEL.
        AdoptControl(buttons[i]);
        ApplyFont(*buttons[i]);
    }
    // A local layout rectangle: the form's cursor and bound control stay as they are.
    CDlgRect layout;
    RECT area = GetClientRect();
    CRect client(area.left, area.top, area.right, area.bottom);
    client.DeflateRect(10, 10, 10, 10);
    layout.SetReference(client);
    HWND cancel = buttons[0]->GetHandle();
    layout.Attach(cancel);
    layout = RectOf(cancel);
    layout.right = layout.left + FORM_OK_CANCEL_WIDTH;
    layout.bottom = layout.top + FORM_ROW_HEIGHT;
    layout.AlignBottom(true);
    layout.AlignRight(true);
    layout.UpdateFromWindow(nullptr);
    layout.UpdateWindow();
    HWND ok = buttons[1]->GetHandle();
    layout.Attach(ok);
    layout = RectOf(ok);
    layout.right = layout.left + FORM_OK_CANCEL_WIDTH;
    layout.bottom = layout.top + FORM_ROW_HEIGHT;
    layout.AlignBottom(true);
    layout.MoveLeftOf(10);
    layout.UpdateWindow();
}

void CFormBuilder::AddTrackBar(int id, float position, int leftId, const wchar_t* leftText, int rightId,
                               const wchar_t* rightText, int bottomId, const wchar_t* bottomText)
{
    HWND leftWindow = CreateStaticText(leftId, FORM_CHILD | SS_LEFTNOWORDWRAP, leftText);
    Layout().right = Layout().left + TRACKBAR_LABEL_WIDTH;
    Layout().FitWindowText(leftWindow, false, false, true);
    Place();

    HWND rightWindow = CreateStaticText(rightId, FORM_CHILD | SS_RIGHT, rightText);
    Layout().right = Layout().left + TRACKBAR_LABEL_WIDTH;
    Layout().FitWindowText(rightWindow, false, false, true);
    CRect cursor = Cursor();
    int width = Layout().Width();
    int height = Layout().Height();
    SetCurrent(CRect(cursor.right - width, cursor.bottom, cursor.right, cursor.bottom + height));
    SetCursor(Layout());

    CTrackBarCtrl* bar = new CTrackBarCtrl;
    HWND barWindow = CreateControl(*bar, FORM_TABSTOP_CHILD | TBS_BOTH | TBS_NOTICKS, nullptr);
    bar->ModifyStyleEx(0, WS_EX_CLIENTEDGE, 0);
    RegisterControl(bar, id, nullptr);
    bar->SetRange(0, TRACKBAR_RANGE, TRUE);
    SendMessageW(barWindow, TBM_SETTICFREQ, 1, 0);
    SendMessageW(barWindow, TBM_SETPOS, TRUE, LPARAM(TrackBarPositionFromPercent(position)));
    Bind(barWindow);
    Layout().bottom = Layout().top + TRACKBAR_HEIGHT;
    Layout().AlignTop(true);
    Layout().SpanBetween(leftWindow, rightWindow);
    Layout().left += TRACKBAR_LABEL_GAP;
    Layout().right -= TRACKBAR_LABEL_GAP;
    Advance();

    HWND bottomWindow = CreateStaticText(bottomId, FORM_CHILD | SS_CENTER, bottomText);
    SpanCursorWidth();
    Layout().FitWindowText(bottomWindow, true, false, true);
    Place();
    Advance();

    CRect barRect = RectOf(barWindow);
    CenterOn(leftWindow, barRect);
    CenterOn(rightWindow, barRect);
}

void CFormBuilder::SetToolTip(int id, int toolTipId, const wchar_t* text)
{
    CWnd* target = GetControl(id);
    if (!target)
        return;
    HWND targetWindow = target->GetHandle();
    CToolTipCtrl* tip = dynamic_cast<CToolTipCtrl*>(GetControl(toolTipId));
    if (!tip) {
        tip = new CToolTipCtrl;
        RECT r = {0, 0, 10, 10};
        // A popup's menu argument is a menu handle, not an id: a window id there makes the
        // creation fail. The id is still taken, so the ids of later controls stay the same.
        (void)NewWindowId();
        tip->CreateAndTag(targetWindow, &r, L"", WS_POPUP | TTS_NOFADE | TTS_NOANIMATE | TTS_ALWAYSTIP, 0, nullptr);
        SetWindowPos(tip->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        RegisterControl(tip, toolTipId, nullptr);
    }
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_CENTERTIP;
    tool.hwnd = targetWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(targetWindow);
    tool.rect = {0, 0, 1000, 1000};
    tool.lpszText = const_cast<wchar_t*>(text ? text : L"");
    tip->AddTool(tool);
    HWND tipWindow = tip->GetHandle();
    SendMessageW(tipWindow, TTM_SETDELAYTIME, TTDT_AUTOPOP, 10000);
    SendMessageW(tipWindow, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    SendMessageW(tipWindow, TTM_SETDELAYTIME, TTDT_RESHOW, 1);
    SetPropW(targetWindow, PROP_TOOLTIPCTRL, tipWindow);
}

void CFormBuilder::CreateReBar(int toolBarId, int reBarId, BOOL large)
{
    CReBarCtrl* rebar = new CReBarCtrl;
    HWND rebarWindow = CreateControl(*rebar, FORM_TABSTOP_CHILD, nullptr);
    RegisterControl(rebar, reBarId, nullptr);
    REBARINFO info = {};
    info.cbSize = sizeof(info);
    SendMessageW(rebarWindow, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));

    CToolBarCtrl* toolBar = new CToolBarCtrl;
    HWND toolBarWindow = CreateControl(*toolBar, FORM_TABSTOP_CHILD | TBSTYLE_TRANSPARENT | TBSTYLE_LIST | TBSTYLE_FLAT |
                                                     TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_TOP,
                                       nullptr);
    ApplyFont(*toolBar);
    RECT size = large ? RECT{0, 0, 40, 36} : RECT{0, 0, 20, 18};
    ScaleRectByDialogBaseUnits(toolBarWindow, size);
    SendMessageW(toolBarWindow, TB_SETBUTTONSIZE, 0, MAKELONG(size.right - size.left, size.bottom - size.top));
    SendMessageW(toolBarWindow, TB_SETINDENT, 1, 0);
    RegisterControl(toolBar, toolBarId, nullptr);

    // The rebar aligns itself to the top of the form: no layout step.
    const int row = ScaleForScreenDpiY(large ? 38 : 22);
    REBARBANDINFOW band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
    band.fStyle = RBBS_VARIABLEHEIGHT;
    band.hwndChild = toolBarWindow;
    band.cyMinChild = UINT(row + 2);
    band.cx = 200;
    band.cyMaxChild = UINT(row * 6 + 2);
    SendMessageW(rebarWindow, RB_INSERTBANDW, WPARAM(-1), reinterpret_cast<LPARAM>(&band));
}

void CFormBuilder::CreateStatusBar(int id, BOOL sizeGrip, BOOL parentAligned)
{
    CStatusBarCtrl* bar = new CStatusBarCtrl;
    DWORD style = FORM_TABSTOP_CHILD | (sizeGrip ? SBARS_SIZEGRIP : 0) | (parentAligned ? 0 : CCS_NOPARENTALIGN);
    CreateControl(*bar, style, nullptr);
    ApplyFont(*bar);
    RegisterControl(bar, id, nullptr);
}

} // namespace Velmorak::Zuli
