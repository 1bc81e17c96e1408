// The secure deletion the encrypted-file code needs, and its first engine.
#include "crypto/fileops/Shredder.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/TreeHash.h"
#include <vector>

namespace Velmorak {

namespace {

const DWORD kOverwriteBlock = 0x10000;

COverwriteOnceShredder g_overwriteOnce;
IShredder* g_shredder = nullptr;

// Zeros over the whole length, written through to the disk before the name goes.
int OverwriteFile(const wchar_t* path, ICBFX* sink)
{
    const uint64_t size = GetFileSizeByPath(path);
    CFile file;
    if (!file.Open(path, FILE_OPEN_WRITE | FILE_OPEN_OPEN_EXISTING))
        return RESULT_FILE_OPEN_ERROR;
    std::vector<uint8_t> zeros(kOverwriteBlock);
    uint64_t done = 0;
    while (done < size) {
        const DWORD chunk = size - done < kOverwriteBlock ? DWORD(size - done) : kOverwriteBlock;
        DWORD written = 0;
        if (!file.Write(zeros.data(), chunk, &written, nullptr) || written != chunk)
            return RESULT_FILE_WRITE_ERROR;
        done += chunk;
        (void)NotifyCBFX(sink, CBFX_POSITION, double(done * 100 / size)); // progress only
    }
    if (!FlushFileBuffers(file.Handle()))
        return RESULT_FILE_WRITE_ERROR;
    return file.Close() ? RESULT_SUCCESS : RESULT_FILE_WRITE_ERROR;
}

struct FolderShred {
    IShredder* engine;
    ICBFX* sink;
    int countOnly;
    uint32_t entries;
};

// Folders arrive after their content, so each is empty when it is removed.
int ShredEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
               uintptr_t, uintptr_t user)
{
    FolderShred& shred = *reinterpret_cast<FolderShred*>(user);
    const TStrW path = TStrW(root) + relative + name;
    if (isFolder) {
        (void)SetFolderObjectInfo(path, nullptr); // a read-only folder could not be removed
        return RemoveDirectoryW(MakeBackslashPath(RemoveTrailingSlash(path))) ? RESULT_SUCCESS
                                                                               : RESULT_DIRECTORY_DELETE_ERROR;
    }
    return shred.engine->ShredFile(path, shred.sink);
}

} // namespace

int COverwriteOnceShredder::ShredFile(const wchar_t* path, ICBFX* sink)
{
    ProgressScope scope(sink);
    if (!IsFile(path))
        return RESULT_SUCCESS;
    // read-only, hidden and system would refuse the overwrite
    if (SetFileObjectInfo(path, nullptr) != RESULT_SUCCESS)
        return RESULT_FILE_ACCESSDENIED;
    const int result = OverwriteFile(path, sink);
    if (result != RESULT_SUCCESS)
        return result;
    return DeleteFileObject(path);
}

int COverwriteOnceShredder::ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t, int countOnly)
{
    if (!IsDirectory(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    ProgressScope scope(sink);
    FolderShred shred{this, sink, countOnly, 0};
    int result;
    {
        ProgressStep step(sink, 10.0);
        result = Encryption::CountTreeEntries(folder, WALK_SPECIAL_FOLDERS, shred.entries);
    }
    if (result != RESULT_SUCCESS || countOnly)
        return result;
    {
        // An entry that cannot be shredded must not keep the ones after it in clear: the walk
        // goes on and its first failure is the result. A folder that keeps such an entry cannot
        // be removed; that failure comes later, so the entry's own is the one reported.
        ProgressStep step(sink, 90.0);
        result = EnumerateFilesRecursive(folder, L"", ShredEntry, 0, 0,
                                         WALK_FOLDERS_AFTER_CONTENT | WALK_SPECIAL_FOLDERS | WALK_CONTINUE_ON_ERROR,
                                         reinterpret_cast<uintptr_t>(&shred));
    }
    if (result == RESULT_USER_CANCELED)
        return result;
    (void)SetFolderObjectInfo(folder, nullptr);
    if (!RemoveDirectoryW(MakeBackslashPath(RemoveTrailingSlash(folder))) && result == RESULT_SUCCESS)
        result = RESULT_DIRECTORY_DELETE_ERROR;
    (void)scope.SetPosition(100.0);
    return result;
}

IShredder& GetShredder()
{
    return g_shredder ? *g_shredder : g_overwriteOnce;
}

void SetShredder(IShredder* shredder)
{
    g_shredder = shredder;
}

int ShredFileWithProgress(const wchar_t* path, int, ICBFX* sink)
{
    return GetShredder().ShredFile(path, sink);
}

int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly)
{
    return GetShredder().ShredFolderTree(sink, folder, wipeMode, countOnly);
}

} // namespace Velmorak
