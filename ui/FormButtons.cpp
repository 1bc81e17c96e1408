// The form's builders for push buttons, the OK and Cancel pair, the track bar row, tool tips
// and the status bar.
#include "ui/FormBuilder.h"
#include "core/TagMap.h"
#include "ui/BarCtrls.h"
#include "ui/Button.h"
#include "ui/Static.h"
#include "ui/ToolTipCtrl.h"

namespace Velmorak::Zuli {

namespace {

constexpr DWORD FORM_CHILD = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD FORM_TABSTOP_CHILD = FORM_CHILD | WS_TABSTOP;
constexpr int TRACKBAR_LABEL_WIDTH = 100;
constexpr int TRACKBAR_HEIGHT = 27;
constexpr int TRACKBAR_LABEL_GAP = 5;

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
    CStatic* left = new CStatic;
    HWND leftWindow = CreateControl(*left, FORM_CHILD | SS_LEFTNOWORDWRAP, leftText);
    RegisterControl(left, leftId, nullptr);
    ApplyFont(*left);
    Bind(leftWindow);
    Layout().right = Layout().left + TRACKBAR_LABEL_WIDTH;
    Layout().FitWindowText(leftWindow, false, false, true);
    Place();

    CStatic* right = new CStatic;
    HWND rightWindow = CreateControl(*right, FORM_CHILD | SS_RIGHT, rightText);
    RegisterControl(right, rightId, nullptr);
    ApplyFont(*right);
    Bind(rightWindow);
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

    CStatic* bottom = new CStatic;
    HWND bottomWindow = CreateControl(*bottom, FORM_CHILD | SS_CENTER, bottomText);
    RegisterControl(bottom, bottomId, nullptr);
    ApplyFont(*bottom);
    Bind(bottomWindow);
    cursor = Cursor();
    Layout().left = cursor.left;
    Layout().right = cursor.right;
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

void CFormBuilder::CreateStatusBar(int id, BOOL sizeGrip, BOOL parentAligned)
{
    CStatusBarCtrl* bar = new CStatusBarCtrl;
    DWORD style = FORM_TABSTOP_CHILD | (sizeGrip ? SBARS_SIZEGRIP : 0) | (parentAligned ? 0 : CCS_NOPARENTALIGN);
    CreateControl(*bar, style, nullptr);
    ApplyFont(*bar);
    RegisterControl(bar, id, nullptr);
}

} // namespace Velmorak::Zuli
