// Tests of the stand-in engine through its exports, as the product calls them: containers,
// mounts as Wine drives, a second process, properties, password change and the test switches.
// Each case cleans up its letters, mounts and engine process (the ctest resource lock keeps the
// cases of all programs that take letters apart).
#include "kryvolapi.h"
#include "core/testing/TestPatience.h"
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kPassword[] = "correct horse 42";
const char kMarker[] = "MARKER-7f3e-plaintext-must-not-leak";

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }   // ASCII paths only

std::wstring Env(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

std::vector<uint8_t> ReadBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& data)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    const bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

bool Contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

bool HasLetter(char letter) { return (GetLogicalDrives() >> (letter - 'A')) & 1; }

void DeleteTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

int CountEntries(const std::wstring& folder)
{
    int n = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
            ++n;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return n;
}

int Mount(const char* drive, const std::string& path, const char* password, int flags = 0)
{
    int reserved = 7;
    return NETMount(drive, path.c_str(), &reserved, &flags, password);
}

int Unmount(const char* drive)
{
    int flags = 1;
    return UnMount(drive, &flags);
}

struct Progress {
    std::vector<std::pair<int, int>> calls;   // (kind, value)
    int stopAtKind = 0;                        // answer nonzero at this kind ...
    int stopAtPercent = -1;                    // ... or at this percentage
};

int __stdcall OnProgress(int value, int kind, void* context, int* store)
{
    Progress& p = *static_cast<Progress*>(context);
    p.calls.emplace_back(kind, value);
    if (kind == 1 && store)
        *store = value;
    if (kind == p.stopAtKind)
        return 1;
    return kind != 1 && p.stopAtPercent >= 0 && value >= p.stopAtPercent ? 1 : 0;
}

// A scratch folder on tmpfs (the working area must be: plaintext of mounted safes lives there)
// with the working area and the containers; the switches point the engine at it.
class Kryvol : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = Env(L"KRYVOL_TEST_BASE");
        m_ownBase = m_base.empty();
        if (m_ownBase) {
            wchar_t name[64];
            wsprintfW(name, L"kryvol-test-%lu-%lu", GetCurrentProcessId(), GetTickCount());
            const bool shm = GetFileAttributesW(L"Z:\\dev\\shm") != INVALID_FILE_ATTRIBUTES;
            wchar_t temp[MAX_PATH];
            GetTempPathW(MAX_PATH, temp);
            m_base = (shm ? std::wstring(L"Z:\\dev\\shm\\") : std::wstring(temp)) + name;
            ASSERT_TRUE(CreateDirectoryW(m_base.c_str(), nullptr));
        }
        m_area = m_base + L"\\work";
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_WORKAREA", m_area.c_str());
        // keys derive in microseconds; the default count is for users
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_ITERATIONS", L"1000");
        CreateDirectoryW((m_base + L"\\files").c_str(), nullptr);
    }

    void TearDown() override
    {
        for (const wchar_t* name : {L"KRYVOL_STANDIN_DRIVER_STATUS", L"KRYVOL_STANDIN_DRIVER_VERSION",
                                    L"KRYVOL_STANDIN_NETMOUNT_RESULT", L"KRYVOL_STANDIN_UNMOUNT_RESULT"})
            SetEnvironmentVariableW(name, nullptr);
        if (m_keepMounts)
            return;
        EngineDriveInfo info;
        ASSERT_EQ(GetMountedDrives(&info), 0);
        for (int i = 0; i < 26; ++i) {
            if (info.mask & (1u << i)) {
                const char drive[3] = {char('A' + i), ':', 0};
                EXPECT_EQ(Unmount(drive), 0) << drive;
                EXPECT_FALSE(HasLetter(char('A' + i))) << drive;
            }
        }
        EXPECT_EQ(CountEntries(m_area), 0) << "working folders left behind";
        if (m_ownBase)
            DeleteTree(m_base);
    }

    std::string Container(const char* name) const { return Narrow(m_base) + "\\files\\" + name; }

    std::string NewContainer(const char* name, uint64_t sizeKiB = 1024)
    {
        Progress progress;
        int store = 0;
        EXPECT_EQ(CreateNewVolume(Container(name).c_str(), kPassword, &sizeKiB, OnProgress, 11, &progress, &store), 0);
        return Container(name);
    }

    std::wstring m_base, m_area;
    bool m_ownBase = true;
    bool m_keepMounts = false;
};

// Size, the callback's protocol (kind 1 once, first; then rising percentages up to 100), and a
// callback that stops the creation at either point.
TEST_F(Kryvol, CreateNewVolume)
{
    Progress progress;
    int store = 0;
    uint64_t size = 8192;
    const std::string path = Container("new.kbn");
    ASSERT_EQ(CreateNewVolume(path.c_str(), kPassword, &size, OnProgress, 11, &progress, &store), 0);
    EXPECT_EQ(ReadBytes(std::wstring(path.begin(), path.end())).size(), 8388608u);
    ASSERT_GE(progress.calls.size(), 3u);
    EXPECT_EQ(progress.calls[0].first, 1);
    EXPECT_EQ(store, progress.calls[0].second) << "kind 1 hands the value to keep";
    int last = -1;
    for (size_t i = 1; i < progress.calls.size(); ++i) {
        EXPECT_NE(progress.calls[i].first, 1) << "kind 1 comes once";
        EXPECT_GT(progress.calls[i].second, last);
        last = progress.calls[i].second;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(CreateNewVolume(path.c_str(), kPassword, &size, OnProgress, 11, &progress, &store), 1)
        << "an existing file is never replaced";

    const struct { const char* name; int kind; int percent; } stops[] = {
        {"stop at kind 1", 1, -1},
        {"stop halfway", 0, 50},
    };
    for (const auto& row : stops) {
        SCOPED_TRACE(row.name);
        Progress stopper;
        stopper.stopAtKind = row.kind;
        stopper.stopAtPercent = row.percent;
        const std::string stopped = Container("stopped.kbn");
        EXPECT_EQ(CreateNewVolume(stopped.c_str(), kPassword, &size, OnProgress, 11, &stopper, &store), 100);
        EXPECT_EQ(CountEntries(m_base + L"\\files"), 1) << "neither the file nor a temporary one stays";
    }
}

// The main road: a wrong password and a taken letter refuse, the drive behaves as a fixed disk of
// the container's own size, the content survives an unmount byte for byte and only in
// encrypted form; a read-only mount refuses every write.
TEST_F(Kryvol, MountWriteUnmountAndMountAgain)
{
    const std::string path = NewContainer("safe.kbn", 1024);
    const std::wstring widePath(path.begin(), path.end());

    EXPECT_EQ(Mount("Y:", path, "wrong password"), 3);
    EXPECT_FALSE(HasLetter('Y'));
    EXPECT_EQ(Mount("C:", path, kPassword), 35) << "a letter in use";
    EXPECT_EQ(Mount("Y:\\", path, kPassword), 5) << "not a bare drive";

    ASSERT_EQ(Mount("y:", path, kPassword), 0);
    ASSERT_TRUE(HasLetter('Y'));
    EXPECT_EQ(GetDriveTypeW(L"Y:\\"), UINT(DRIVE_FIXED));
    wchar_t label[MAX_PATH], fs[MAX_PATH];
    DWORD serial = 0, maxName = 0, fsFlags = 0;
    EXPECT_TRUE(GetVolumeInformationW(L"Y:\\", label, MAX_PATH, &serial, &maxName, &fsFlags, fs, MAX_PATH));
    // the drive is as large as its container, not the disk the container lies on
    ULARGE_INTEGER freeBytes, total, totalFree;
    EXPECT_TRUE(GetDiskFreeSpaceExW(L"Y:\\", &freeBytes, &total, &totalFree));
    EXPECT_EQ(total.QuadPart, 1048576u);
    EXPECT_EQ(totalFree.QuadPart, 1048576u) << "a new container is empty";
    EXPECT_EQ(Mount("X:", path, kPassword), 17) << "a mounted container mounts once";

    std::string binary(100000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 131 + 7);
    ASSERT_TRUE(WriteBytes(L"Y:\\notes.txt", kMarker));
    ASSERT_TRUE(CreateDirectoryW(L"Y:\\sub", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"Y:\\sub\\deep", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"Y:\\empty folder", nullptr));
    ASSERT_TRUE(WriteBytes(L"Y:\\sub\\deep\\data.bin", binary));
    ASSERT_TRUE(WriteBytes(L"Y:\\sub\\locked.txt", "read only"));
    ASSERT_TRUE(SetFileAttributesW(L"Y:\\sub\\locked.txt", FILE_ATTRIBUTE_READONLY));
    WIN32_FILE_ATTRIBUTE_DATA before;
    ASSERT_TRUE(GetFileAttributesExW(L"Y:\\sub\\deep\\data.bin", GetFileExInfoStandard, &before));
    // what is written takes the drive's own room, and what does not fit is refused
    EXPECT_TRUE(GetDiskFreeSpaceExW(L"Y:\\", &freeBytes, &total, &totalFree));
    EXPECT_LE(totalFree.QuadPart, 1048576u - binary.size());
    EXPECT_FALSE(WriteBytes(L"Y:\\too large.bin", std::string(2 << 20, 'x'))) << "more than the container holds";
    DeleteFileW(L"Y:\\too large.bin");

    ASSERT_EQ(Unmount("Y:"), 0);
    EXPECT_FALSE(HasLetter('Y'));
    EXPECT_EQ(CountEntries(m_area), 0) << "the working folder is gone";
    const std::vector<uint8_t> sealed = ReadBytes(widePath);
    EXPECT_EQ(sealed.size(), 1048576u);
    EXPECT_FALSE(Contains(sealed, kMarker));
    EXPECT_FALSE(Contains(sealed, "read only"));

    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    EXPECT_EQ(ReadBytes(L"Y:\\notes.txt"), std::vector<uint8_t>(kMarker, kMarker + strlen(kMarker)));
    EXPECT_EQ(ReadBytes(L"Y:\\sub\\deep\\data.bin"), std::vector<uint8_t>(binary.begin(), binary.end()));
    EXPECT_NE(GetFileAttributesW(L"Y:\\empty folder"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(GetFileAttributesW(L"Y:\\sub\\locked.txt") & FILE_ATTRIBUTE_READONLY);
    WIN32_FILE_ATTRIBUTE_DATA after;
    ASSERT_TRUE(GetFileAttributesExW(L"Y:\\sub\\deep\\data.bin", GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    ASSERT_EQ(Unmount("Y:"), 0);
    EXPECT_EQ(ReadBytes(widePath), sealed) << "a drive that was only read is not written back";
    // an attribute set and taken back: the same content is saved, under a new IV
    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    const DWORD attributes = GetFileAttributesW(L"Y:\\notes.txt");
    ASSERT_TRUE(SetFileAttributesW(L"Y:\\notes.txt", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(L"Y:\\notes.txt", attributes));
    ASSERT_EQ(Unmount("Y:"), 0);
    EXPECT_NE(ReadBytes(widePath), sealed) << "a fresh IV on every save";

    // read-only: the content reads, and nothing is written, changed or deleted
    const std::vector<uint8_t> beforeReadOnly = ReadBytes(widePath);
    ASSERT_EQ(Mount("Y:", path, kPassword, KRYVOL_MOUNT_READONLY), 0);
    EXPECT_EQ(ReadBytes(L"Y:\\notes.txt"), std::vector<uint8_t>(kMarker, kMarker + strlen(kMarker)));
    EXPECT_FALSE(WriteBytes(L"Y:\\new.txt", "refused"));
    EXPECT_EQ(GetFileAttributesW(L"Y:\\new.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(WriteBytes(L"Y:\\notes.txt", "changed"));
    EXPECT_FALSE(DeleteFileW(L"Y:\\sub\\deep\\data.bin"));
    EXPECT_FALSE(CreateDirectoryW(L"Y:\\new folder", nullptr));
    EXPECT_EQ(ReadBytes(L"Y:\\notes.txt"), std::vector<uint8_t>(kMarker, kMarker + strlen(kMarker)));
    EXPECT_EQ(ReadBytes(L"Y:\\sub\\deep\\data.bin"), std::vector<uint8_t>(binary.begin(), binary.end()));
    ASSERT_EQ(Unmount("Y:"), 0);
    EXPECT_EQ(CountEntries(m_area), 0) << "the read-only working folder is gone too";
    EXPECT_EQ(ReadBytes(widePath), beforeReadOnly) << "a read-only mount writes nothing back";
}

// An unmount writes the container back only when the drive changed, and every kind of change
// counts, made at once after the mount and however small: the same bytes count with the old
// time set back, an attribute, a removal, a rename, a new empty folder.
TEST_F(Kryvol, EveryChangeIsSavedAndOnlyAChange)
{
    const struct {
        const char* name;
        bool (*change)();
        bool (*kept)();
    } rows[] = {
        {"nothing", [] { return ReadBytes(L"Y:\\a.txt").size() == 10; },
         [] { return ReadBytes(L"Y:\\a.txt") == std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}; }},
        {"same size, old time", [] {
             WIN32_FILE_ATTRIBUTE_DATA old;
             HANDLE file = CreateFileW(L"Y:\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             DWORD put = 0;
             const bool ok = GetFileAttributesExW(L"Y:\\a.txt", GetFileExInfoStandard, &old) &&
                             file != INVALID_HANDLE_VALUE && WriteFile(file, "abcdefghij", 10, &put, nullptr) &&
                             SetFileTime(file, &old.ftCreationTime, &old.ftLastAccessTime, &old.ftLastWriteTime);
             if (file != INVALID_HANDLE_VALUE)
                 CloseHandle(file);
             return ok;
         },
         [] { return ReadBytes(L"Y:\\a.txt") == std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}; }},
        {"attribute", [] { return SetFileAttributesW(L"Y:\\a.txt", FILE_ATTRIBUTE_HIDDEN) != 0; },
         [] { return (GetFileAttributesW(L"Y:\\a.txt") & FILE_ATTRIBUTE_HIDDEN) != 0; }},
        {"removal", [] { return DeleteFileW(L"Y:\\f\\b.txt") != 0; },
         [] { return GetFileAttributesW(L"Y:\\f\\b.txt") == INVALID_FILE_ATTRIBUTES; }},
        {"rename", [] { return MoveFileW(L"Y:\\f\\b.txt", L"Y:\\f\\c.txt") != 0; },
         [] { return ReadBytes(L"Y:\\f\\c.txt").size() == 3 && GetFileAttributesW(L"Y:\\f\\b.txt") == INVALID_FILE_ATTRIBUTES; }},
        {"empty folder", [] { return CreateDirectoryW(L"Y:\\f\\new", nullptr) != 0; },
         [] { return GetFileAttributesW(L"Y:\\f\\new") != INVALID_FILE_ATTRIBUTES; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = NewContainer((std::string(row.name) + ".kbn").c_str());
        const std::wstring widePath(path.begin(), path.end());
        ASSERT_EQ(Mount("Y:", path, kPassword), 0);
        ASSERT_TRUE(WriteBytes(L"Y:\\a.txt", "0123456789"));
        ASSERT_TRUE(CreateDirectoryW(L"Y:\\f", nullptr));
        ASSERT_TRUE(WriteBytes(L"Y:\\f\\b.txt", "bbb"));
        ASSERT_EQ(Unmount("Y:"), 0);
        const std::vector<uint8_t> saved = ReadBytes(widePath);

        ASSERT_EQ(Mount("Y:", path, kPassword), 0);
        EXPECT_TRUE(row.change());
        ASSERT_EQ(Unmount("Y:"), 0);
        EXPECT_EQ(ReadBytes(widePath) == saved, std::string(row.name) == "nothing") << "written back only after a change";
        ASSERT_EQ(Mount("Y:", path, kPassword), 0);
        EXPECT_TRUE(row.kept());
        ASSERT_EQ(Unmount("Y:"), 0);
    }
}

// The names a folder lists through a handle held on it, from the listing of identifiers and both
// names (classes 11 and 10 of GetFileInformationByHandleEx): each entry's next offset at 0, the
// name's length in bytes at 60, the name at 104.
std::vector<std::wstring> ListThroughHandle(HANDLE folder)
{
    using ListFn = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);
    const auto list = reinterpret_cast<ListFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
    std::vector<std::wstring> names;
    std::vector<uint8_t> buffer(64 * 1024);
    // class 11 is the same listing from its start
    for (int kind = 11; list && list(folder, kind, buffer.data(), DWORD(buffer.size())); kind = 10) {
        for (size_t at = 0;;) {
            DWORD next = 0, length = 0;
            memcpy(&next, &buffer[at], 4);
            memcpy(&length, &buffer[at + 60], 4);
            names.emplace_back(reinterpret_cast<const wchar_t*>(&buffer[at + 104]), length / 2);
            if (!next)
                break;
            at += next;
        }
    }
    return names;
}

// The drive's content is overwritten and its names removed before its volume goes, also where
// the drive is a volume of its own (which the system shows as a folder link): a folder of the
// drive that a handle still holds keeps that volume reachable after the unmount, and it shows
// nothing that was on the drive.
TEST_F(Kryvol, NothingOfTheDriveStaysOnItsVolume)
{
    const std::string path = NewContainer("wiped.kbn");
    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    ASSERT_TRUE(CreateDirectoryW(L"Y:\\kept", nullptr));
    ASSERT_TRUE(WriteBytes(L"Y:\\kept\\secret.txt", kMarker));
    HANDLE held = CreateFileW(L"Y:\\kept", FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ListThroughHandle(held).size(), 3u) << "., .. and the file";
    EXPECT_EQ(Unmount("Y:"), 0);
    const std::vector<std::wstring> left = ListThroughHandle(held);
    CloseHandle(held);
    EXPECT_EQ(std::find(left.begin(), left.end(), L"secret.txt"), left.end()) << "the file is still on the volume";
    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    EXPECT_EQ(ReadBytes(L"Y:\\kept\\secret.txt"), std::vector<uint8_t>(kMarker, kMarker + strlen(kMarker)))
        << "the container holds it";
}

// A changed byte anywhere in the authenticated part refuses the mount and leaves the file as it
// is; a damaged verifier reads as a wrong password; a file of another kind is refused.
TEST_F(Kryvol, DamagedContainersAreRefused)
{
    const std::string path = NewContainer("damaged.kbn", 64);
    const std::wstring widePath(path.begin(), path.end());
    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    ASSERT_TRUE(WriteBytes(L"Y:\\notes.txt", kMarker));
    ASSERT_EQ(Unmount("Y:"), 0);
    const std::vector<uint8_t> good = ReadBytes(widePath);

    const struct { const char* name; size_t offset; int result; } rows[] = {
        {"body ciphertext", 16384 + 24 + 5, 17},
        {"body length", 16384 + 16, 17},
        {"volume id", 30, 17},
        {"wrapped keys", 100, 17},
        {"verifier", 160, 3},
        {"magic", 0, 17},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bad = good;
        bad[row.offset] ^= 0x01;
        ASSERT_TRUE(WriteBytes(widePath, std::string(bad.begin(), bad.end())));
        EXPECT_EQ(Mount("Y:", path, kPassword), row.result);
        EXPECT_FALSE(HasLetter('Y'));
        EXPECT_EQ(ReadBytes(widePath), bad) << "the file is untouched";
    }
    ASSERT_TRUE(WriteBytes(widePath, std::string(20000, 'x')));
    EXPECT_EQ(Mount("Y:", path, kPassword), 17);
    EXPECT_EQ(CheckACLVolumePassword(path.c_str(), kPassword), 1) << "not a container";
    EXPECT_EQ(Mount("Y:", Container("missing.kbn"), kPassword), 17);
}

// Runs this program again for one case of KryvolChild; true when that case passed.
bool RunChild(const wchar_t* action, const std::string& container, int expected)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"KRYVOL_TEST_CHILD", action);
    SetEnvironmentVariableW(L"KRYVOL_TEST_CONTAINER", std::wstring(container.begin(), container.end()).c_str());
    SetEnvironmentVariableW(L"KRYVOL_TEST_EXPECT", std::to_wstring(expected).c_str());
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_also_run_disabled_tests --gtest_filter=KryvolChild.DISABLED_Run";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"KRYVOL_TEST_CHILD", nullptr);
    if (!started)
        return false;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code == 0;
}

// The mount table is the user's, not the process's: another process lists the mount and may
// unmount it, but not while a file on the drive is open.
TEST_F(Kryvol, SecondProcessSeesAndUnmounts)
{
    const std::string path = NewContainer("shared.kbn");
    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    ASSERT_TRUE(WriteBytes(L"Y:\\held.txt", kMarker));
    EXPECT_TRUE(RunChild(L"list", path, 0));

    HANDLE held = CreateFileW(L"Y:\\held.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(RunChild(L"unmount", path, 14));
    EXPECT_TRUE(HasLetter('Y'));
    EXPECT_EQ(ReadBytes(L"Y:\\held.txt").size(), strlen(kMarker));
    CloseHandle(held);

    EXPECT_TRUE(RunChild(L"unmount", path, 0));
    EXPECT_FALSE(HasLetter('Y'));
    EngineDriveInfo info;
    ASSERT_EQ(GetMountedDrives(&info), 0);
    EXPECT_EQ(info.mask, 0u);
}

// The windows of the engine processes (rundll32 gives each one) of this prefix.
BOOL CALLBACK CollectEngineWindow(HWND window, LPARAM found)
{
    auto* windows = reinterpret_cast<std::pair<std::vector<DWORD>, std::vector<HWND>>*>(found);
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    if (std::find(windows->first.begin(), windows->first.end(), id) != windows->first.end())
        windows->second.push_back(window);
    return TRUE;
}

std::vector<HWND> EngineWindows()
{
    std::pair<std::vector<DWORD>, std::vector<HWND>> found;   // the engines' process ids, their windows
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, L"rundll32.exe") == 0)
            found.first.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    EnumWindows(CollectEngineWindow, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// The engine process answers its window while a safe is mounted: a broadcast that waits for
// every window's answer (a drive's arrival or removal, sent as a query) would otherwise end at
// it, before the programs that watch for key devices heard of it.
TEST_F(Kryvol, TheEngineProcessAnswersItsWindow)
{
    ASSERT_EQ(Mount("Y:", NewContainer("answers.kbn"), kPassword), 0);
    // The engine process makes its window when it starts, which nothing tells the mounting
    // process: looked for until it is there, the limit a guard against a hang only.
    std::vector<HWND> windows;
    for (const DWORD until = GetTickCount() + Velmorak::TestPatience(60000);
         (windows = EngineWindows()).empty() && int(until - GetTickCount()) > 0;)
        Sleep(50);
    ASSERT_FALSE(windows.empty()) << "no engine process";
    for (HWND window : windows) {
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0) << window;
    }
}

// The other side of SecondProcessSeesAndUnmounts, which starts it; disabled, so that ctest does not
// start a process for it.
TEST(KryvolChild, DISABLED_Run)
{
    const std::wstring action = Env(L"KRYVOL_TEST_CHILD");
    if (action.empty())
        GTEST_SKIP() << "started by Kryvol.SecondProcessSeesAndUnmounts";
    const int expected = _wtoi(Env(L"KRYVOL_TEST_EXPECT").c_str());
    if (action == L"list") {
        EngineDriveInfo info;
        ASSERT_EQ(GetMountedDrives(&info), 0);
        EXPECT_EQ(info.mask, 1u << ('Y' - 'A'));
        const std::wstring shown(reinterpret_cast<const wchar_t*>(info.paths['Y' - 'A']));
        EXPECT_EQ(shown, L"\\??\\" + Env(L"KRYVOL_TEST_CONTAINER"));
    } else {
        EXPECT_EQ(Unmount("Y:"), expected);
    }
}

// Properties are read and written without the password; a password change keeps keys, content
// and properties.
TEST_F(Kryvol, PropertiesAndPasswordChange)
{
    const std::string path = NewContainer("props.kbn");
    const char* p = path.c_str();
    char buffer[256];
    uint32_t size = sizeof(buffer);
    uint32_t length = 7;
    EXPECT_EQ(ACLGetNamedProperty(p, "Password_ID", buffer, &size), 4000);
    ASSERT_EQ(ACLSetNamedProperty(p, "Password_ID", "abc-123", &length), 0);
    length = 4;
    ASSERT_EQ(ACLSetNamedProperty(p, "Password_Type", "TEXT", &length), 0);
    size = sizeof(buffer);
    ASSERT_EQ(ACLGetNamedProperty(p, "Password_ID", buffer, &size), 0);
    EXPECT_STREQ(buffer, "abc-123");
    const std::string longest(255, 'v');
    length = 255;
    EXPECT_EQ(ACLSetNamedProperty(p, "Long", longest.c_str(), &length), 0);
    size = sizeof(buffer);
    ASSERT_EQ(ACLGetNamedProperty(p, "Long", buffer, &size), 0);
    EXPECT_EQ(std::string(buffer), longest);
    length = 256;
    EXPECT_NE(ACLSetNamedProperty(p, "Long", (longest + "v").c_str(), &length), 0) << "255 characters at most";
    EXPECT_EQ(ACLDeleteNamedProperty(p, "Long"), 0);
    EXPECT_EQ(ACLDeleteNamedProperty(p, "Long"), 4000);

    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    ASSERT_TRUE(WriteBytes(L"Y:\\notes.txt", kMarker));
    length = 3;
    EXPECT_EQ(ACLSetNamedProperty(p, "While", "set", &length), 0) << "properties change while mounted";
    ASSERT_EQ(Unmount("Y:"), 0);
    size = sizeof(buffer);
    EXPECT_EQ(ACLGetNamedProperty(p, "While", buffer, &size), 0) << "the save back keeps them";

    EXPECT_EQ(ChangeACLVolumePassword(p, "not it", "not it", "new secret", 1), 3);
    ASSERT_EQ(ChangeACLVolumePassword(p, kPassword, kPassword, "new secret", 1), 0);
    EXPECT_EQ(CheckACLVolumePassword(p, kPassword), 3);
    EXPECT_EQ(CheckACLVolumePassword(p, "new secret"), 0);
    size = sizeof(buffer);
    ASSERT_EQ(ACLGetNamedProperty(p, "Password_ID", buffer, &size), 0);
    EXPECT_STREQ(buffer, "abc-123");
    ASSERT_EQ(Mount("Y:", path, "new secret"), 0);
    EXPECT_EQ(ReadBytes(L"Y:\\notes.txt").size(), strlen(kMarker));
    ASSERT_EQ(Unmount("Y:"), 0);

    EXPECT_EQ(ACLClearAllNamedProperties(p), 0);
    for (const char* name : {"Password_ID", "Password_Type", "While"}) {
        size = sizeof(buffer);
        EXPECT_EQ(ACLGetNamedProperty(p, name, buffer, &size), 4000) << name;
    }
}

// The switches that let tests of the product play an engine that is missing, old or refusing.
TEST_F(Kryvol, TestSwitches)
{
    EXPECT_EQ(GetDriverStatus(), 0);
    EXPECT_EQ(GetDriverVersion(), 0x1325);
    EXPECT_EQ(SetContainerProtection(0), 0);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_DRIVER_STATUS", L"2");
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_DRIVER_VERSION", L"0x1200");
    EXPECT_EQ(GetDriverStatus(), 2);
    EXPECT_EQ(GetDriverVersion(), 0x1200);

    const std::string path = NewContainer("forced.kbn");
    for (const wchar_t* forced : {L"9", L"17", L"35"}) {
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_NETMOUNT_RESULT", forced);
        EXPECT_EQ(Mount("Y:", path, kPassword), _wtoi(forced));
        EXPECT_FALSE(HasLetter('Y'));
    }
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_NETMOUNT_RESULT", nullptr);
    ASSERT_EQ(Mount("Y:", path, kPassword), 0);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", L"14");
    EXPECT_EQ(Unmount("Y:"), 14);
    EXPECT_TRUE(HasLetter('Y'));
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", nullptr);
}

// Handles this process holds stay its own while the engine mounts and unmounts: the engine runs
// the host's shell for its volumes, a Unix program that Wine starts as no Windows process, and the
// handle values that Wine's answer holds then are leftovers, which another thread may hold by
// then. A thread here keeps taking handles meanwhile and checks that none is closed under it.
TEST_F(Kryvol, MountsLeaveTheHandlesOfOtherThreadsAlone)
{
    struct Holder {
        volatile LONG stop = 0;
        volatile LONG lost = 0;
        static DWORD WINAPI Run(void* self)
        {
            Holder& h = *static_cast<Holder*>(self);
            while (!h.stop) {
                HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
                for (int i = 0; i < 20 && event; ++i)
                    if (!SetEvent(event) || WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
                        InterlockedIncrement(&h.lost);
                if (event && !CloseHandle(event))
                    InterlockedIncrement(&h.lost);
            }
            return 0;
        }
    } holder;
    const std::string path = NewContainer("handles.kbn");
    HANDLE thread = CreateThread(nullptr, 0, Holder::Run, &holder, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    for (int round = 0; round < 6; ++round) {
        ASSERT_EQ(Mount("Y:", path, kPassword), 0) << round;
        ASSERT_EQ(Unmount("Y:"), 0) << round;
    }
    InterlockedExchange(&holder.stop, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(holder.lost, 0) << "handles of another thread were closed under it";
}

// Steps of standins/kryvol/tests/check_kbn.py, which runs them with KRYVOL_TEST_BASE set to a
// folder it reads itself: disabled in ordinary runs, and skipped without that folder.
class KryvolScript : public Kryvol {
protected:
    void SetUp() override
    {
        if (Env(L"KRYVOL_TEST_BASE").empty())
            GTEST_SKIP() << "run by standins/kryvol/tests/check_kbn.py";
        Kryvol::SetUp();
    }
    void TearDown() override
    {
        if (!Env(L"KRYVOL_TEST_BASE").empty())
            Kryvol::TearDown();
    }
    std::string Script() const { return Container("script.kbn"); }
};

// A container with the marker in a file two folders down, unmounted, for the outside decryption.
TEST_F(KryvolScript, DISABLED_WriteContainer)
{
    NewContainer("script.kbn", 256);
    ASSERT_EQ(Mount("Y:", Script(), kPassword), 0);
    ASSERT_TRUE(CreateDirectoryW(L"Y:\\a", nullptr));
    ASSERT_TRUE(CreateDirectoryW(L"Y:\\a\\b", nullptr));
    ASSERT_TRUE(WriteBytes(L"Y:\\a\\b\\marker.txt", kMarker));
    ASSERT_EQ(Unmount("Y:"), 0);
}

// Mounts and ends without unmounting: the engine process keeps the mount. Writes the Wine prefix
// for the script's wineserver -k.
TEST_F(KryvolScript, DISABLED_MountAndLeave)
{
    NewContainer("script.kbn", 256);
    ASSERT_EQ(Mount("Y:", Script(), kPassword), 0);
    ASSERT_TRUE(WriteBytes(L"Y:\\marker.txt", kMarker));
    ASSERT_TRUE(WriteBytes(m_base + L"\\wineprefix.txt", Narrow(Env(L"WINEPREFIX"))));
    m_keepMounts = true;
}

// After the crash: the first call has saved the working folder back, wiped it and freed the letter.
TEST_F(KryvolScript, DISABLED_RestoredAfterCrash)
{
    EngineDriveInfo info;
    ASSERT_EQ(GetMountedDrives(&info), 0);
    EXPECT_EQ(info.mask, 0u);
    EXPECT_FALSE(HasLetter('Y'));
    EXPECT_EQ(CountEntries(m_area), 0);
    ASSERT_EQ(Mount("Y:", Script(), kPassword), 0);
    EXPECT_EQ(ReadBytes(L"Y:\\marker.txt"), std::vector<uint8_t>(kMarker, kMarker + strlen(kMarker)));
}

} // namespace
