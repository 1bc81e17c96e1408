// CServerLibrary: what an in-process server library keeps of its entry point, and the start-up
// it runs once per process on its first export call. DllMain runs under the loader lock in a
// thread of the host: attaching only stores the instance handle. Everything else (window
// classes, GDI+, libraries to load) waits for the first export, which runs outside the lock;
// COM's apartment stays the host thread's own, and nothing is shut down on detach: the process
// ends around it.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak::Com {

class CServerLibrary {
public:
    using StartUp = void (*)(HINSTANCE instance);

    // The library's start-up, given once by the library's own code (a static object).
    explicit CServerLibrary(StartUp startUp) : m_startUp(startUp) {}
    CServerLibrary(const CServerLibrary&) = delete;
    CServerLibrary& operator=(const CServerLibrary&) = delete;

    // DllMain's process attach: stores the instance. TRUE.
    BOOL Attach(HINSTANCE instance);
    // Runs the start-up unless it ran; a second thread that arrives meanwhile waits for it.
    void EnsureStarted();
    bool IsStarted() const;
    HINSTANCE GetInstance() const { return m_instance; }
    // The library's full path as the loader has it; empty when unknown.
    TStrW GetPath() const;

private:
    StartUp m_startUp;
    HINSTANCE m_instance = nullptr;
    // 0 not started, 1 starting, 2 started
    volatile LONG m_state = 0;
};

} // namespace Velmorak::Com
