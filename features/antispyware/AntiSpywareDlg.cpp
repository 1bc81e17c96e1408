#include "features/antispyware/AntiSpywareDlg.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "features/antispyware/AntiSpywareProgram.h"
#include <shellapi.h>

namespace Velmorak {

namespace {
ShellExecuteFunc g_shellExecute = nullptr;
}

ShellExecuteFunc SetShellExecuteFunction(ShellExecuteFunc function)
{
    ShellExecuteFunc previous = g_shellExecute;
    g_shellExecute = function;
    return previous;
}

int CAntiSpywareDlg::Run()
{
    if (!IsAntiSpywareProgramInstalled()) {
        ErrorDlg(GetStringTableText(L"IDS_ANTISPYWARE_ERR_NOT_INSTALLED"), 0);
        return RESULT_NOT_INSTALLED;
    }
    TStrW path = FindAntiSpywareProgram();
    ShellExecuteFunc start = g_shellExecute ? g_shellExecute : &ShellExecuteW;
    // the program runs on its own; the suite does not wait for it
    HINSTANCE started = start(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(started) <= 32) {
        ErrorDlg(GetStringTableText(L"IDS_ANTISPYWARE_ERR_START_FAILED"), 0);
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

} // namespace Velmorak
