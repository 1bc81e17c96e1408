// The real system behind the engine wrapper.
#include "features/safe/interface/EngineSystem.h"
#include "core/base/Result.h"
#include "core/system/CurrentUser.h"
#include "core/system/ProcessRun.h"
#include "core/system/Restart.h"
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

int CEngineSystem::RunAndWait(const wchar_t* commandLine, bool hidden)
{
    CProcessRunOptions options;
    options.hidden = hidden;
    DWORD exitCode = 0;
    return RunProcessAndWait(commandLine, options, &exitCode, false);
}

bool CEngineSystem::IsUserAdmin()
{
    return Velmorak::IsUserAdmin();
}

int CEngineSystem::RestartWindows()
{
    return Velmorak::RestartWindows();
}

CEngineSystem& GetDefaultEngineSystem()
{
    static CEngineSystem system;
    return system;
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
