// The short-lived workers of a safe: mount, unmount, the in-use test and program starts run on a
// thread of their own while the user-interface thread pumps its messages until they are done.
#pragma once
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include <windows.h>

namespace Velmorak {

namespace LiveEncryptionEngine {
class ILiveEncryptionEngine;
}

namespace Safe {

using LiveEncryptionEngine::ILiveEncryptionEngine;

// Pumps the calling thread's messages until the worker's running flag drops; between rounds it
// waits for the next message or 10 ms, so a long engine call costs the waiting thread nothing.
template <class W>
void PumpWhileRunning(const W& worker)
{
    while (worker.IsRunning()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpMessages();
    }
}

class CMountThread : public CThread<CMountThread> {
public:
    CMountThread(ILiveEncryptionEngine* engine, const TStrW& letter, const TStrW& path, const CPassword& password,
                 int readOnly);
    ~CMountThread();
    void ThreadMain();
    [[nodiscard]] int GetResult() const { return m_result; }

private:
    ILiveEncryptionEngine* m_engine;
    TStrW m_letter;
    TStrW m_path;
    CPassword m_password;
    int m_readOnly;
    volatile int m_result;
};

class CUnmountThread : public CThread<CUnmountThread> {
public:
    CUnmountThread(ILiveEncryptionEngine* engine, const TStrW& letter, int flags);
    ~CUnmountThread();
    void ThreadMain();
    [[nodiscard]] int GetResult() const { return m_result; }

private:
    ILiveEncryptionEngine* m_engine;
    TStrW m_letter;
    int m_flags;
    volatile int m_result;
};

// ILiveEncryptionEngine::IsVolumeInUse, which locks the volume and may wait on the file system.
class CInUseThread : public CThread<CInUseThread> {
public:
    CInUseThread(ILiveEncryptionEngine* engine, const TStrW& letter) : m_engine(engine), m_letter(letter) {}
    ~CInUseThread() { Close(); }
    void ThreadMain();
    [[nodiscard]] int GetResult() const { return m_result; }

private:
    ILiveEncryptionEngine* m_engine;
    TStrW m_letter;
    volatile int m_result = 0;
};

// ShellExecuteW on a worker: Explorer on a drive, or the program a safe starts after opening.
class CShellExecuteThread : public CThread<CShellExecuteThread> {
public:
    CShellExecuteThread(HWND window, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* folder, int show);
    ~CShellExecuteThread() { Close(); }
    void ThreadMain();
    HINSTANCE GetResult() const { return m_result; }

private:
    HWND m_window;
    TStrW m_verb;
    TStrW m_file;
    TStrW m_parameters;
    TStrW m_folder;
    int m_show;
    HINSTANCE volatile m_result = nullptr;
};

// What CShellExecuteThread calls: ShellExecuteW, or what a test puts in its place (it runs on the
// worker thread). Returns the one set before; null puts ShellExecuteW back.
using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*,
                                                const wchar_t*, int);
ShellExecuteFunction SetShellExecuteFunction(ShellExecuteFunction function);

} // namespace Safe
} // namespace Velmorak
