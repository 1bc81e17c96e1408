// Shredding a folder: every file below it through the engine, then the emptied folders, each
// renamed to a temporary name before it is removed.
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredRandom.h"
#include "features/shredder/ShredSystem.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/base/ProgressScope.h"

namespace Velmorak {

namespace {

// What the walk of one folder run carries from file to file. Totals are 64-bit: a folder may
// hold more than 4 GiB.
struct CFolderRun {
    uint8_t mode;
    ICBFX* sink;
    uint64_t total;
    uint64_t done;
};

int CountEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t sink,
               uintptr_t, uintptr_t user)
{
    if (isFolder)
        return RESULT_SUCCESS;
    *reinterpret_cast<uint64_t*>(user) += kwz_GetClusterRoundedSize(TStrW(root) + relative + name);
    (void)NotifyCBFX(reinterpret_cast<ICBFX*>(sink), CBFX_POSITION, 0.0); // a sign of life; counting is not cancelled
    return RESULT_SUCCESS;
}

double Percent(uint64_t part, uint64_t whole)
{
    return whole ? double(part) * 100.0 / double(whole) : 0.0;
}

int ShredFolderEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                     uintptr_t, uintptr_t user)
{
    CFolderRun& run = *reinterpret_cast<CFolderRun*>(user);
    const TStrW full = TStrW(root) + relative + name;
    if (isFolder == 1)
        return kwz_RemoveShreddedFolder(full);
    if (isFolder != 0)
        return RESULT_NOT_SUPPORTED;
    const uint64_t size = kwz_GetClusterRoundedSize(full);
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
    ProgressScope range(sink);
    uint64_t total = 0;
    if (EnumerateFilesRecursive(path, L"", CountEntry, reinterpret_cast<uintptr_t>(sink), 0,
                                WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS | WALK_CONTINUE_ON_ERROR,
                                reinterpret_cast<uintptr_t>(&total)) == RESULT_SUCCESS)
        (void)range.SetPosition(100.0); // progress only
    return total;
}

int kwz_ShredFolder(const wchar_t* path, uint8_t mode, ICBFX* sink, int keepRoot)
{
    ProgressScope range(sink);
    const TStrW folder = MakeSlashDirectoryPath(path);
    if (folder.IsEmpty() || !IsDirectory(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    CFolderRun run = {mode, sink, 0, 0};
    {
        ProgressStep step(sink, 10.0);
        run.total = kwz_CountFolderBytes(folder, sink);
    }
    (void)range.SetPosition(10.0); // progress only
    int result;
    {
        ProgressStep step(sink, 90.0);
        ProgressScope files(sink);
        // every file and folder below, each folder after its content; a file that fails does
        // not keep the others in clear
        result = EnumerateFilesRecursive(folder, L"", ShredFolderEntry, 0, 0,
                                         WALK_FOLDERS_AFTER_CONTENT | WALK_SPECIAL_FOLDERS | WALK_CONTINUE_ON_ERROR,
                                         reinterpret_cast<uintptr_t>(&run));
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
    if (IsFolderLink(folder))
        return RemoveDirectoryW(kwz_SystemPath(MakeBackslashPath(RemoveTrailingSlash(folder))))
                   ? RESULT_SUCCESS
                   : RESULT_DIRECTORY_DELETE_ERROR;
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
