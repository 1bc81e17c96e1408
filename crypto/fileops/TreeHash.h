// Digests of whole folder trees and their sizes, with progress.
#pragma once
#include "core/files/FileObject.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CVariant;
class ICBFX;

namespace Encryption {

class CHash;
struct CHashContext;

// One digest over every entry of a folder tree (folders named like recycle bins included: they
// may be the user's own). Each entry gives a record:
//
//   size   content
//   1      kind: 0 a file, 1 a folder
//   4      n: byte length of the relative path (u32 little-endian)  } only with includeNames
//   n      the relative path, UTF-8 ('/' form; a folder ends with '/') }
//   8      file size (u64 little-endian)                              } files only
//   d      the digest of the file's bytes (same algorithm)            }
//
// and the tree's digest is the digest of the records in the order of their relative paths
// (UTF-8, byte by byte). Every folder that holds an entry counts as an entry itself. So adding
// an empty file or folder, moving a file to another folder and moving bytes from one file to
// the next all change the digest, and the digest does not depend on the order in which the
// entries come: a walk over the folder gives the same digest as a transfer that packs or unpacks
// the same tree (CTreeDigest below). The digest is only compared in memory (never stored), so
// its layout may change between versions.
//
// Results: 0, RESULT_DIRECTORY_NOTFOUND for a path that is no existing folder,
// RESULT_FILE_OPEN_ERROR for a file that cannot be read, RESULT_NOT_SUPPORTED for an entry that
// is neither file nor folder, RESULT_MEMORY_LOW, or the sink's answer. digest: 20 bytes for
// "1.3.14.3.2.26", 32 for "2.16.840.1.101.3.4.2.1" (what it holds after a failure is not
// meaningful).
[[nodiscard]] int HashFolder(const wchar_t* folder, int includeNames, ICBFX* sink, const wchar_t* identifier,
                             CVariant& digest);
// The same into the hash object's digest.
[[nodiscard]] int HashFolderTree(CHash& hash, const wchar_t* folder, int includeNames, ICBFX* sink);
// Feeds one file's bytes to a running digest, in 12,000-byte blocks, reporting the position.
[[nodiscard]] int HashFile(const CHash& hash, const wchar_t* path, CHashContext& context, ICBFX* sink);

// The tree digest above made from entries told in any order: by the walk of HashFolderTree, or
// as the observer of a stream of file objects that packs or unpacks every file of the tree
// anyway. Telling a path again replaces its earlier record.
class CTreeDigest : public IFileObjectObserver {
public:
    CTreeDigest(const wchar_t* identifier, int includeNames);
    ~CTreeDigest();
    CTreeDigest(const CTreeDigest&) = delete;
    CTreeDigest& operator=(const CTreeDigest&) = delete;

    void OnFolder(const wchar_t* relativeFolder) override;
    void OnFileBegin(const wchar_t* relativePath) override;
    void OnFileBytes(const void* bytes, uint32_t length) override;
    void OnFileEnd() override;

    // The tree's digest into the hash object (and digest, when given); RESULT_MEMORY_LOW when a
    // record could not be kept.
    [[nodiscard]] int Finish(CHash& hash);

private:
    struct Records;
    void Keep(const TStrW& path, uint8_t kind, uint64_t size, const uint8_t* digest);

    CHash* m_hash;
    CHashContext* m_file;   // the digest of the file being told
    TStrW m_filePath;
    uint64_t m_fileSize;
    int m_includeNames;
    Records* m_records;
    bool m_failed;
};

// Total bytes of the files below a folder; 0 for a path that is no folder. Cannot be cancelled.
uint64_t GetTreeSize(ICBFX* sink, const wchar_t* folder);
// The same with every file rounded up to whole clusters of its drive (low 32 bits).
uint32_t GetTreeAllocatedSize(ICBFX* sink, const wchar_t* folder);
// Counts the entries a walk with these options reports; the walk's result.
[[nodiscard]] int CountTreeEntries(const wchar_t* folder, uint32_t options, uint32_t& count);

} // namespace Encryption
} // namespace Velmorak
