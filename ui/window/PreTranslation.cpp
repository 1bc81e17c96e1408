// Pre-translation along a message's window chain, for the pumps and for modal dialog loops.
#include "ui/window/PreTranslation.h"
#include "core/threads/MessagePump.h"
#include "ui/window/AppModule.h"
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

namespace {

// One hook per thread, however deeply modal loops nest.
thread_local HHOOK t_filterHook = nullptr;
thread_local int t_modalDepth = 0;

LRESULT CALLBACK ModalMessageFilter(int code, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager asks with MSGF_DIALOGBOX; menus and scroll bars run loops of their own.
    if (code == MSGF_DIALOGBOX) {
        try {
            if (PreTranslateWindowMessage(reinterpret_cast<MSG*>(lParam)))
                return 1;
        } catch (...) {
            // nothing crosses the hook: the message goes on as if no window had taken it
        }
    }
    return CallNextHookEx(t_filterHook, code, wParam, lParam);
}

} // namespace

BOOL PreTranslateWindowMessage(MSG* msg)
{
    CAppModule& module = GetAppModule();
    for (HWND window = msg->hwnd; window;) {
        if (CWnd* object = module.FindBoundObject(window)) {
            if (object->PreTranslateMessage(msg))
                return TRUE;
        }
        // GetParent names the owner of a top-level window, which is not on the way
        if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD))
            break;
        window = GetParent(window);
    }
    return FALSE;
}

void InstallPumpPreTranslation()
{
    (void)SetMessagePreTranslator(PreTranslateWindowMessage);  // the only one there is
}

CModalPreTranslation::CModalPreTranslation()
{
    if (t_modalDepth++ == 0)
        t_filterHook = SetWindowsHookExW(WH_MSGFILTER, ModalMessageFilter, nullptr, GetCurrentThreadId());
}

CModalPreTranslation::~CModalPreTranslation()
{
    if (--t_modalDepth == 0 && t_filterHook) {
        UnhookWindowsHookEx(t_filterHook);
        t_filterHook = nullptr;
    }
}

} // namespace Velmorak::Zuli
