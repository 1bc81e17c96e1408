// A kernel handle of the stub (file, find, process, thread, event, mapping), closed when it goes.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace Sfx {

class CSfxHandle {
public:
    // CreateFile answers INVALID_HANDLE_VALUE, CreateEvent and CreateFileMapping null: the owner
    // holds neither, so either failure reads as "no handle".
    explicit CSfxHandle(HANDLE handle = nullptr) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~CSfxHandle() { Close(); }
    CSfxHandle(const CSfxHandle&) = delete;
    CSfxHandle& operator=(const CSfxHandle&) = delete;

    // Closes what it holds and takes handle.
    void Reset(HANDLE handle = nullptr)
    {
        Close();
        m_handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
    // Closes the handle now; a handle the kernel refuses to close cannot be helped by the stub.
    void Close()
    {
        if (m_handle)
            CloseHandle(m_handle);
        m_handle = nullptr;
    }
    // Hands the handle over without closing it; null when none is held.
    HANDLE Detach()
    {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    // Null when no handle is held.
    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

} // namespace Sfx
} // namespace Velmorak
