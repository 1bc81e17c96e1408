// The layout check inside another program: a test sets this library's hook on the thread of a
// window of the other process (Windows loads the library there), sends the window the check's
// message with its own receiving window, and gets the faults back, measured with the fonts of
// the process that owns them, as one WM_COPYDATA text.
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/RemoteLayoutCheck.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK LayoutCheckHook(int code, WPARAM wParam, LPARAM lParam)
{
    using namespace Velmorak::TestWindows;
    static const UINT request = RegisterWindowMessageW(LAYOUT_CHECK_MESSAGE);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call && call->message == request && IsWindow(reinterpret_cast<HWND>(call->wParam))) {
        const std::wstring faults = JoinLayoutFaults(CheckLayout(call->hwnd));
        COPYDATASTRUCT data = {};
        data.dwData = request;
        data.cbData = DWORD((faults.size() + 1) * sizeof(wchar_t));
        data.lpData = const_cast<wchar_t*>(faults.c_str());
        SendMessageW(reinterpret_cast<HWND>(call->wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(call->hwnd),
                     reinterpret_cast<LPARAM>(&data));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
