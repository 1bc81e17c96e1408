// CFavoritesStore: the encrypted favourites store without a window: its file, the password's
// description in the file, its records and one save that replaces the file whole or not at all.
#pragma once
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Velmorak {
class CVariant;
namespace PrivateFavorites {

class CPrivateFavoritesDatabase;

// A store record as the tree places it: folder or favourite, its folder path and its label.
struct CStoreRecordKey {
    bool folder = false;
    std::wstring path;
    std::wstring name;
    bool operator<(const CStoreRecordKey& other) const
    {
        return std::tie(folder, path, name) < std::tie(other.folder, other.path, other.name);
    }
};
// The records in the database's order, each with its URL (empty for a folder).
using CStoreRecords = std::vector<std::pair<CStoreRecordKey, std::wstring>>;

// The records of the database, in its order.
void ListRecords(CPrivateFavoritesDatabase& database, CStoreRecords& records);
// A database of the records, in their order.
void BuildDatabase(const CStoreRecords& records, CPrivateFavoritesDatabase& database);
// Three ways: what a panel last read (base), what it shows now (ours) and what the file holds
// now (theirs). A record the other writer added or changed comes in unless ours changed the same
// one; one it removed goes unless ours changed it. Everything else stays as ours has it. The
// result in record order.
CStoreRecords MergeRecords(const CStoreRecords& base, const CStoreRecords& ours, const CStoreRecords& theirs);

// The store file's bytes as one number: what was read or written last, to see whether another
// writer wrote since. Zero when it cannot be read.
uint64_t StoreFileDigest(const wchar_t* path);

// What writes a value encrypted to a path: SaveVariantEncrypted, or a test's failing writer.
using StoreWriter = int (*)(const CVariant& value, const wchar_t* path, const CPassword& password);

class CFavoritesStore {
public:
    explicit CFavoritesStore(StoreWriter writer = nullptr);

    void SetPath(const wchar_t* path);
    // '/' form; empty without a store.
    const TStrW& GetPath() const { return m_path; }
    bool Exists() const;

    // The password's identifier and kind from the file's header; a new identifier when the file
    // gives none.
    void DescribePassword(CPassword& password) const;
    // Reads the file with the password: 0; RESULT_FILE_NOTFOUND; RESULT_ENCRYPTION_PASSWORD or
    // RESULT_CHECKSUM_ERROR for a wrong password (IsWrongPassword); RESULT_FORMAT_INVALID; the
    // read's code. digest: the file's, taken before the read (a write in between shows later).
    [[nodiscard]] int Read(CPassword& password, CPrivateFavoritesDatabase& database, uint64_t& digest) const;
    static bool IsWrongPassword(int result);
    // Writes the database under the password, in one step: the file is replaced only by a
    // complete new one. 0, and the records become the base; otherwise the writer's code, and
    // the file and the base are as they were. A missing folder is made first.
    [[nodiscard]] int Save(CPrivateFavoritesDatabase& database, const CPassword& password);

    // What this store last read or wrote: the base of a merge.
    const CStoreRecords& GetBase() const { return m_base; }
    uint64_t GetDigest() const { return m_digest; }
    void SetBase(CStoreRecords records, uint64_t digest);
    void Forget();
    // Whether another writer wrote the file since this store read or wrote it.
    bool ChangedOnDisk() const;

private:
    StoreWriter m_writer;
    TStrW m_path;
    CStoreRecords m_base;
    uint64_t m_digest = 0;
};

} // namespace PrivateFavorites
} // namespace Velmorak
