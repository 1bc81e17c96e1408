// The message routing of TFormBase (included by FormBase.h).
#pragma once
#include "ui/controls/DDEdit.h"
#include <windowsx.h>

namespace Velmorak::Zuli {

template <class I, class BASE>
LRESULT TFormBase<I, BASE>::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        return RouteNotify(wParam, lParam);
    case WM_COMMAND:
        return RouteCommand(wParam, lParam);
    case WM_CONTEXTMENU: {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (window && IsFormWindowId(GetDlgCtrlID(window))) {
            POINT position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            OnContextMenu(window, position);
            return Handled(0);
        }
        return Default(message, wParam, lParam);
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        HWND bar = reinterpret_cast<HWND>(lParam);
        if (bar && IsFormWindowId(GetDlgCtrlID(bar))) {
            OnScroll(wParam, bar);
            return Handled(0);
        }
        return Default(message, wParam, lParam);
    }
    case WM_DESTROY:
        OnFinalDestroy();
        return Default(message, wParam, lParam);
    default:
        if (message == GetFakeCommandMessage()) {
            OnControlEvent(int(wParam), WORD(lParam));
            return Default(message, wParam, lParam);
        }
        return Default(message, wParam, lParam);
    }
}

template <class I, class BASE>
LRESULT TFormBase<I, BASE>::RouteNotify(WPARAM wParam, LPARAM lParam)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    int id = int(header->idFrom);
    BOOL own = IsOwnCommandId(id);
    if (!own && !IsFormWindowId(id))
        return Default(WM_NOTIFY, wParam, lParam);
    // The control's own object may want this notification reflected to it.
    CWnd* source = CWnd::FromHandle(header->hwndFrom);
    bool byControl = source && source->ReflectsNotification(int(header->code));
    if (!own) {
        if (byControl)
            return Default(WM_NOTIFY, wParam, lParam);
        OnNotify(wParam, header);
        return Handled(0);
    }
    if (byControl)
        (void)Default(WM_NOTIFY, wParam, lParam);  // the control's own answer is not this message's result
    OnNotify(wParam, header);
    return Default(WM_NOTIFY, wParam, lParam);
}

template <class I, class BASE>
LRESULT TFormBase<I, BASE>::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        DispatchMenuCommand(wParam);
        return Default(WM_COMMAND, wParam, lParam);
    }
    int id = LOWORD(wParam);
    BOOL own = IsOwnCommandId(id);
    if ((id >= FORM_WINDOW_ID_FIRST && id <= FORM_COMMAND_RANGE_LAST) || own) {
        LRESULT result = OnCommand(wParam, lParam);
        if (own)
            (void)Default(WM_COMMAND, wParam, lParam);  // the control's own answer is not this message's result
        return Handled(result);
    }
    return Default(WM_COMMAND, wParam, lParam);
}

template <class I, class BASE>
LRESULT TFormBase<I, BASE>::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    if (id >= FORM_TOOLBAR_COMMAND_FIRST && id <= FORM_TOOLBAR_COMMAND_LAST) {
        OnControlEvent(ControlIdFromCommand(id), code);
        return 0;
    }
    HWND source = reinterpret_cast<HWND>(lParam);
    // An edit box of the form that gains the focus shows all its text selected.
    if (code == EN_SETFOCUS) {
        if (auto* edit = dynamic_cast<CDDEdit*>(CWnd::FromHandle(source))) {
            edit->SetSel(0, -1);
            edit->ScrollCaret();
        }
    }
    OnControlEvent(ControlIdOf(source), code);
    return 0;
}

} // namespace Velmorak::Zuli
