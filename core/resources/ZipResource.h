// CZipResources::CZipResource: one resource archive, read from its file or its shared block.
#pragma once
#include "core/base/Reference.h"
#include "core/resources/SharedArchiveBlock.h"
#include "core/resources/ZipResources.h"
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmorak {

// The end of an archive file as read at an earlier lookup: the central directory and the end
// record with the 64 KB before them that the zip reader searches (all of a small archive), and
// the size and time of the file it came from.
struct CArchiveTail {
    uint64_t fileSize = 0;
    uint64_t writeTime = 0;
    uint64_t start = 0;
    std::unique_ptr<unsigned char[]> bytes;
};

class CZipResources::CZipResource : public TReferenceImpl<IReference> {
public:
    explicit CZipResource(const wchar_t* path);
    ~CZipResource() override;

    // The entry's inflated bytes in a movable global block; null when the archive cannot be
    // opened, has no such entry (names ignore case) or memory ran out.
    HGLOBAL Load(const wchar_t* entry);
    // A temporary file holding the entry, extracted once and reused while the file exists.
    TStrW GetTempFile(const wchar_t* entry);
    void ListEntries(TArray<TStrW>& names);

    // Reads from the block of the name published by another process. See CSharedArchiveBlock.
    [[nodiscard]] int AttachSharedBlock(const wchar_t* name);
    // Publishes the archive file under the name unless a block exists there already; the file
    // stays the source this archive reads from.
    [[nodiscard]] int PublishSharedBlock(const wchar_t* name);
    bool HasSharedBlock() const { return m_shared.IsOpen(); }
    const TStrW& GetPath() const { return m_path; }

private:
    struct CTempEntry {
        TStrW entry;
        TStrW file;
    };
    // The source to open: the file when it exists, else the shared block.
    bool UseFile() const;
    // Opens the file (through its tail) or the shared block into the zip reader's state.
    bool Open(void* unzip);

    TStrW m_path;
    std::mutex m_tailLock;      // lookups may come from more than one thread
    std::shared_ptr<const CArchiveTail> m_tail;
    TArray<CTempEntry> m_tempFiles;
    CSharedArchiveBlock m_shared;
};

} // namespace Velmorak
