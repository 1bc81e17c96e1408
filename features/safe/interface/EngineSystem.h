// What the engine wrapper asks of the system beyond the engine library: starting programs, the
// user's rights and the restart. Tests put recorders in its place (format.com and a restart
// cannot run under a test).
#pragma once

namespace Velmorak {
namespace LiveEncryptionEngine {

class CEngineSystem {
public:
    virtual ~CEngineSystem() {}

    // Starts the command line and waits for the program to end, without pumping messages.
    // 0 started, 1 not.
    [[nodiscard]] virtual int RunAndWait(const wchar_t* commandLine, bool hidden);
    virtual bool IsUserAdmin();
    // Enables the shutdown privilege and, when that worked, restarts Windows. 0 when the restart
    // was asked for.
    [[nodiscard]] virtual int RestartWindows();
};

// The real system, shared by every engine object of the process.
CEngineSystem& GetDefaultEngineSystem();

} // namespace LiveEncryptionEngine
} // namespace Velmorak
