// The wipes over the secure-deletion engine, with the link rules of the trace destructor around
// it: a file alone goes the engine's whole route; a folder's files are overwritten in one run of
// the engine, whose names then go in one pass.
#include "features/tracedestructor/servants/Wipe.h"
#include "core/base/Result.h"
#include "core/files/FileLinks.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "shredding/ShredEngine.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include <windows.h>

namespace Velmorak {

namespace {

struct CWipeRun {
    uint8_t scheme;
    int engineCode;   // the engine's own code behind a file deleted without overwrite
};

int WipeOneFile(const wchar_t* path, CWipeRun& run, ICBFX* sink)
{
    const TStrW system = MakeBackslashPath(path);
    const DWORD attributes = GetFileAttributesW(system);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return RESULT_SUCCESS;
    // a file symbolic link: its target belongs to somebody else
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return DeleteFileW(system) ? RESULT_SUCCESS : RESULT_FILE_DELETE_ERROR;
    // The other names keep the data; clearing the read-only flag would change theirs too.
    if (GetFileLinkCountByPath(path) > 1)
        return DeleteFileW(system) ? RESULT_FILE_DELETED_NOT_OVERWRITTEN : RESULT_FILE_DELETE_ERROR;
    const int result = kwz_ShredPath(path, run.scheme, sink);
    if ((result == RESULT_FILE_DELETED_NOT_OVERWRITTEN || result == RESULT_FILE_DELETE_ERROR) && !run.engineCode)
        run.engineCode = kwz_GetLastEngineResult();
    return result;
}

int Report(int result, const CWipeRun& run, int* engineCode)
{
    if (engineCode)
        *engineCode = run.engineCode;
    return result;
}

} // namespace

int kwz_WipeFile(const wchar_t* path, uint8_t scheme, ICBFX* sink, int* engineCode)
{
    CWipeRun run = {scheme, 0};
    return Report(WipeOneFile(path, run, sink), run, engineCode);
}

int kwz_WipeFolder(const wchar_t* folder, uint8_t scheme, ICBFX* sink, int32_t keepFolders, int* engineCode)
{
    CWipeRun run = {scheme, 0};
    const TStrW path = MakeSlashDirectoryPath(folder);
    if (!IsDirectory(path))
        return Report(RESULT_DIRECTORY_NOTFOUND, run, engineCode);
    // One run of the engine over the whole tree: every file's data overwritten and flushed, then
    // the names removed. A file with other names and a link are deleted without overwriting;
    // folder links are removed as links, never entered.
    const int result = kwz_ShredWorkFolder(path, run.scheme, sink, keepFolders == 1 ? KWZ_KEEP_FOLDERS : 0);
    if (result == RESULT_FILE_DELETED_NOT_OVERWRITTEN || result == RESULT_FILE_DELETE_ERROR)
        run.engineCode = kwz_GetLastEngineResult();
    // After a failure the run leaves the folders; what can go of them goes all the same.
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED && keepFolders != 1 && IsDirectory(path))
        (void)kwz_ShredFolder(path, run.scheme, sink, 0); // the run's first failure is the one reported
    return Report(result, run, engineCode);
}

namespace {

// The bytes into a new file of a fresh name in the folder; empty when anything failed.
TStrW WriteBeside(const TStrW& folder, const std::string& bytes)
{
    const TStrW temporary = CreateTempFileName(folder);
    if (temporary.IsEmpty())
        return TStrW();
    const TStrW system = MakeBackslashPath(temporary);
    HANDLE file = CreateFileW(system, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    if (written) {
        DWORD done = 0;
        written = (bytes.empty() ||
                   (WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr) && done == bytes.size())) &&
                  FlushFileBuffers(file);
        // closed by hand: a close that fails may have lost the written bytes, so it is a failed write
        written = CloseHandle(file) && written;
    }
    if (written)
        return temporary;
    DeleteFileW(system);
    return TStrW();
}

} // namespace

int kwz_ReplaceFileWiping(const wchar_t* path, const std::string& bytes, uint8_t scheme)
{
    const TStrW folder = GetFileObjectPathComponent(path);
    const TStrW fresh = WriteBeside(folder, bytes);
    if (fresh.IsEmpty())
        return RESULT_FILE_WRITE_ERROR;
    const TStrW target = MakeBackslashPath(path);
    const TStrW freshSystem = MakeBackslashPath(fresh);
    // the old file steps aside under a name of its own; a missing one has nothing to wipe
    TStrW old;
    if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) {
        old = CreateTempFileName(folder);
        if (old.IsEmpty() ||
            !MoveFileExW(target, MakeBackslashPath(old), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            if (!old.IsEmpty())
                DeleteFileW(MakeBackslashPath(old));
            DeleteFileW(freshSystem);
            return RESULT_FILE_WRITE_ERROR;
        }
    }
    if (!MoveFileExW(freshSystem, target, MOVEFILE_WRITE_THROUGH)) {
        if (!old.IsEmpty())
            // the old file back, if it can be: the write error is what is reported
            (void)MoveFileExW(MakeBackslashPath(old), target, MOVEFILE_WRITE_THROUGH);
        DeleteFileW(freshSystem);
        return RESULT_FILE_WRITE_ERROR;
    }
    return old.IsEmpty() ? int(RESULT_SUCCESS) : kwz_WipeFile(old, scheme, nullptr);
}

} // namespace Velmorak
