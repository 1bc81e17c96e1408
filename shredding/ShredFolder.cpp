// Shredding a folder: every file below it through the engine, then the emptied folders, each
// renamed to a temporary name before it is removed.
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredSystem.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/base/ProgressScope.h"
#include <cwchar>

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

} // namespace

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
