// CAntiSpywareDlg: the start of the anti-spyware program through a UI service that carries the
// feature's context; despite the name it shows no window of its own, only its error messages.
#pragma once
#include "product/ui/UI.h"

namespace Velmorak {

// What starts the program: ShellExecuteW unless a test put its own.
using ShellExecuteFunc = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
ShellExecuteFunc SetShellExecuteFunction(ShellExecuteFunc function);

class CAntiSpywareDlg : public CUI {
public:
    // 0 started; RESULT_NOT_INSTALLED (80) or RESULT_ERROR after telling the user.
    [[nodiscard]] int Run();
};

} // namespace Velmorak
