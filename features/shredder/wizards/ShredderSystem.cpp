// Shutting Windows down.
#include "features/shredder/wizards/ShredderSystem.h"
#include "core/system/Restart.h"
#include <windows.h>

namespace Velmorak::Shredder {

namespace {

int ShutdownForReal()
{
    const int privilege = EnablePrivilege(L"SeShutdownPrivilege");
    if (privilege != 0)
        return privilege;
    return ExitWindowsEx(EWX_SHUTDOWN, 0) == TRUE ? 0 : 1;
}

ShutdownFunction s_shutdown = ShutdownForReal;

} // namespace

int ShutdownWindows()
{
    return s_shutdown();
}

ShutdownFunction SetShutdownFunction(ShutdownFunction function)
{
    ShutdownFunction previous = s_shutdown;
    s_shutdown = function ? function : ShutdownForReal;
    return previous;
}

} // namespace Velmorak::Shredder
