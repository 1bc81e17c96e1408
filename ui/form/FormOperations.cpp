// The form's operations on texts, states, geometry, colours and values of its controls.
#include "ui/form/FormOperations.h"
#include "core/system/WindowsVersion.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/Static.h"
#include "ui/controls/ToolTipCtrl.h"

namespace Velmorak::Zuli {

namespace {

FitTextFunc FitFunctionOf(HWND window)
{
    return reinterpret_cast<FitTextFunc>(GetPropW(window, PROP_FITTEXTFUNC));
}

void RunFitText(HWND window)
{
    if (FitTextFunc fit = FitFunctionOf(window))
        fit(window);
}

void RedrawNow(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

} // namespace

wchar_t PasswordCharForVersion(int versionCode)
{
    switch (versionCode) {
    case WINVER_CODE_XP_HOME:
    case WINVER_CODE_XP_PRO:
    case WINVER_CODE_2003:
        return wchar_t(0x25CF);
    default:
        return L'*';
    }
}

BOOL CFormControls::IsControlEnabled(int id)
{
    HWND window = id == -1 ? nullptr : GetControlWindow(id);
    return window ? IsWindowEnabled(window) : FALSE;
}

void CFormControls::EnableControl(int id, BOOL enable)
{
    CWnd* control = GetControl(id);
    if (!control)
        return;
    EnableWindow(control->GetHandle(), enable);
    RepaintArea(control->GetHandle());
}

void CFormControls::ShowControl(int id, BOOL show)
{
    if (CWnd* control = GetControl(id))
        ::ShowWindow(control->GetHandle(), show ? SW_SHOW : SW_HIDE);
}

TStrW CFormControls::GetControlText(int id)
{
    CWnd* control = GetControl(id);
    return control && control->GetHandle() ? control->GetWindowText() : TStrW();
}

void CFormControls::SetControlText(int id, const wchar_t* text)
{
    CWnd* control = GetControl(id);
    if (!control || !control->GetHandle())
        return;
    if (control->GetWindowText().Compare(text ? text : L"") == 0)
        return;
    HWND window = control->GetHandle();
    SetWindowTextW(window, text ? text : L"");
    RunFitText(window);
    RepaintArea(window);
}

HFONT CFormControls::GetControlFont(int id)
{
    CWnd* control = GetControl(id);
    return control ? reinterpret_cast<HFONT>(SendMessageW(control->GetHandle(), WM_GETFONT, 0, 0)) : nullptr;
}

void CFormControls::SetLabelFont(int id, HFONT font)
{
    AdoptFont(font);
    CWnd* control = GetControl(id);
    if (!control)
        return;
    HWND window = control->GetHandle();
    if (auto* label = dynamic_cast<CGdiplusLabelCtrl*>(control)) {
        label->SetFontHandle(font);
        label->Refresh();
    } else {
        SendMessageW(window, WM_SETFONT, WPARAM(font), TRUE);
    }
    RunFitText(window);
    RepaintArea(window);
}

HWND CFormControls::SetFocusControl(int id)
{
    CWnd* control = GetControl(id);
    return control ? SetFocus(control->GetHandle()) : nullptr;
}

RECT CFormControls::GetControlRect(int id)
{
    RECT r = {};
    if (CWnd* control = GetControl(id))
        CDlgRect::FromWindow(control->GetHandle(), r);
    return r;
}

void CFormControls::SetControlRect(int id, const RECT& rect)
{
    if (CWnd* control = GetControl(id))
        MoveToRect(control->GetHandle(), rect);
}

void CFormControls::SetControlToolTip(int id, const wchar_t* text)
{
    CWnd* control = GetControl(id);
    if (!control)
        return;
    HWND window = control->GetHandle();
    auto* tip = dynamic_cast<CToolTipCtrl*>(CWnd::FromHandle(static_cast<HWND>(GetPropW(window, PROP_TOOLTIPCTRL))));
    if (!tip)
        return;
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    if (!SendMessageW(tip->GetHandle(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        return;
    tool.lpszText = const_cast<wchar_t*>(text ? text : L"");
    SendMessageW(tip->GetHandle(), TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CFormControls::SetLabelColor(int id, COLORREF colour)
{
    CWnd* control = GetControl(id);
    if (auto* drawn = dynamic_cast<CGdiplusLabelCtrl*>(control)) {
        drawn->SetTextColor(colour);
        RepaintArea(drawn->GetHandle());
    } else if (auto* label = dynamic_cast<CStatic*>(control)) {
        label->SetTextColor(colour);
        RepaintArea(label->GetHandle());
    } else if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetTextColor(colour);
        RedrawNow(button->GetHandle());
    }
}

void CFormControls::SetButtonTextColor(int id, COLORREF colour)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetTextColor(colour);
        RedrawNow(button->GetHandle());
    } else if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control)) {
        imageButton->SetHoverTextColor(colour);
    }
}

void CFormControls::SetButtonHoverColor(int id, COLORREF colour)
{
    if (auto* button = dynamic_cast<CButtonEx*>(GetControl(id))) {
        button->SetHoverColor(colour);
        RedrawNow(button->GetHandle());
    }
}

void CFormControls::SetCheck(int id, int state)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButton*>(control))
        button->SetCheck(state);
    else if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control))
        imageButton->SetLatched(state != 0);
}

int CFormControls::GetCheck(int id)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButton*>(control))
        return button->GetCheck();
    if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control))
        return imageButton->IsLatched() ? 1 : 0;
    return 0;
}

void CFormControls::SetProgress(int id, double percent)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CProgressBarCtrl*>(control))
        SendMessageW(control->GetHandle(), PBM_SETPOS, WPARAM(int(percent)), 0);
    else if (dynamic_cast<CTrackBarCtrl*>(control))
        SendMessageW(control->GetHandle(), TBM_SETPOS, TRUE, LPARAM(TrackBarPositionFromPercent(percent)));
    else if (dynamic_cast<CUpDownCtrl*>(control))
        SendMessageW(control->GetHandle(), UDM_SETPOS32, 0, LPARAM(int(percent)));
}

double CFormControls::GetProgress(int id)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CProgressBarCtrl*>(control))
        return double(UINT(SendMessageW(control->GetHandle(), PBM_GETPOS, 0, 0)));
    if (dynamic_cast<CTrackBarCtrl*>(control))
        return double(int(SendMessageW(control->GetHandle(), TBM_GETPOS, 0, 0))) * 100.0 / TRACKBAR_RANGE;
    if (dynamic_cast<CUpDownCtrl*>(control))
        return double(int(SendMessageW(control->GetHandle(), UDM_GETPOS32, 0, 0)));
    return 0.0;
}

BOOL CFormControls::IsPasswordVisible(int id)
{
    auto* edit = dynamic_cast<CDDEdit*>(GetControl(id));
    if (!edit)
        return FALSE;
    return LOWORD(SendMessageW(edit->GetHandle(), EM_GETPASSWORDCHAR, 0, 0)) == 0;
}

void CFormControls::SetPasswordVisible(int id, BOOL visible)
{
    auto* edit = dynamic_cast<CDDEdit*>(GetControl(id));
    if (!edit)
        return;
    wchar_t mask = visible ? 0 : PasswordCharForVersion(GetWindowsVersion());
    SendMessageW(edit->GetHandle(), EM_SETPASSWORDCHAR, WPARAM(mask), 0);
    RedrawWindow(edit->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CFormControls::SetDefaultButton(int id)
{
    auto* button = dynamic_cast<CButton*>(GetControl(id));
    if (!button)
        return;
    HWND form = GetFormWindow();
    LRESULT current = SendMessageW(form, DM_GETDEFID, 0, 0);
    if (HIWORD(current) == DC_HASDEFID) {
        if (HWND previous = GetDlgItem(form, LOWORD(current))) {
            DWORD style = DWORD(GetWindowLongPtrW(previous, GWL_STYLE)) & 0xFFFF;
            SendMessageW(previous, BM_SETSTYLE, style & ~DWORD(BS_DEFPUSHBUTTON), TRUE);
        }
    }
    SendMessageW(form, DM_SETDEFID, WPARAM(GetWindowLongPtrW(button->GetHandle(), GWLP_ID)), 0);
}

} // namespace Velmorak::Zuli
