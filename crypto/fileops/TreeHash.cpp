// Digests of whole folder trees and their sizes, with progress.
#include "crypto/fileops/TreeHash.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include "core/variants/Variant.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/hashes/Hash.h"
#include "crypto/base/ProgressScope.h"
#include "core/base/Wipe.h"
#include <cstdio>
#include <exception>
#include <map>
#include <new>
#include <string>

namespace Velmorak {
namespace Encryption {

namespace {

const size_t kHashBlockBytes = 12000;

// What the walk of HashFolderTree hands its per-entry step.
struct TreeHashWalk {
    CTreeDigest* digest;
    ICBFX* sink;
    uint32_t total;   // low 32 bits of the tree's size (0 without a sink: no percentages)
    uint32_t done;    // low 32 bits of the bytes hashed so far
};

// The share of the tree hashed so far, in percent, in the 32-bit arithmetic of the reports.
double TreePosition(uint32_t done, uint32_t total)
{
    return double((done / 100) * 100 / (total / 100 + 1));
}

// Tells the digest one file's bytes, read in 12,000-byte blocks, reporting the position.
int FeedFile(CTreeDigest& digest, const wchar_t* path, uint64_t size, ICBFX* sink)
{
    ProgressScope scope(sink);
    FILE* file = _wfopen(MakeBackslashPath(path).GetBuffer(), L"rb");
    if (!file)
        return RESULT_FILE_OPEN_ERROR;
    uint8_t block[kHashBlockBytes];
    uint64_t done = 0;
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0) {
        digest.OnFileBytes(block, uint32_t(got));
        done += got;
        (void)scope.SetPosition(double(done * 100 / (size + 1))); // the digest of a file runs to its end; an abort is seen between files
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    WipeMemory(block, sizeof(block));
    return failed ? RESULT_FILE_OPEN_ERROR : RESULT_SUCCESS;
}

int HashEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
              uintptr_t, uintptr_t user)
{
    TreeHashWalk& walk = *reinterpret_cast<TreeHashWalk*>(user);
    if (isFolder == 1) {
        walk.digest->OnFolder(relative);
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
        walk.digest->OnFileBegin(relativePath);
        result = FeedFile(*walk.digest, path, size, walk.sink);
        walk.digest->OnFileEnd();
    }
    walk.done += uint32_t(size);
    (void)NotifyCBFX(walk.sink, CBFX_POSITION, TreePosition(walk.done, walk.total)); // an abort is seen at the next file the walk reports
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
    (void)NotifyCBFX(walk.sink, CBFX_POSITION, 0.0); // the walk only sums sizes; an abort is seen while hashing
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
        (void)scope.SetPosition(100.0); // the last report; the hash is complete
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
    ProgressScope scope(sink);
    const uint64_t size = GetFileSizeByPath(path);
    FILE* file = _wfopen(MakeBackslashPath(path).GetBuffer(), L"rb");
    if (!file)
        return RESULT_FILE_OPEN_ERROR;
    uint8_t block[kHashBlockBytes];
    uint64_t done = 0;
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0) {
        hash.Update(context, block, got);
        done += got;
        (void)scope.SetPosition(double(done * 100 / (size + 1))); // the hash of a file runs to its end; an abort is seen between files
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
    CTreeDigest digest(hash.GetIdentifier(), includeNames);
    TreeHashWalk walk{&digest, sink, 0, 0};
    if (sink) {
        // a walk of its own, for the percentages only
        ProgressStep step(sink, 10.0);
        walk.total = uint32_t(GetTreeSize(sink, folder));
    }
    (void)scope.SetPosition(10.0); // an abort is seen at the first file the walk reports
    int result;
    {
        // a folder named like a recycle bin is part of the user's tree: a change in it counts
        ProgressStep step(sink, 90.0);
        ProgressScope inner(sink);
        result = EnumerateFilesRecursive(folder, L"", HashEntry, 0, 0, WALK_SPECIAL_FOLDERS,
                                         reinterpret_cast<uintptr_t>(&walk));
    }
    (void)scope.SetPosition(100.0); // the last report; the hash is complete
    const int finished = digest.Finish(hash);
    return result ? result : finished;
}

int HashFolder(const wchar_t* folder, int includeNames, ICBFX* sink, const wchar_t* identifier, CVariant& digest)
{
    CHash hash{TStrW(identifier)};
    const int result = HashFolderTree(hash, folder, includeNames, sink);
    digest = hash.GetDigest();
    return result;
}

// The records in the order of their relative paths (UTF-8): the map keeps them sorted.
struct CTreeDigest::Records {
    std::map<std::string, std::string> byPath;
};

CTreeDigest::CTreeDigest(const wchar_t* identifier, int includeNames)
    : m_hash(new (std::nothrow) CHash(TStrW(identifier))), m_file(new (std::nothrow) CHashContext), m_fileSize(0),
      m_includeNames(includeNames), m_records(new (std::nothrow) Records), m_failed(false)
{
    if (!m_hash || !m_file || !m_records)
        m_failed = true;
}

CTreeDigest::~CTreeDigest()
{
    delete m_records;
    if (m_file)
        WipeMemory(m_file, sizeof(*m_file));
    delete m_file;
    delete m_hash;
}

void CTreeDigest::Keep(const TStrW& path, uint8_t kind, uint64_t size, const uint8_t* digest)
{
    if (m_failed)
        return;
    try {
        const TStrA utf8 = ToUTF8(path);
        const std::string key(utf8.GetBuffer(), size_t(utf8.GetLength()));
        std::string record(1, char(kind));
        if (m_includeNames) {
            uint8_t length[4];
            StoreLE32(length, uint32_t(key.size()));
            record.append(reinterpret_cast<const char*>(length), 4);
            record += key;
        }
        if (kind == 0) {
            uint8_t sizeBytes[8];
            StoreLE32(sizeBytes, uint32_t(size));
            StoreLE32(sizeBytes + 4, uint32_t(size >> 32));
            record.append(reinterpret_cast<const char*>(sizeBytes), 8);
            record.append(reinterpret_cast<const char*>(digest), m_hash->GetDigestLength());
        }
        m_records->byPath[key] = record;
        // the folders that hold the entry are entries too, as a walk reports them
        for (size_t slash = key.find('/'); slash != std::string::npos && slash + 1 < key.size();
             slash = key.find('/', slash + 1)) {
            const std::string folder = key.substr(0, slash + 1);
            if (m_records->byPath.count(folder))
                continue;
            std::string folderRecord(1, char(1));
            if (m_includeNames) {
                uint8_t length[4];
                StoreLE32(length, uint32_t(folder.size()));
                folderRecord.append(reinterpret_cast<const char*>(length), 4);
                folderRecord += folder;
            }
            m_records->byPath[folder] = folderRecord;
        }
    } catch (const std::exception&) {
        m_failed = true; // Finish reports it
    }
}

void CTreeDigest::OnFolder(const wchar_t* relativeFolder)
{
    Keep(MakeSlashDirectoryPath(relativeFolder), 1, 0, nullptr);
}

void CTreeDigest::OnFileBegin(const wchar_t* relativePath)
{
    m_filePath = relativePath;
    m_fileSize = 0;
    if (!m_failed)
        m_hash->Begin(*m_file);
}

void CTreeDigest::OnFileBytes(const void* bytes, uint32_t length)
{
    m_fileSize += length;
    if (!m_failed)
        m_hash->Update(*m_file, bytes, length);
}

void CTreeDigest::OnFileEnd()
{
    if (m_failed)
        return;
    m_hash->Finish(*m_file);
    Keep(m_filePath, 0, m_fileSize, m_hash->GetDigestBytes());
}

int CTreeDigest::Finish(CHash& hash)
{
    CHashContext context;
    hash.Begin(context);
    if (!m_failed)
        for (const auto& entry : m_records->byPath)
            hash.Update(context, entry.second.data(), entry.second.size());
    hash.Finish(context);
    WipeMemory(&context, sizeof(context));
    return m_failed ? RESULT_MEMORY_LOW : RESULT_SUCCESS;
}

} // namespace Encryption
} // namespace Velmorak
