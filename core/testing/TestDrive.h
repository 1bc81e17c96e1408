// Drive letters made by tests, removed again at the end: letters of Wine's mount manager on a
// scratch folder or on the tmpfs that tests/with-tmpfs.sh mounts, and substituted letters.
// Tests of different processes share the prefix's letters, so one named mutex admits one
// process's test drives at a time. Letters in use (C: and Z: above all) are never taken.
#pragma once
#include "core/testing/TestFolder.h"
#include "core/text/Str.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace Velmorak {

namespace TestDriveDetail {

// The input of IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE as Wine 8 reads it (mingw's header has an older,
// shorter one). The Unix mount point follows the structure, found by its offset; type
// DRIVE_NO_ROOT_DIR removes the letter.
struct UnixDrive {
    uint32_t size;
    uint32_t type;
    uint32_t fsType;
    uint32_t serial;
    uint64_t unixDevice;
    uint16_t letter;
    uint16_t mountPointOffset;
    uint16_t deviceOffset;
    uint16_t labelOffset;
};
static_assert(sizeof(UnixDrive) == 32, "Wine 8 layout");

// CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)
const DWORD kDefineUnixDrive = (0x6D << 16) | (3 << 14) | (32 << 2);

// True when the Unix folder holds the build tree (VELMORAK_BUILD_ROOT) or is that tree. Wine names
// a file by the letter of the deepest folder that has one, so a letter there would rename the
// programs other tests start meanwhile, whose start fails (c0000135) once the letter goes.
inline bool HoldsBuildTree(const std::string& folder)
{
    const char* build = getenv("VELMORAK_BUILD_ROOT");
    if (!build || !*build || folder.empty())
        return false;
    std::string root(folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const std::string tree = std::string(build) + "/";
    return root == "/" || tree.compare(0, root.size() + 1, root + "/") == 0;
}

// Letters go only on folders of the test's own: one on a folder that holds the build tree is refused.
inline bool SendToMountManager(wchar_t letter, UINT type, const std::string& mountPoint)
{
    if (HoldsBuildTree(mountPoint))
        return false;
    std::vector<uint8_t> buffer(sizeof(UnixDrive) + (mountPoint.empty() ? 0 : mountPoint.size() + 1));
    UnixDrive input = {};
    input.size = uint32_t(buffer.size());
    input.type = type;
    input.fsType = 1;   // Wine looks at the Unix file system itself
    input.letter = uint16_t(letter | 0x20);
    if (!mountPoint.empty()) {
        input.mountPointOffset = sizeof(UnixDrive);
        memcpy(buffer.data() + sizeof(input), mountPoint.c_str(), mountPoint.size() + 1);
    }
    memcpy(buffer.data(), &input, sizeof(input));
    struct CRequest {
        std::vector<uint8_t>& buffer;
        BOOL ok;
    } request = {buffer, FALSE};
    // The mount manager tells every window of the new or gone letter before it answers, and
    // gives each window up to two seconds: the request goes from a thread of its own while this
    // one answers what is sent to its windows (and to nothing else: posted messages wait).
    const auto send = [](void* context) WINAPI -> DWORD {
        auto* r = static_cast<CRequest*>(context);
        HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (manager == INVALID_HANDLE_VALUE)
            return 0;
        DWORD returned = 0;
        r->ok = DeviceIoControl(manager, kDefineUnixDrive, r->buffer.data(), DWORD(r->buffer.size()), nullptr, 0,
                                &returned, nullptr);
        CloseHandle(manager);
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, send, &request, 0, nullptr);
    if (!thread) {
        (void)send(&request);
        return request.ok != FALSE;
    }
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        (void)PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(thread);
    return request.ok != FALSE;
}

inline std::string UnixPathOf(const wchar_t* path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unixPath = convert ? convert(path) : nullptr;
    if (!unixPath)
        return std::string();
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

inline bool IsLetterFree(wchar_t letter)
{
    wchar_t name[] = {letter, L':', 0};
    wchar_t target[MAX_PATH];
    return !(GetLogicalDrives() & (1u << (letter - L'A'))) && !QueryDosDeviceW(name, target, MAX_PATH);
}

// Held while a process has test drives: recursive for its own thread, a wait for the others.
class CDriveLock {
public:
    CDriveLock() : m_mutex(CreateMutexW(nullptr, FALSE, L"VelmorakTestDriveLetters"))
    {
        if (m_mutex)
            WaitForSingleObject(m_mutex, INFINITE);
    }
    ~CDriveLock()
    {
        if (m_mutex) {
            ReleaseMutex(m_mutex);
            CloseHandle(m_mutex);
        }
    }
    CDriveLock(const CDriveLock&) = delete;
    CDriveLock& operator=(const CDriveLock&) = delete;

private:
    HANDLE m_mutex;
};

} // namespace TestDriveDetail

// A letter of the mount manager of the given drive type on a scratch folder of its own.
// "Floppy-type" removable letters are A: and B: for Wine, so those are tried first for
// DRIVE_REMOVABLE.
class CTestDrive {
public:
    explicit CTestDrive(UINT type) : CTestDrive(type, std::string(), true) {}
    // The given letter or none. A letter from P: up belongs to the engine's tests: the ctest
    // entry that asks for one takes their resource lock (kryvol_drive_letters).
    CTestDrive(UINT type, wchar_t letter) : CTestDrive(type, std::string(), true, letter) {}
    // The first free letter of the list, in its order ("ONM"): a removable drive that must not
    // be A: or B:, or only A:.
    CTestDrive(UINT type, const wchar_t* letters) : CTestDrive(type, std::string(), true, 0, letters) {}
    ~CTestDrive()
    {
        if (m_letter)
            (void)TestDriveDetail::SendToMountManager(m_letter, DRIVE_NO_ROOT_DIR, std::string());
    }
    CTestDrive(const CTestDrive&) = delete;
    CTestDrive& operator=(const CTestDrive&) = delete;

    bool IsMapped() const { return m_letter != 0; }
    const char* Why() const { return m_why; }
    // "Y:" and "Y:/".
    TStrW Device() const
    {
        wchar_t name[] = {m_letter, L':', 0};
        return TStrW(name);
    }
    TStrW Root() const { return Device() + L"/"; }

protected:
    // On the Unix folder; on a scratch folder when it is empty and scratch is set.
    CTestDrive(UINT type, const std::string& unixFolder, bool scratch, wchar_t chosen = 0,
               const wchar_t* letterList = nullptr)
    {
        std::string target = unixFolder;
        if (target.empty() && scratch)
            target = TestDriveDetail::UnixPathOf(MakeSystemPath(m_folder.Path()));
        if (target.empty()) {
            m_why = scratch ? "not running under Wine" : "no Unix folder for the drive";
            return;
        }
        // Below P: the letters from P up belong to the tests that run under the ctest resource
        // lock of the engine's drive letters, which may run at the same time as this one.
        const wchar_t only[] = {chosen, 0};
        const wchar_t* letters = chosen       ? only
                                 : letterList ? letterList
                                 : type == DRIVE_REMOVABLE ? L"BAONMLKJIHG"
                                                           : L"ONMLKJIHG";
        for (const wchar_t* l = letters; *l; ++l) {
            if (!TestDriveDetail::IsLetterFree(*l))
                continue;
            if (!TestDriveDetail::SendToMountManager(*l, type, target)) {
                m_why = "the mount manager refused the letter";
                return;
            }
            m_letter = *l;
            return;
        }
        m_why = "no free drive letter";
    }

private:
    static TStrW MakeSystemPath(const TStrW& path)
    {
        TStrW system(path);
        system.Replace(L'/', L'\\');
        return system;
    }

    TestDriveDetail::CDriveLock m_lock;
    CTestFolder m_folder;
    wchar_t m_letter = 0;
    const char* m_why = "";
};

// A fixed letter on the 8 MiB tmpfs that tests/with-tmpfs.sh mounts and names in VELMORAK_TMPFS;
// not mapped (say why) when the test runs without it.
class CTestTmpfsDrive : public CTestDrive {
public:
    CTestTmpfsDrive() : CTestDrive(DRIVE_FIXED, TmpfsFolder(), false) {}
    const char* Why() const { return TmpfsFolder().empty() ? "no tmpfs mounted for this run" : CTestDrive::Why(); }

private:
    static std::string TmpfsFolder()
    {
        const char* folder = getenv("VELMORAK_TMPFS");
        return folder ? std::string(folder) : std::string();
    }
};

// A letter made with DefineDosDeviceW on a folder, as SUBST makes them.
class CTestSubstDrive {
public:
    explicit CTestSubstDrive(const wchar_t* systemFolder) : m_target(systemFolder)
    {
        for (const wchar_t* l = L"ONMLKJIHG"; *l && !m_letter; ++l) {
            if (!TestDriveDetail::IsLetterFree(*l))
                continue;
            wchar_t name[] = {*l, L':', 0};
            if (DefineDosDeviceW(0, name, m_target))
                m_letter = *l;
        }
    }
    ~CTestSubstDrive()
    {
        if (!m_letter)
            return;
        wchar_t name[] = {m_letter, L':', 0};
        DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, name, m_target);
    }
    CTestSubstDrive(const CTestSubstDrive&) = delete;
    CTestSubstDrive& operator=(const CTestSubstDrive&) = delete;

    bool IsMapped() const { return m_letter != 0; }
    TStrW Device() const
    {
        wchar_t name[] = {m_letter, L':', 0};
        return TStrW(name);
    }

private:
    TestDriveDetail::CDriveLock m_lock;
    TStrW m_target;
    wchar_t m_letter = 0;
};

} // namespace Velmorak
