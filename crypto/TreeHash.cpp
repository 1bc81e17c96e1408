// Digests of whole folder trees and their sizes, with progress.
#include "crypto/TreeHash.h"
#include "core/DirectoryWalk.h"
#include "core/Drive.h"
#include "core/FileQuery.h"
#include "core/Path.h"
#include "core/Result.h"
#include "core/TextConversion.h"
#include "core/Variant.h"
#include "crypto/ByteOrder.h"
#include "crypto/Hash.h"
#include "crypto/ProgressScope.h"
#include "core/Wipe.h"
#include <cstdio>

namespace Velmorak {
namespace Encryption {

namespace {

const size_t kHashBlockBytes = 12000;

// What the walk of HashFolderTree hands its per-entry step.
struct TreeHashWalk {
    const CHash* hash;
    CHashContext* context;
    ICBFX* sink;
    int includeNames;
    uint32_t total;   // low 32 bits of the tree's size
    uint32_t done;    // low 32 bits of the bytes hashed so far
};

// The share of the tree hashed so far, in percent, in the 32-bit arithmetic of the reports.
double TreePosition(uint32_t done, uint32_t total)
{
    return double((done / 100) * 100 / (total / 100 + 1));
}

void FeedEntryHeader(TreeHashWalk& walk, uint8_t kind, const TStrW& relativePath)
{
    walk.hash->Update(*walk.context, &kind, 1);
    if (!walk.includeNames)
        return;
    TStrA utf8 = ToUTF8(relativePath);
    uint8_t length[4];
    StoreLE32(length, uint32_t(utf8.GetLength()));
    walk.hash->Update(*walk.context, length, sizeof(length));
    walk.hash->Update(*walk.context, utf8.GetBuffer(), size_t(utf8.GetLength()));
}

int HashEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
              uintptr_t, uintptr_t user)
{
    TreeHashWalk& walk = *reinterpret_cast<TreeHashWalk*>(user);
    if (isFolder == 1) {
        FeedEntryHeader(walk, 1, TStrW(relative));
        return RESULT_SUCCESS;
    }
    if (isFolder != 0)
        return RESULT_NOT_SUPPORTED;
    const TStrW relativePath = TStrW(relative) + name;
    const TStrW path = TStrW(root) + relativePath;
    const uint64_t size = GetFileSizeByPath(path);
    (void)NotifyCBFX(walk.sink, CBFX_POSITION, TreePosition(walk.done, walk.total)); // progress only
    int result;
    {
        ProgressStep step(walk.sink, double(size * 100 / (uint64_t(walk.total) + 1)));
        FeedEntryHeader(walk, 0, relativePath);
        uint8_t sizeBytes[8];
        StoreLE32(sizeBytes, uint32_t(size));
        StoreLE32(sizeBytes + 4, uint32_t(size >> 32));
        walk.hash->Update(*walk.context, sizeBytes, sizeof(sizeBytes));
        result = HashFileBytes(*walk.hash, path, size, *walk.context, walk.sink);
    }
    walk.done += uint32_t(size);
    (void)NotifyCBFX(walk.sink, CBFX_POSITION, TreePosition(walk.done, walk.total));
    return result;
}

// The walks that add up sizes report position 0 after every file and ignore the answer.
struct SizeWalk {
    ICBFX* sink;
    uint64_t total;
    bool allocated;
};

int AddFileSize(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t user)
{
    SizeWalk& walk = *reinterpret_cast<SizeWalk*>(user);
    if (isFolder)
        return RESULT_SUCCESS;
    const TStrW path = TStrW(root) + relative + name;
    const uint64_t size = GetFileSizeByPath(path);
    walk.total += walk.allocated ? uint32_t(RoundUpToClusterSize(path, size)) : size;
    (void)NotifyCBFX(walk.sink, CBFX_POSITION, 0.0);
    return RESULT_SUCCESS;
}

int CountEntry(const wchar_t*, const wchar_t*, const wchar_t*, int, uintptr_t, uintptr_t, uintptr_t user)
{
    ++*reinterpret_cast<uint32_t*>(user);
    return RESULT_SUCCESS;
}

uint64_t WalkSizes(ICBFX* sink, const wchar_t* folder, uint32_t options, bool allocated)
{
    ProgressScope scope(sink);
    if (!IsDirectory(folder))
        return 0;
    SizeWalk walk{sink, 0, allocated};
    if (EnumerateFilesRecursive(folder, L"", AddFileSize, 0, 0, options, reinterpret_cast<uintptr_t>(&walk)) ==
        RESULT_SUCCESS)
        (void)scope.SetPosition(100.0);
    return walk.total;
}

} // namespace

uint64_t GetTreeSize(ICBFX* sink, const wchar_t* folder)
{
    return WalkSizes(sink, folder, WALK_NO_FOLDERS, false);
}

uint32_t GetTreeAllocatedSize(ICBFX* sink, const wchar_t* folder)
{
    return uint32_t(WalkSizes(sink, folder, WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS, true));
}

int CountTreeEntries(const wchar_t* folder, uint32_t options, uint32_t& count)
{
    count = 0;
    return EnumerateFilesRecursive(folder, L"", CountEntry, 0, 0, options, reinterpret_cast<uintptr_t>(&count));
}

int HashFile(const CHash& hash, const wchar_t* path, CHashContext& context, ICBFX* sink)
{
    return HashFileBytes(hash, path, GetFileSizeByPath(path), context, sink);
}

int HashFileBytes(const CHash& hash, const wchar_t* path, uint64_t size, CHashContext& context, ICBFX* sink)
{
    ProgressScope scope(sink);
    FILE* file = _wfopen(MakeBackslashPath(path).GetBuffer(), L"rb");
    if (!file)
        return RESULT_FILE_OPEN_ERROR;
    uint8_t block[kHashBlockBytes];
    uint64_t done = 0;
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0) {
        hash.Update(context, block, got);
        done += got;
        (void)scope.SetPosition(double(done * 100 / (size + 1)));
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    WipeMemory(block, sizeof(block));
    return failed ? RESULT_FILE_OPEN_ERROR : RESULT_SUCCESS;
}

int HashFolderTree(CHash& hash, const wchar_t* folder, int includeNames, ICBFX* sink)
{
    ProgressScope scope(sink);
    if (!IsDirectory(folder))
        return RESULT_DIRECTORY_NOTFOUND;
    CHashContext context;
    hash.Begin(context);
    TreeHashWalk walk{&hash, &context, sink, includeNames, 0, 0};
    if (sink) {
        // a walk of its own, for the percentages only
        ProgressStep step(sink, 10.0);
        walk.total = uint32_t(GetTreeSize(sink, folder));
    }
    (void)scope.SetPosition(10.0);
    int result;
    {
        ProgressStep step(sink, 90.0);
        ProgressScope inner(sink);
        // a folder named like a recycle bin is part of the user's tree: a change in it counts
        result = EnumerateFilesRecursive(folder, L"", HashEntry, 0, 0, WALK_SPECIAL_FOLDERS,
                                         reinterpret_cast<uintptr_t>(&walk));
    }
    (void)scope.SetPosition(100.0);
    hash.Finish(context);
    return result;
}

int HashFolder(const wchar_t* folder, int includeNames, ICBFX* sink, const wchar_t* identifier, CVariant& digest)
{
    CHash hash{TStrW(identifier)};
    const int result = HashFolderTree(hash, folder, includeNames, sink);
    digest = hash.GetDigest();
    return result;
}

} // namespace Encryption
} // namespace Velmorak
