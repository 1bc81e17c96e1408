// Shredding a folder: every file below it through the engine, then the emptied folders, each
// renamed to a temporary name before it is removed.
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/base/ProgressScope.h"
#include <cwchar>
#include <vector>

namespace Velmorak {

namespace {

// The bytes a file takes on its drive: its size rounded up to whole clusters (cluster 0: not
// known, the size itself).
uint64_t RoundToCluster(uint64_t size, uint64_t cluster)
{
    return cluster && size % cluster ? size + cluster - size % cluster : size;
}

// The cluster size of the drive a path lies on, asked once for a whole walk; 0 when not known.
uint64_t ClusterSizeOf(const wchar_t* path)
{
    const uint64_t probe = 1;
    const uint64_t rounded = RoundUpToClusterSize(path, probe);
    return rounded > probe ? rounded : 0;
}

uint64_t SizeOf(const WIN32_FIND_DATAW& entry)
{
    return (uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

// What the walk of one folder run carries from file to file. Totals are 64-bit: a folder may
// hold more than 4 GiB.
struct CFolderRun {
    uint8_t mode;
    ICBFX* sink;
    uint64_t total;
    uint64_t done;
    uint64_t cluster;
};

// One entry of a walk: its path ('/' form, a folder with its final '/'), whether it is a folder
// and what the listing said of it (size, attributes). RESULT_USER_CANCELED ends the walk; any
// other failure is kept and the walk goes on.
using WalkVisit = int (*)(const TStrW& path, bool folder, const WIN32_FIND_DATAW& entry, void* user);

class CFindHandle {
public:
    explicit CFindHandle(HANDLE handle) : m_handle(handle) {}
    ~CFindHandle()
    {
        if (IsOpen())
            FindClose(m_handle);
    }
    CFindHandle(const CFindHandle&) = delete;
    CFindHandle& operator=(const CFindHandle&) = delete;
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A junction, a folder link or a file's symbolic link, as the engine's system table sees it.
bool IsLink(const TStrW& path)
{
    const DWORD attributes =
        kwz_System().GetFileAttributesW(kwz_SystemPath(MakeBackslashPath(RemoveTrailingSlash(path))));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The link itself goes; the folder it points to and everything in it stay.
int RemoveFolderLink(const TStrW& folder)
{
    return kwz_System().RemoveDirectoryW(kwz_SystemPath(MakeBackslashPath(RemoveTrailingSlash(folder))))
               ? RESULT_SUCCESS
               : RESULT_DIRECTORY_DELETE_ERROR;
}

// Every file below the folder ('/' form, final '/') and, with folders set, every folder after
// its content, listed through the engine's system table. A link to a folder is reported but
// never entered: what it points to lies outside the tree and may even hold the tree itself.
// The first failure met, RESULT_USER_CANCELED at once, or RESULT_DIRECTORY_NOTFOUND when the
// folder cannot be listed.
int WalkFolder(const TStrW& folder, bool folders, WalkVisit visit, void* user)
{
    const KWZ_SYSTEM& system = kwz_System();
    WIN32_FIND_DATAW entry;
    CFindHandle find(system.FindFirstFileW(kwz_SystemPath(MakeBackslashPath(folder + L"*")), &entry));
    if (!find.IsOpen())
        return RESULT_DIRECTORY_NOTFOUND;
    int remembered = RESULT_SUCCESS;
    do {
        if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L".."))
            continue;
        int result = RESULT_SUCCESS;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const TStrW child = folder + entry.cFileName + L"/";
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                result = WalkFolder(child, folders, visit, user);
            // a folder whose content failed cannot be removed; it is not reported
            if (folders && result == RESULT_SUCCESS)
                result = visit(child, true, entry, user);
        } else {
            result = visit(folder + entry.cFileName, false, entry, user);
        }
        if (result == RESULT_USER_CANCELED)
            return result;
        if (remembered == RESULT_SUCCESS)
            remembered = result;
    } while (system.FindNextFileW(find.Get(), &entry));
    return remembered;
}

struct CCount {
    uint64_t total;
    uint64_t cluster;
    ICBFX* sink;
};

int CountEntry(const TStrW&, bool folder, const WIN32_FIND_DATAW& entry, void* user)
{
    if (folder)
        return RESULT_SUCCESS;
    CCount& count = *static_cast<CCount*>(user);
    count.total += RoundToCluster(SizeOf(entry), count.cluster);
    (void)NotifyCBFX(count.sink, CBFX_POSITION, 0.0); // a sign of life; counting is not cancelled
    return RESULT_SUCCESS;
}

// The rounded bytes of every file below the folder ('/' form, final '/'), as the listing gives
// their sizes.
uint64_t CountBytes(const TStrW& folder, uint64_t cluster, ICBFX* sink)
{
    ProgressScope range(sink);
    CCount count = {0, cluster, sink};
    if (WalkFolder(folder, false, CountEntry, &count) == RESULT_SUCCESS)
        (void)range.SetPosition(100.0); // progress only
    return count.total;
}

double Percent(uint64_t part, uint64_t whole)
{
    return whole ? double(part) * 100.0 / double(whole) : 0.0;
}

int ShredFolderEntry(const TStrW& full, bool folder, const WIN32_FIND_DATAW& entry, void* user)
{
    CFolderRun& run = *static_cast<CFolderRun*>(user);
    if (folder)
        return kwz_RemoveShreddedFolder(full);
    const uint64_t size = RoundToCluster(SizeOf(entry), run.cluster);
    if (const int answer = NotifyCBFX(run.sink, CBFX_POSITION, Percent(run.done, run.total + 100)))
        return answer;
    int result;
    {
        ProgressStep step(run.sink, Percent(size, run.total + 100));
        result = kwz_ShredPath(full, run.mode, run.sink);
    }
    run.done += size;
    const uint64_t shown = run.done < run.total ? run.done : run.total;
    const double position = !run.total ? 0.0 : shown == run.total ? 100.0 : Percent(shown, run.total);
    if (const int answer = NotifyCBFX(run.sink, CBFX_POSITION, position))
        return answer;
    return result;
}

// Files from this size on report the passes written to them; smaller ones only through the
// folder's position.
const uint64_t kReportedFileSize = 1 << 20;
// The folder's position is reported at every whole percent, and at least after so many files.
const size_t kFilesPerReport = 256;

// One entry of a working folder as its listing gave it.
struct CWorkEntry {
    TStrW path;       // '/' form, a folder with its final '/'
    uint64_t size;    // rounded up to whole clusters
    DWORD attributes;
    bool folder;
    bool overwritten; // a file whose data are overwritten, or that had none: its name may go
};

struct CWorkList {
    std::vector<CWorkEntry> entries; // each folder after its content
    uint64_t cluster;
    uint64_t total;
};

int ListEntry(const TStrW& path, bool folder, const WIN32_FIND_DATAW& entry, void* user)
{
    CWorkList& list = *static_cast<CWorkList*>(user);
    const uint64_t size = folder ? 0 : RoundToCluster(SizeOf(entry), list.cluster);
    list.total += size;
    list.entries.push_back({path, size, entry.dwFileAttributes, folder, false});
    return RESULT_SUCCESS;
}

// The engine's run around a whole working folder: one work buffer, one random key.
class CFolderEngineRun {
public:
    CFolderEngineRun() : m_result(kwz_Init(0)) {}
    ~CFolderEngineRun()
    {
        if (m_result == RESULT_SUCCESS)
            kwz_Free();
    }
    CFolderEngineRun(const CFolderEngineRun&) = delete;
    CFolderEngineRun& operator=(const CFolderEngineRun&) = delete;
    int Result() const { return m_result; }

private:
    int m_result;
};

// The data of one file overwritten in place; a file the engine cannot overwrite there takes
// the full route, which removes it itself, and one it cannot overwrite at all is deleted
// plainly. 0, 40, or the failure kwz_ShredPath would answer.
int OverwriteWorkFile(CWorkEntry& entry, uint8_t mode, ICBFX* sink, uint64_t total)
{
    KWZ_STATE& state = kwz_GetState();
    const TStrW path = MakeBackslashPath(entry.path);
    const bool reported = sink && entry.size >= kReportedFileSize;
    ProgressStep step(reported ? sink : nullptr, Percent(entry.size, total));
    ProgressScope range(reported ? sink : nullptr);
    state.sink = reported ? sink : nullptr;
    state.writeError = 0;
    state.undeleted.Empty();
    int result = kwz_Prepare(path, mode);
    if (result == RESULT_SUCCESS)
        result = kwz_OverwriteData(entry.attributes);
    if (result == RESULT_SUCCESS) {
        entry.overwritten = true;
    } else if (result == RESULT_NOT_SUPPORTED) {
        // other names show the data: only this name goes, and the file's attributes, which are
        // the other names' too, stay as they are
        state.lastEngineResult = result;
        result = kwz_System().DeleteFileW(kwz_SystemPath(path)) ? RESULT_FILE_DELETED_NOT_OVERWRITTEN
                                                                : RESULT_FILE_DELETE_ERROR;
    } else if (result != RESULT_USER_CANCELED) {
        if (result == RESULT_FILESYS_WRONG_FILE_SYSTEM)
            result = kwz_Dispatch(path, mode);
        if (result != RESULT_USER_CANCELED)
            result = kwz_FinishPath(path, result);
    }
    state.sink = nullptr;
    if (state.abort) {
        state.abort = 0;
        result = RESULT_USER_CANCELED;
    }
    return result;
}

// Removes an entry whose content is gone: a file (or a link) is deleted, a folder (or a folder
// link) removed.
int RemoveWorkName(const CWorkEntry& entry)
{
    const KWZ_SYSTEM& system = kwz_System();
    if (!entry.folder)
        return system.DeleteFileW(kwz_SystemPath(MakeBackslashPath(entry.path))) ? RESULT_SUCCESS
                                                                                  : RESULT_FILE_ACCESSDENIED;
    const TStrW name = kwz_SystemPath(MakeBackslashPath(RemoveTrailingSlash(entry.path)));
    const DWORD plain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL;
    if (!(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (entry.attributes & ~plain))
        (void)SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL); // a refusal shows at the removal
    return system.RemoveDirectoryW(name) ? RESULT_SUCCESS : RESULT_DIRECTORY_DELETE_ERROR;
}

} // namespace

int kwz_ShredWorkFolder(const wchar_t* path, uint8_t mode, ICBFX* sink, int keepRoot)
{
    const bool keepsRoot = keepRoot == 1 || keepRoot == KWZ_KEEP_FOLDERS || keepRoot == KWZ_MOUNTED_ROOT;
    ProgressScope range(sink);
    const TStrW folder = MakeSlashDirectoryPath(path);
    if (folder.IsEmpty() || !IsDirectory(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    if (keepRoot != KWZ_MOUNTED_ROOT && IsLink(folder))
        return keepsRoot ? RESULT_SUCCESS : RemoveFolderLink(folder);
    CFolderEngineRun run;
    if (run.Result())
        return run.Result(); // another run is busy: nothing is touched
    CWorkList list = {{}, ClusterSizeOf(folder), 0};
    int failure;
    {
        ProgressStep step(sink, 10.0);
        ProgressScope listing(sink);
        // a folder that cannot be listed stays, with the folders above it
        failure = WalkFolder(folder, true, ListEntry, &list);
        (void)listing.SetPosition(100.0); // progress only
    }
    (void)range.SetPosition(10.0); // progress only
    bool cancelled = false;
    {
        ProgressStep step(sink, 90.0);
        ProgressScope files(sink);
        // first every file's data, each pass flushed ...
        uint64_t done = 0;
        int shown = -1;
        size_t unreported = 0;
        for (CWorkEntry& entry : list.entries) {
            if (entry.folder)
                continue;
            const int result = OverwriteWorkFile(entry, mode, sink, list.total);
            if (result == RESULT_USER_CANCELED) {
                cancelled = true;
                break;
            }
            if (result && !failure)
                failure = result;
            done += entry.size;
            const double position = Percent(done < list.total ? done : list.total, list.total);
            if (int(position) != shown || ++unreported >= kFilesPerReport) {
                shown = int(position);
                unreported = 0;
                if (NotifyCBFX(sink, CBFX_POSITION, position) == RESULT_USER_CANCELED) {
                    cancelled = true;
                    break;
                }
            }
        }
        // ... then the names, in one pass, each folder after its content; after a cancel only
        // the files already overwritten go
        for (const CWorkEntry& entry : list.entries) {
            if (entry.folder ? cancelled || keepRoot == KWZ_KEEP_FOLDERS : !entry.overwritten)
                continue;
            const int removed = RemoveWorkName(entry);
            if (removed && !failure)
                failure = removed;
        }
    }
    if (cancelled)
        return RESULT_USER_CANCELED;
    if (failure)
        return failure;
    (void)range.SetPosition(100.0); // progress only
    return keepsRoot ? RESULT_SUCCESS : kwz_RemoveShreddedFolder(folder);
}

uint64_t kwz_GetClusterRoundedSize(const wchar_t* path)
{
    if (!IsFile(path))
        return 0;
    const uint64_t size = GetFileSizeByPath(path);
    const uint64_t rounded = RoundUpToClusterSize(path, size);
    return rounded ? rounded : size;
}

uint64_t kwz_CountFolderBytes(const wchar_t* path, ICBFX* sink)
{
    const TStrW folder = MakeSlashDirectoryPath(path);
    return CountBytes(folder, ClusterSizeOf(folder), sink);
}

int kwz_ShredFolder(const wchar_t* path, uint8_t mode, ICBFX* sink, int keepRoot)
{
    ProgressScope range(sink);
    const TStrW folder = MakeSlashDirectoryPath(path);
    if (folder.IsEmpty() || !IsDirectory(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    // A link given as the folder shows the files of the folder it points to, which are not the
    // caller's to shred: only the link goes.
    if (IsLink(folder))
        return keepRoot == 1 ? RESULT_SUCCESS : RemoveFolderLink(folder);
    CShredBufferHold buffer;   // one work buffer for every file of the folder
    CFolderRun run = {mode, sink, 0, 0, ClusterSizeOf(folder)};
    {
        ProgressStep step(sink, 10.0);
        run.total = CountBytes(folder, run.cluster, sink);
    }
    (void)range.SetPosition(10.0); // progress only
    int result;
    {
        ProgressStep step(sink, 90.0);
        ProgressScope files(sink);
        // every file and folder below, each folder after its content; a file that fails does
        // not keep the others in clear
        result = WalkFolder(folder, true, ShredFolderEntry, &run);
    }
    if (result)
        return result;
    (void)range.SetPosition(100.0); // progress only
    return keepRoot == 1 ? RESULT_SUCCESS : kwz_RemoveShreddedFolder(folder);
}

int kwz_RemoveShreddedFolder(const wchar_t* path)
{
    const TStrW folder = MakeSlashDirectoryPath(path);
    // A link is removed as a link. Renamed and walked like a folder, it would hand the walk
    // the files of the folder it points to.
    if (IsLink(folder))
        return RemoveFolderLink(folder);
    if (!IsDirectory(folder) || SetFolderObjectInfo(folder, nullptr) != RESULT_SUCCESS)
        return RESULT_DIRECTORY_INVALID;
    const TStrW parent = GetParentFolder(folder);
    const TStrW name = kwz_MakeTempName(parent);
    if (name.IsEmpty())
        return RESULT_FILESYS_TEMPPATH_ERROR;
    if (const int result = kwz_RenameFolder(folder, name))
        return result;
    return DeleteDirectoryTree(MakeSlashDirectoryPath(parent + name)) ? RESULT_DIRECTORY_DELETE_ERROR
                                                                        : RESULT_SUCCESS;
}

TStrW kwz_MakeTempName(const wchar_t* folder)
{
    const TStrW parent = MakeSlashDirectoryPath(folder);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint32_t number = 0;
        if (!kwz_Random().Below(32768, number))
            break;
        TStrW name;
        name.Format(L"~%u.tmp", number);
        if (GetFileAttributesW(kwz_SystemPath(MakeBackslashPath(parent + name))) == INVALID_FILE_ATTRIBUTES)
            return name;
    }
    return TStrW();
}

int kwz_RenameFolder(const wchar_t* path, const wchar_t* newName)
{
    const TStrW folder = MakeSlashDirectoryPath(path);
    if (!IsDirectory(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    const TStrW parent = GetParentFolder(folder);
    TStrW target(newName);
    if (target.Find(L":") >= 0) {
        if (MakeSlashDirectoryPath(GetParentFolder(MakeSlashPath(target))).ToLower() != parent.ToLower())
            return RESULT_DIRECTORY_INVALID;
        target = MakeSlashPath(target);
    } else {
        target = parent + target;
    }
    target = RemoveTrailingSlash(target);
    if (IsDirectory(MakeSlashDirectoryPath(target)))
        return RESULT_DIRECTORY_RENAME_ERROR;
    if (kwz_System().MoveFileW(kwz_SystemPath(MakeBackslashPath(RemoveTrailingSlash(folder))),
                               kwz_SystemPath(MakeBackslashPath(target))))
        return RESULT_SUCCESS;
    return GetLastError() == ERROR_ACCESS_DENIED ? RESULT_DIRECTORY_ACCESSDENIED : RESULT_DIRECTORY_RENAME_ERROR;
}

} // namespace Velmorak
