// Shutting Windows down.
#include "features/tracedestructor/erase/Shutdown.h"
#include "core/base/Result.h"
#include "core/system/Restart.h"
#include <windows.h>
#include <atomic>

namespace Velmorak {

namespace {

std::atomic<ShutdownFunction> g_shutdown{&ShutdownWindows};

} // namespace

int ShutdownWindows()
{
    if (EnablePrivilege(L"SeShutdownPrivilege") != RESULT_SUCCESS)
        return RESULT_ERROR;
    return ExitWindowsEx(EWX_SHUTDOWN, 0) ? RESULT_SUCCESS : RESULT_ERROR;
}

ShutdownFunction SetShutdownFunction(ShutdownFunction function)
{
    return g_shutdown.exchange(function ? function : &ShutdownWindows);
}

int CallShutdown()
{
    return g_shutdown.load()();
}

} // namespace Velmorak
