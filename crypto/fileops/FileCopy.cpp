// File and folder-tree copies with progress, unique new folders and renames within a folder.
#include "crypto/fileops/FileCopy.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/containers/Array.h"
#include "core/text/TextConversion.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/TreeHash.h"
#include "crypto/keys/RandomPool.h"

namespace Velmorak {
namespace Encryption {

namespace {

const DWORD kCopyBlock = 0xFFFF;
const int kUniqueNameTries = 200;
const size_t kUniqueNameBytes = 6;   // twelve hexadecimal digits

double CopyPosition(uint64_t copied, uint64_t size)
{
    if (!size)
        return 0.0;
    if (copied >= size)
        return 100.0;
    double done = double(copied), total = double(size);
    if (done > 10000 || total > 10000) {
        done *= 0.01;
        total *= 0.01;
    }
    const double percent = done * 100 / total;
    return percent > 100 ? 100.0 : percent;
}

// The free space each drive answered within the thread's CopySpaceScope, less what the copies
// since have added there.
struct SpaceRecord {
    TStrW drive;
    double available;
};
struct SpaceCache {
    TArray<SpaceRecord> drives;
};
thread_local SpaceCache* t_space = nullptr;   // made by the outermost scope

bool AskAvailable(const TStrW& drive, double& available)
{
    return GetDeviceSpaceInfo(drive, nullptr, nullptr, &available, nullptr, nullptr) == RESULT_SUCCESS;
}

// RESULT_DEVICE_FREESPACE when the drive of the path is known and has less room than size.
// Within a CopySpaceScope the room is counted down from one answer per drive, which is asked
// again only when it seems too small; the size is counted as used when it fits.
int CheckFreeSpace(const wchar_t* path, uint64_t size)
{
    const TStrW drive = GetPathDrive(path);
    if (drive.IsEmpty())
        return RESULT_SUCCESS;   // a network path: nothing to ask
    double available = 0;
    if (!t_space)
        return !AskAvailable(drive, available) || double(size) <= available ? RESULT_SUCCESS
                                                                            : RESULT_DEVICE_FREESPACE;
    SpaceRecord* record = nullptr;
    for (int i = 0; i < t_space->drives.GetCount() && !record; ++i)
        if (CompareNoCase(t_space->drives[i].drive, drive) == 0)
            record = &t_space->drives[i];
    if (!record || double(size) > record->available) {
        // asked for the first time, or the counted room is too small: the drive's own answer
        if (!AskAvailable(drive, available))
            return RESULT_SUCCESS;
        if (!record) {
            t_space->drives.Add(SpaceRecord{drive, available});
            record = &t_space->drives[t_space->drives.GetCount() - 1];
        }
        record->available = available;
        if (double(size) > available)
            return RESULT_DEVICE_FREESPACE;
    }
    record->available -= double(size);
    return RESULT_SUCCESS;
}

// Copies the open source into the open target; RESULT_USER_CANCELED when the sink says so.
int CopyBytes(CFile& from, CFile& to, uint64_t size, ProgressScope& scope)
{
    CWipedBuffer<uint8_t> buffer(kCopyBlock);   // the bytes may be anybody's secrets
    if (!buffer.Get())
        return RESULT_MEMORY_LOW;
    uint64_t copied = 0;
    for (;;) {
        DWORD got = 0;
        if (!from.Read(buffer.Get(), kCopyBlock, &got, nullptr))
            return RESULT_FILE_COPY_ERROR;
        if (!got) {
            if (!copied)
                (void)scope.SetPosition(0.0); // an empty file still reports once; nothing to stop
            return RESULT_SUCCESS;
        }
        DWORD written = 0;
        if (!to.Write(buffer.Get(), got, &written, nullptr) || written != got)
            return RESULT_FILE_COPY_ERROR;
        copied += got;
        if (scope.SetPosition(CopyPosition(copied, size)) == RESULT_USER_CANCELED)
            return RESULT_USER_CANCELED;
    }
}

// Copies the bytes; with the source's information record (null: a plain copy) a complete copy
// gets the source's times through the handle that wrote it (a courtesy: a time the system
// refuses fails nothing).
int CopyBytesAndTimes(CFile& from, CFile& to, uint64_t size, ProgressScope& scope, CVariantContainer* properties)
{
    const int result = CopyBytes(from, to, size, scope);
    if (result == RESULT_SUCCESS && properties)
        (void)SetRecordedTimes(to.Handle(), *properties); // best effort: the content is copied; the times are a courtesy
    return result;
}

// Writes the open source into a file made anew at path (CREATE_NEW: never one that someone
// else made meanwhile). false when the file could not be made, with the system's reason in
// error; otherwise result holds the copy's code, and a partial copy is removed again.
bool CopyIntoNewFile(CFile& from, const TStrW& path, uint64_t size, ProgressScope& scope, CVariantContainer* properties,
                     int& result, DWORD& error)
{
    CFile to;
    if (!to.Open(path, FILE_OPEN_WRITE | FILE_OPEN_CREATE_NEW)) {
        error = to.LastOSError();
        return false;
    }
    result = CopyBytesAndTimes(from, to, size, scope, properties);
    if (!to.Close() && result == RESULT_SUCCESS)
        result = RESULT_FILE_COPY_ERROR;
    if (result != RESULT_SUCCESS)
        (void)DeleteFileObject(path); // a partial copy is nobody's file
    return true;
}

// Writes the source into a new file of the target's folder; that file's path, or empty.
int CopyToSibling(CFile& from, const TStrW& folder, uint64_t size, ProgressScope& scope, CVariantContainer* properties,
                  TStrW& sibling)
{
    sibling = CreateTempFileName(folder);
    if (sibling.IsEmpty())
        return RESULT_FILE_OPEN_ERROR;
    CFile to;
    int result = RESULT_FILE_OPEN_ERROR;
    if (to.Open(sibling, FILE_OPEN_WRITE | FILE_OPEN_CREATE_ALWAYS)) {
        result = CopyBytesAndTimes(from, to, size, scope, properties);
        if (!to.Close() && result == RESULT_SUCCESS)
            result = RESULT_FILE_COPY_ERROR;
    }
    if (result != RESULT_SUCCESS) {
        (void)DeleteFileObject(sibling); // a partial copy is nobody's file
        sibling.Empty();
    }
    return result;
}

struct TreeCopy {
    const wchar_t* target;
    int move;
    int overwrite;
    ICBFX* sink;
    uint32_t entries;
    uint32_t done;
};

// Folders are made in the target too, so an empty folder survives a move.
int CopyEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
              uintptr_t user)
{
    TreeCopy& copy = *reinterpret_cast<TreeCopy*>(user);
    (void)NotifyCBFX(copy.sink, CBFX_POSITION, double(++copy.done)); // progress only
    const TStrW target = TStrW(copy.target) + relative + name;
    if (isFolder)
        return CreateDirectoryTree(target);
    return CopyFileWithProgress(nullptr, TStrW(root) + relative + name, target, copy.move, copy.overwrite, 0);
}

} // namespace

CopySpaceScope::CopySpaceScope() : m_outermost(!t_space)
{
    if (m_outermost)
        t_space = new SpaceCache;
}

CopySpaceScope::~CopySpaceScope()
{
    if (m_outermost) {
        delete t_space;
        t_space = nullptr;
    }
}

int CopyFileWithProgress(ICBFX* sink, const wchar_t* source, const wchar_t* target, int deleteSource, int overwrite,
                         int copyProperties)
{
    ProgressScope scope(sink);
    // one question for the source's kind and size; the target is asked about only when a file
    // cannot be made under its name (a question about a name nothing has costs Wine a search of
    // the whole folder, as much as making the file)
    WIN32_FILE_ATTRIBUTE_DATA sourceData;
    if (!GetEntryData(source, sourceData) || (sourceData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_FILE_NOTFOUND;
    // the name is added before the overwrite check, which must see the file really written
    TStrW to(target);
    if (IsFolderPath(to))
        to += GetFileNameComponent(source);
    CVariantContainer properties;
    if (copyProperties)
        RecordFileObjectInfo(sourceData, properties);
    CVariantContainer* look = copyProperties ? &properties : nullptr;
    const uint64_t size = (uint64_t(sourceData.nFileSizeHigh) << 32) | sourceData.nFileSizeLow;
    const TStrW folder = GetFileObjectPathComponent(to);
    int result = CheckFreeSpace(folder.IsEmpty() ? source : folder.GetBuffer(), size);
    if (result != RESULT_SUCCESS)
        return result;
    CFile from;
    if (!from.Open(source, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return RESULT_FILE_OPEN_ERROR;
    // Where no file has the name, the copy is written under it at once: nothing is replaced, and
    // a failed copy is removed again, so a temporary name and its rename would only cost time.
    // A missing folder is made when the system says so.
    DWORD error = 0;
    bool made = CopyIntoNewFile(from, to, size, scope, look, result, error);
    if (!made && error == ERROR_PATH_NOT_FOUND && !folder.IsEmpty()) {
        if ((result = CreateDirectoryTree(folder)) != RESULT_SUCCESS)
            return result;
        made = CopyIntoNewFile(from, to, size, scope, look, result, error);
    }
    if (!made) {
        // something has the name: a file is replaced only with overwrite and never when it is
        // read-only (some systems would let the rename do it); a folder makes the rename fail
        WIN32_FILE_ATTRIBUTE_DATA targetData;
        if (GetEntryData(to, targetData) && !(targetData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (!overwrite)
                return RESULT_FILE_COPY_ERROR;
            if (targetData.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                return RESULT_FILE_OPEN_ERROR;
        }
        TStrW sibling;
        if ((result = CopyToSibling(from, folder, size, scope, look, sibling)) != RESULT_SUCCESS)
            return result;
        // the rename within one folder swaps the complete copy in at once
        if (!MoveFileExW(MakeBackslashPath(sibling), MakeBackslashPath(to), MOVEFILE_REPLACE_EXISTING)) {
            (void)DeleteFileObject(sibling); // best effort: the copy under the sibling name is only a leftover
            return RESULT_FILE_OPEN_ERROR;
        }
    } else if (result != RESULT_SUCCESS) {
        return result;
    }
    from.Close();
    if (deleteSource && (result = DeleteFileObject(source)) != RESULT_SUCCESS)
        return result;
    if (copyProperties)
        (void)SetRecordedAttributes(to, properties); // the bytes are in place; attributes are a courtesy
    return RESULT_SUCCESS;
}

int CopyFolderTree(const wchar_t* source, const wchar_t* target, int move, int overwrite, uint32_t walkOption,
                   ICBFX* sink)
{
    if (!IsDirectory(source))
        return RESULT_DIRECTORY_NOTFOUND;
    if (!overwrite && IsDirectory(target))
        return RESULT_DIRECTORY_EXISTS;
    ProgressScope scope(sink);
    CopySpaceScope space;   // one free-space question per drive for the whole tree
    TreeCopy copy{target, move, overwrite, sink, 0, 0};
    int result;
    {
        ProgressStep step(sink, 10.0);
        result = CountTreeEntries(source, WALK_SPECIAL_FOLDERS, copy.entries);
    }
    if (result != RESULT_SUCCESS)
        return result;
    (void)scope.SetPosition(10.0); // an abort is seen at the first file the walk reports
    {
        ProgressStep step(sink, 90.0);
        (void)NotifyCBFX(sink, CBFX_BEGIN_RANGE, double(copy.entries)); // progress only
        // a copy holds every folder, also one named like a recycle bin, as the count above does
        result = EnumerateFilesRecursive(source, L"", CopyEntry, 0, 0,
                                         (walkOption & WALK_CONTINUE_ON_ERROR) | WALK_SPECIAL_FOLDERS,
                                         reinterpret_cast<uintptr_t>(&copy));
        if (result == RESULT_SUCCESS)
            // the copy's result is what counts; the progress answers come too late to stop it
            (void)NotifyCBFX(sink, CBFX_POSITION, double(copy.entries));
        (void)NotifyCBFX(sink, CBFX_END_RANGE, 0.0);
    }
    (void)scope.SetPosition(100.0); // the range reports are done; the copy's result is what counts
    if (move && result == RESULT_SUCCESS)
        result = RemoveFolderTree(source);
    return result;
}

TStrW MakeUniqueFileName(const wchar_t* folder, const wchar_t* prefix)
{
    TStrW base = (folder && *folder && IsDirectory(MakeSlashDirectoryPath(folder))) ? MakeSlashDirectoryPath(folder)
                                                                                   : GetTempDir();
    for (int i = 0; i < kUniqueNameTries; ++i) {
        // Drawn from the module's pool, never from the clock: every process and every call of
        // the same second gets names of its own, and nobody can tell the next one beforehand.
        uint8_t bytes[kUniqueNameBytes];
        if (!RandomPool::Module().Fill(bytes, sizeof(bytes), nullptr, 0))
            break;   // nothing unpredictable to name a folder with
        TStrW number;
        number.Format(L"%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
        TStrW candidate = base + prefix + number + L"/";
        if (IsFile(RemoveTrailingSlash(candidate)) || IsDirectory(candidate))
            continue;
        // made here or not at all: a folder that appeared meanwhile belongs to someone else
        if (CreateDirectoryW(MakeBackslashPath(candidate), nullptr))
            return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return TStrW();
}

int RenameFileInFolder(const wchar_t* path, const wchar_t* newName)
{
    if (!IsFile(path))
        return RESULT_FILE_NOTFOUND;
    const TStrW renamed = GetFileObjectPathComponent(path) + newName;
    if (IsFile(renamed) || IsDirectory(MakeSlashDirectoryPath(renamed)))
        return RESULT_FILE_RENAME_ERROR;
    return MoveFileW(MakeBackslashPath(path), MakeBackslashPath(renamed)) ? RESULT_SUCCESS : RESULT_FILE_RENAME_ERROR;
}

int RemoveFolderTree(const wchar_t* folder)
{
    return DeleteDirectoryTree(folder);
}

} // namespace Encryption
} // namespace Velmorak
