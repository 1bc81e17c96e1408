// The peer check of the station: user and session of another process, through its token.
#include "core/ipc/PeerCheck.h"
#include "core/system/KernelHandle.h"
#include "core/base/Wipe.h"
#include <psapi.h>
#include <utility>

namespace Velmorak {

namespace {

// The TOKEN_USER of a process into buffer; false when it cannot be read.
bool ReadTokenUser(HANDLE process, CWipedBuffer<unsigned char>& buffer)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &opened))
        return false;
    const CKernelHandle token(opened);
    DWORD needed = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &needed);
    return needed && buffer.Reset(needed) &&
           GetTokenInformation(token.Get(), TokenUser, buffer.Get(), needed, &needed);
}

// Our own user, read once: it does not change while the process runs.
const TOKEN_USER* OwnUser()
{
    static CWipedBuffer<unsigned char> s_user(0);
    static const bool s_read = ReadTokenUser(GetCurrentProcess(), s_user);
    return s_read ? reinterpret_cast<const TOKEN_USER*>(s_user.Get()) : nullptr;
}

bool SameSession(DWORD processId)
{
    static DWORD s_own = 0;
    static const bool s_read = ProcessIdToSessionId(GetCurrentProcessId(), &s_own) != FALSE;
    DWORD other = 0;
    return s_read && ProcessIdToSessionId(processId, &other) && s_own == other;
}

} // namespace

bool IsSameUserAndSession(HANDLE process, DWORD processId)
{
    if (processId == GetCurrentProcessId())
        return true;
    if (!process || !SameSession(processId))
        return false;
    const TOKEN_USER* own = OwnUser();
    CWipedBuffer<unsigned char> other(0);
    if (!own || !ReadTokenUser(process, other))
        return false;
    return EqualSid(own->User.Sid, reinterpret_cast<TOKEN_USER*>(other.Get())->User.Sid) != FALSE;
}

namespace {

// The long full form of a path, for comparing two spellings of one file.
bool FullLongPath(const wchar_t* path, wchar_t (&out)[MAX_PATH * 2])
{
    wchar_t full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(path, MAX_PATH * 2, full, nullptr);
    if (!length || length >= MAX_PATH * 2)
        return false;
    length = GetLongPathNameW(full, out, MAX_PATH * 2);
    if (!length || length >= MAX_PATH * 2)
        lstrcpynW(out, full, MAX_PATH * 2);
    return true;
}

} // namespace

bool IsPeerRunningProgram(DWORD processId, const wchar_t* path)
{
    if (!processId || !path || !*path)
        return false;
    CKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process)
        return false;
    wchar_t image[MAX_PATH * 2] = {};
    const bool read = IsSameUserAndSession(process.Get(), processId) &&
                      GetModuleFileNameExW(process.Get(), nullptr, image, MAX_PATH * 2) != 0;
    process.Reset();
    wchar_t a[MAX_PATH * 2], b[MAX_PATH * 2];
    return read && FullLongPath(image, a) && FullLongPath(path, b) && lstrcmpiW(a, b) == 0;
}

namespace {

// The peers checked last, newest first, each with a handle (PROCESS_DUP_HANDLE) that keeps its
// process id from being reused by another process while it is here. Every station of the
// process shares it; a peer is checked once, not per message. The handles are used only under
// the lock, so none is closed (evicted by another thread) while it is in use.
class CCheckedPeers {
public:
    CCheckedPeers() { InitializeCriticalSection(&m_lock); }
    ~CCheckedPeers() { DeleteCriticalSection(&m_lock); }
    CCheckedPeers(const CCheckedPeers&) = delete;
    CCheckedPeers& operator=(const CCheckedPeers&) = delete;

    // Runs use(process handle) under the lock for a peer that passed the check; false (and
    // use not run) when it did not.
    template <class F>
    bool WithPeer(DWORD processId, F use)
    {
        EnterCriticalSection(&m_lock);
        HANDLE process = Find(processId);
        if (!process)
            process = OpenAndCheck(processId);
        bool found = process != nullptr;
        if (found)
            use(process);
        LeaveCriticalSection(&m_lock);
        return found;
    }

private:
    struct CEntry {
        DWORD m_id;
        CKernelHandle m_process;
    };
    static constexpr int kSize = 16;

    HANDLE OpenAndCheck(DWORD processId)
    {
        CKernelHandle process(OpenProcess(PROCESS_DUP_HANDLE | PROCESS_QUERY_INFORMATION, FALSE, processId));
        if (!process || !IsSameUserAndSession(process.Get(), processId))
            return nullptr;
        const HANDLE held = process.Get();
        Insert(processId, std::move(process));
        return held;
    }
    HANDLE Find(DWORD processId)
    {
        for (int i = 0; i < kSize; ++i) {
            if (m_entries[i].m_process && m_entries[i].m_id == processId) {
                CEntry hit = std::move(m_entries[i]);
                for (int j = i; j > 0; --j)
                    m_entries[j] = std::move(m_entries[j - 1]);
                m_entries[0] = std::move(hit);
                return m_entries[0].m_process.Get();
            }
        }
        return nullptr;
    }
    void Insert(DWORD processId, CKernelHandle process)
    {
        for (int j = kSize - 1; j > 0; --j)
            m_entries[j] = std::move(m_entries[j - 1]);
        m_entries[0] = {processId, std::move(process)};
    }

    CRITICAL_SECTION m_lock;
    CEntry m_entries[kSize] = {};
};

CCheckedPeers& CheckedPeers()
{
    static CCheckedPeers s_peers;
    return s_peers;
}

} // namespace

HANDLE DuplicateFromPeer(DWORD processId, HANDLE source, DWORD access)
{
    HANDLE copy = nullptr;
    if (processId == GetCurrentProcessId()) {
        if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, access, FALSE, 0))
            return nullptr;
        return copy;
    }
    // the copy stays null for a process that fails the check
    (void)CheckedPeers().WithPeer(processId, [&](HANDLE process) {
        if (!DuplicateHandle(process, source, GetCurrentProcess(), &copy, access, FALSE, 0))
            copy = nullptr;
    });
    return copy;
}

bool IsSameUserAndSession(DWORD processId)
{
    return processId == GetCurrentProcessId() || CheckedPeers().WithPeer(processId, [](HANDLE) {});
}

} // namespace Velmorak
