// Mount records, the engine process that keeps mounts alive, and recovery after a crash.
#include "standins/kryvol/MountTable.h"
#include "standins/kryvol/Container.h"
#include "standins/kryvol/EngineNames.h"
#include "standins/kryvol/Handle.h"
#include "standins/kryvol/OwnVolume.h"
#include "standins/kryvol/Switches.h"
#include "standins/kryvol/TreePayload.h"
#include "standins/kryvol/WineDrive.h"
#include "standins/kryvol/include/kryvolapi.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/keys/RandomPool.h"
#include "shredding/ShredEngine.h"
#include <windows.h>
#include <wincrypt.h>
#include <cstring>
#include <mutex>
#include <vector>

namespace Velmorak {
namespace Kryvol {

namespace {

// Mount record, "mount.rec" in the working folder beside the folder "drive" that has the letter:
//   0  4  "KVMR"
//   4  4  version (1)
//   8  4  state: 0 while the content is unpacked, 1 mounted
//  12  2  drive letter (UTF-16)
//  14  2  flags: bit 0 read-only
//  16 16  volume id of the container
//  32  4  container path length in UTF-16 units, then the path (UTF-16LE)
//   .  4  sealed keys length, then the keys sealed with CryptProtectData for this user
const char kRecordMagic[4] = {'K', 'V', 'M', 'R'};
const uint32_t kRecordVersion = 1;
const wchar_t kRecordName[] = L"mount.rec";
// The digest of the drive's tree as the mount left it (TreeDigest); without it, or when it
// differs, the unmount saves the drive.
const wchar_t kDigestName[] = L"tree.sig";
const wchar_t kDriveFolder[] = L"drive";

enum : uint32_t { STATE_UNPACKING = 0, STATE_MOUNTED = 1 };

struct Record {
    std::wstring folder;   // the working folder, no final backslash
    uint32_t state = STATE_UNPACKING;
    wchar_t letter = 0;
    bool readOnly = false;
    uint8_t volumeId[kVolumeIdSize] = {};
    std::wstring container;
    std::vector<uint8_t> sealed;

    std::wstring DriveFolder() const { return folder + L"\\" + kDriveFolder; }
};

std::wstring AreaTag(const std::wstring& area)
{
    uint32_t h = 2166136261u;   // FNV-1a over the upper-cased path
    for (wchar_t c : area) {
        const wchar_t u = towupper(c);
        h = (h ^ uint8_t(u)) * 16777619u;
        h = (h ^ uint8_t(u >> 8)) * 16777619u;
    }
    wchar_t tag[9];
    wsprintfW(tag, L"%08x", h);
    return tag;
}

// The mutex around all reading and writing of the records of one working area.
class CTableLock {
public:
    explicit CTableLock(const std::wstring& tag)
        : m_mutex(CreateMutexW(nullptr, FALSE, EngineObjectName(L"Table", tag).c_str())), m_held(false)
    {
        if (m_mutex) {
            const DWORD wait = WaitForSingleObject(m_mutex.Get(), INFINITE);
            m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;   // abandoned: its holder died
        }
    }
    ~CTableLock()
    {
        if (m_held)
            ReleaseMutex(m_mutex.Get());
    }
    bool Held() const { return m_held; }

private:
    CScopedHandle m_mutex;
    bool m_held;
};

bool Seal(const VolumeKeys& keys, std::vector<uint8_t>& sealed)
{
    uint8_t plain[64];
    memcpy(plain, keys.data, 32);
    memcpy(plain + 32, keys.mac, 32);
    DATA_BLOB in = {sizeof(plain), plain}, out = {0, nullptr};
    const BOOL ok = CryptProtectData(&in, L"kryvol volume keys", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    WipeMemory(plain, sizeof(plain));
    if (!ok)
        return false;
    sealed.assign(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return true;
}

bool Unseal(const std::vector<uint8_t>& sealed, VolumeKeys& keys)
{
    DATA_BLOB in = {DWORD(sealed.size()), const_cast<BYTE*>(sealed.data())}, out = {0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    const bool ok = out.cbData == 64;
    if (ok) {
        memcpy(keys.data, out.pbData, 32);
        memcpy(keys.mac, out.pbData + 32, 32);
    }
    WipeMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return ok;
}

bool WriteRecord(const Record& r)
{
    std::vector<uint8_t> b(32);
    memcpy(b.data(), kRecordMagic, 4);
    StoreLE32(&b[4], kRecordVersion);
    StoreLE32(&b[8], r.state);
    StoreLE16(&b[12], uint16_t(r.letter));
    StoreLE16(&b[14], r.readOnly ? 1 : 0);
    memcpy(&b[16], r.volumeId, kVolumeIdSize);
    uint8_t n[4];
    StoreLE32(n, uint32_t(r.container.size()));
    b.insert(b.end(), n, n + 4);
    for (wchar_t c : r.container) {
        uint8_t u[2];
        StoreLE16(u, uint16_t(c));
        b.insert(b.end(), u, u + 2);
    }
    StoreLE32(n, uint32_t(r.sealed.size()));
    b.insert(b.end(), n, n + 4);
    b.insert(b.end(), r.sealed.begin(), r.sealed.end());

    const std::wstring path = r.folder + L"\\" + kRecordName, temp = path + L".new";
    {
        CScopedHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD put = 0;
        if (!file || !WriteFile(file.Get(), b.data(), DWORD(b.size()), &put, nullptr) || put != b.size() ||
            !FlushFileBuffers(file.Get()))
            return false;
    }
    return MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool ReadRecord(const std::wstring& folder, Record& r)
{
    CScopedHandle file(CreateFileW((folder + L"\\" + kRecordName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::vector<uint8_t> b(64 * 1024);
    DWORD got = 0;
    if (!ReadFile(file.Get(), b.data(), DWORD(b.size()), &got, nullptr) || got < 40 || got == b.size())
        return false;
    b.resize(got);
    if (memcmp(b.data(), kRecordMagic, 4) != 0 || LoadLE32(&b[4]) != kRecordVersion)
        return false;
    r.folder = folder;
    r.state = LoadLE32(&b[8]);
    r.letter = wchar_t(LoadLE16(&b[12]));
    r.readOnly = (LoadLE16(&b[14]) & 1) != 0;
    memcpy(r.volumeId, &b[16], kVolumeIdSize);
    size_t at = 32;
    const uint32_t units = LoadLE32(&b[at]);
    at += 4;
    if (units > (b.size() - at) / 2 || r.letter < L'A' || r.letter > L'Z')
        return false;
    r.container.clear();
    for (uint32_t i = 0; i < units; ++i, at += 2)
        r.container += wchar_t(LoadLE16(&b[at]));
    if (b.size() - at < 4)
        return false;
    const uint32_t sealedLength = LoadLE32(&b[at]);
    at += 4;
    if (sealedLength != b.size() - at)
        return false;
    r.sealed.assign(b.begin() + at, b.end());
    return true;
}

std::vector<Record> ReadRecords(const std::wstring& area)
{
    std::vector<Record> records;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((area + L"\\m*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return records;
    do {
        Record r;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ReadRecord(area + L"\\" + found.cFileName, r))
            records.push_back(std::move(r));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return records;
}

// The engine object is a named manual-reset event that lives as long as the engine process holds
// it; the process runs until the event is set. So the engine is alive when the event exists and
// is not set, whether the process has got as far as waiting or not.
bool EngineAlive(const std::wstring& tag)
{
    CScopedHandle engine(OpenEventW(SYNCHRONIZE, FALSE, EngineObjectName(L"Engine", tag).c_str()));
    return engine && WaitForSingleObject(engine.Get(), 0) == WAIT_TIMEOUT;
}

std::wstring ModuleFolder()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleFolder), &self);
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder(path, n < MAX_PATH ? n : 0);
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

// Starts the engine process (kryvol.dll's EngineHost under rundll32) unless it runs. The event is
// handed to the new process before this returns, so it outlives this process even when the
// engine process has not started yet. Called with the table locked: two mounts never start two.
bool EnsureEngine(const std::wstring& tag)
{
    if (EngineAlive(tag))
        return true;
    CScopedHandle engine(CreateEventW(nullptr, TRUE, FALSE, EngineObjectName(L"Engine", tag).c_str()));
    if (!engine)
        return false;
    ResetEvent(engine.Get());   // set means "end": an engine that was ending has been released already
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    std::wstring command = L"\"" + std::wstring(system) + L"\\rundll32.exe\" \"" + ModuleFolder() +
                           L"\\kryvol.dll\",EngineHost " + tag;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &process))
        return false;
    CScopedHandle processHandle(process.hProcess), thread(process.hThread);
    HANDLE held = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), engine.Get(), processHandle.Get(), &held, SYNCHRONIZE, FALSE, 0))
        return true;
    TerminateProcess(processHandle.Get(), 1);   // it would hold nothing
    return false;
}

// Lets the engine process end.
void StopEngine(const std::wstring& tag)
{
    CScopedHandle engine(OpenEventW(EVENT_MODIFY_STATE, FALSE, EngineObjectName(L"Engine", tag).c_str()));
    if (engine)
        SetEvent(engine.Get());
}

// True when the letter's root is the drive folder of this record (a letter that a crash left
// may since have been given to something else).
bool LetterShowsFolder(wchar_t letter, const std::wstring& folder)
{
    const wchar_t root[] = {letter, L':', L'\\', 0};
    BY_HANDLE_FILE_INFORMATION a, b;
    CScopedHandle x(CreateFileW(root, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    CScopedHandle y(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return x && y && GetFileInformationByHandle(x.Get(), &a) && GetFileInformationByHandle(y.Get(), &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// Records the digest of the drive's tree as unpacked, once the clock has moved on so that every
// later change shows in it. Nothing is recorded when that cannot be made sure of.
void RecordTreeDigest(const Record& r)
{
    uint8_t digest[32];
    uint64_t latest = 0;
    if (!TreeDigest(r.DriveFolder(), digest, latest) || !SettleChangeTimes(latest))
        return;
    CScopedHandle file(CreateFileW((r.folder + L"\\" + kDigestName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD put = 0;
    if (file && (!WriteFile(file.Get(), digest, sizeof(digest), &put, nullptr) || put != sizeof(digest))) {
        file.Close();
        DeleteFileW((r.folder + L"\\" + kDigestName).c_str());   // half a digest never matches; no file is plainer
    }
}

// True when the drive's tree is the one the mount unpacked, so the container holds it already.
bool TreeUnchanged(const Record& r)
{
    uint8_t recorded[32], now[32];
    DWORD got = 0;
    CScopedHandle file(CreateFileW((r.folder + L"\\" + kDigestName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    uint64_t latest = 0;
    return file && ReadFile(file.Get(), recorded, sizeof(recorded), &got, nullptr) && got == sizeof(recorded) &&
           TreeDigest(r.DriveFolder(), now, latest) && memcmp(recorded, now, sizeof(now)) == 0;
}

// Packs the drive folder into the container under the keys of the record, file by file, so the
// content is never held in memory as a whole. The header is read again, so properties and
// password changed while mounted are kept. Without writeBack only whether the drive is free.
int SaveBack(const Record& r, bool writeBack)
{
    CTreeReader tree;
    const int opened = tree.Open(r.DriveFolder());
    if (opened != KRYVOL_OK || !writeBack)
        return opened;
    // every file is held from here on: the tree cannot change before the drive goes
    if (TreeUnchanged(r))
        return KRYVOL_OK;
    const int described = tree.Describe();
    if (described != KRYVOL_OK)
        return described;
    VolumeKeys keys;
    CContainerHeader header;
    if (!Unseal(r.sealed, keys))
        return KRYVOL_ERROR;
    if (header.Read(r.container.c_str()) != KRYVOL_OK || memcmp(header.VolumeId(), r.volumeId, kVolumeIdSize) != 0 ||
        !header.Authenticates(keys))
        return KRYVOL_ERROR;   // not the container that was mounted: keep the working folder
    return WriteContainer(r.container.c_str(), header, keys, tree.Length(),
                          [&](uint8_t* out, size_t n) { return tree.Read(out, n); }, ProgressFn());
}

// Unmounts the drive's volume and wipes the working folder. The volume lives in memory alone, so
// an unmount takes its content with it; while a process still holds something on it, the content
// would stay readable through that, so it is shredded first and the volume then detached. A
// volume that cannot be unmounted keeps its record, so that a later load tries again.
int ReleaseWorkingFolder(const Record& r)
{
    const std::wstring drive = r.DriveFolder();
    if (UnmountOwnVolume(drive) != KRYVOL_OK) {
        if (r.readOnly)
            (void)MakeOwnVolumeWritable(drive);   // fails only where nothing was made read-only
        std::wstring slashed = drive + L"\\";
        for (wchar_t& c : slashed)
            if (c == L'\\')
                c = L'/';
        // the drive's own volume shows as a folder link: its content is shredded, and the
        // folder stays for the unmount
        if (GetFileAttributesW(drive.c_str()) != INVALID_FILE_ATTRIBUTES)
            (void)kwz_ShredWorkFolder(slashed.c_str(), 0, nullptr, KWZ_MOUNTED_ROOT);
        if (DetachOwnVolume(drive) != KRYVOL_OK)
            return KRYVOL_ERROR;
    }
    return WipeWorkingFolder(r.folder);   // where the host gave no volume, the drive's content too
}

// Runs body(area, tag) with the records of the working area locked.
template <class F>
int WithTable(F body)
{
    const std::wstring area = WorkArea();
    if (area.empty())
        return KRYVOL_ERROR;
    const std::wstring tag = AreaTag(area);
    CTableLock lock(tag);
    return lock.Held() ? body(area, tag) : KRYVOL_ERROR;
}

// The container's own size; content that a container holds beyond it (one saved by an engine
// that did not keep to the size) still fits, with a page for every entry.
uint64_t VolumeSizeKiB(const CContainerHeader& header, const std::vector<uint8_t>& payload)
{
    const uint64_t entries = payload.size() >= 8 ? LoadLE32(&payload[4]) : 0;
    const uint64_t needed = payload.size() / 1024 + entries * 4 + 64;
    return header.SizeKiB() > needed ? header.SizeKiB() : needed;
}

int MountLocked(const std::wstring& area, const std::wstring& tag, wchar_t letter, const std::wstring& container,
                const CContainerHeader& header, const VolumeKeys& keys, const std::vector<uint8_t>& payload, bool readOnly)
{
    if (IsLetterInUse(letter))
        return KRYVOL_DRIVE_IN_USE;
    if (IsMounted(container))
        return KRYVOL_CONTAINER_REFUSED;
    if (!EnsureEngine(tag))
        return KRYVOL_ERROR;
    Record r;
    uint32_t id = 0;
    if (!RandomPool::Module().Fill(&id, sizeof(id), nullptr, 0))
        return KRYVOL_ERROR;
    wchar_t name[16];
    wsprintfW(name, L"\\m%c-%08x", letter, id);   // a new folder for every mount
    r.folder = area + name;
    r.letter = letter;
    r.readOnly = readOnly;
    r.container = container;
    memcpy(r.volumeId, header.VolumeId(), kVolumeIdSize);
    if (!Seal(keys, r.sealed) || !CreateDirectoryW(r.folder.c_str(), nullptr))
        return KRYVOL_ERROR;
    int result = WriteRecord(r) && CreateDirectoryW(r.DriveFolder().c_str(), nullptr) ? KRYVOL_OK : KRYVOL_ERROR;
    // Where the host refuses the volume (no right to mount, as the real engine without its
    // driver), the mount is refused: a plain folder would report the host's size, and on a
    // read-only mount what was written would seem stored and vanish at the unmount.
    const bool ownVolume = result == KRYVOL_OK && MountOwnVolume(r.DriveFolder(), VolumeSizeKiB(header, payload)) == KRYVOL_OK;
    if (result == KRYVOL_OK && !ownVolume)
        result = KRYVOL_ERROR;
    if (result == KRYVOL_OK)
        result = UnpackTree(payload, r.DriveFolder());
    if (result == KRYVOL_OK && !readOnly)
        RecordTreeDigest(r);
    if (result == KRYVOL_OK && readOnly)
        result = MakeOwnVolumeReadOnly(r.DriveFolder());
    if (result == KRYVOL_OK)
        result = DefineUnixDrive(letter, UnixPathOf(r.DriveFolder()));
    if (result == KRYVOL_OK) {
        r.state = STATE_MOUNTED;
        if (!WriteRecord(r)) {
            (void)RemoveUnixDrive(letter);   // the mount fails as a whole; its own failure adds nothing
            result = KRYVOL_ERROR;
        }
    }
    if (result != KRYVOL_OK) {
        // the container still holds all of it
        (void)(ownVolume ? ReleaseWorkingFolder(r) : WipeWorkingFolder(r.folder));
        if (ReadRecords(area).empty())
            StopEngine(tag);                 // started for this mount alone
    }
    return result;
}

} // namespace

int WithMountTableLocked(const std::function<int()>& body)
{
    return WithTable([&](const std::wstring&, const std::wstring&) { return body(); });
}

std::wstring FullContainerPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : path;
}

int WipeWorkingFolder(const std::wstring& folder)
{
    std::wstring slashed = folder;
    for (wchar_t& c : slashed)
        if (c == L'\\')
            c = L'/';
    if (slashed.empty() || slashed.back() != L'/')
        slashed += L'/';
    const int result = kwz_ShredWorkFolder(slashed.c_str(), 0, nullptr, 0);
    std::wstring bare = folder;
    if (!bare.empty() && (bare.back() == L'\\' || bare.back() == L'/'))
        bare.pop_back();
    RemoveDirectoryW(bare.c_str());
    return result == 0 && GetFileAttributesW(bare.c_str()) == INVALID_FILE_ATTRIBUTES ? KRYVOL_OK : KRYVOL_ERROR;
}

int Mount(wchar_t letter, const std::wstring& container, const char* password, bool readOnly)
{
    CContainerHeader header;
    VolumeKeys keys;
    std::vector<uint8_t> payload;
    const int read = header.Read(container.c_str());
    if (read != KRYVOL_OK)
        return KRYVOL_CONTAINER_REFUSED;
    int result = header.Unlock(password, keys);
    if (result == KRYVOL_OK)
        result = ReadPayload(container.c_str(), header, keys, payload);
    if (result != KRYVOL_OK)
        return result == KRYVOL_WRONG_PASSWORD ? result : KRYVOL_CONTAINER_REFUSED;
    result = WithTable([&](const std::wstring& area, const std::wstring& tag) {
        return MountLocked(area, tag, letter, container, header, keys, payload, readOnly);
    });
    WipeMemory(payload.data(), payload.size());
    if (result == KRYVOL_OK)
        BroadcastDriveChange(letter, true);
    return result;
}

int Unmount(wchar_t letter)
{
    const int result = WithTable([&](const std::wstring& area, const std::wstring& tag) {
        std::vector<Record> records = ReadRecords(area);
        const Record* mine = nullptr;
        for (const Record& r : records)
            if (r.state == STATE_MOUNTED && r.letter == letter)
                mine = &r;
        if (!mine)
            return KRYVOL_DRIVE_INVALID;
        const int saved = SaveBack(*mine, !mine->readOnly);
        if (saved != KRYVOL_OK)
            return saved;
        if (RemoveUnixDrive(letter) != KRYVOL_OK)
            return KRYVOL_ERROR;
        const int wiped = ReleaseWorkingFolder(*mine);
        if (records.size() == 1)
            StopEngine(tag);
        return wiped;
    });
    if (result == KRYVOL_OK)
        BroadcastDriveChange(letter, false);
    return result;
}

void ListMounts(EngineDriveInfo& info)
{
    memset(&info, 0, sizeof(info));
    const std::wstring area = WorkArea();
    if (area.empty())
        return;
    CTableLock lock(AreaTag(area));
    for (const Record& r : ReadRecords(area)) {
        if (r.state != STATE_MOUNTED)
            continue;
        const int i = r.letter - L'A';
        info.mask |= 1u << i;
        const std::wstring shown = L"\\??\\" + r.container;
        const size_t n = shown.size() < 259 ? shown.size() : 259;
        for (size_t k = 0; k < n; ++k)
            info.paths[i][k] = uint16_t(shown[k]);
    }
}

bool IsMounted(const std::wstring& container)
{
    const std::wstring area = WorkArea();
    for (const Record& r : ReadRecords(area))
        if (lstrcmpiW(r.container.c_str(), container.c_str()) == 0)
            return true;
    return false;
}

void RecoverOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::wstring area = WorkArea();
        if (area.empty())
            return;
        const std::wstring tag = AreaTag(area);
        CTableLock lock(tag);
        if (!lock.Held() || EngineAlive(tag))
            return;   // the mounts are live
        for (const Record& r : ReadRecords(area)) {
            // Unpacking had not finished: the container still holds everything. Mounted: the
            // working folder is the newer content and goes back first; if that fails it stays.
            if (r.state == STATE_MOUNTED && SaveBack(r, !r.readOnly) != KRYVOL_OK)
                continue;
            if (LetterShowsFolder(r.letter, r.DriveFolder()))
                (void)RemoveUnixDrive(r.letter);   // a letter that stays only points at nothing
            (void)ReleaseWorkingFolder(r);          // saved already; a failure cannot be reported here
        }
    });
}

} // namespace Kryvol
} // namespace Velmorak
