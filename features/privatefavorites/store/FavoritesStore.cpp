// CFavoritesStore: the store file, its records and its save.
#include "features/privatefavorites/store/FavoritesStore.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/system/Guid.h"
#include "core/system/KernelHandle.h"
#include "crypto/format/EncryptedFile.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include <windows.h>
#include <map>

namespace Velmorak {
namespace PrivateFavorites {

namespace {

std::wstring Text(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

} // namespace

void ListRecords(CPrivateFavoritesDatabase& database, CStoreRecords& records)
{
    records.clear();
    CVariantContainer entries;
    database.GetEntries(entries);
    const int count = entries.GetCount();
    for (int i = 0; i < count; ++i) {
        CPrivateFavoriteEntry record;
        record.Copy(entries.GetAt(i));
        CStoreRecordKey key;
        key.folder = record.IsFolder();
        key.path = Text(record.GetFolder());
        key.name = Text(record.GetName());
        records.emplace_back(key, Text(record.GetUrl()));
    }
}

void BuildDatabase(const CStoreRecords& records, CPrivateFavoritesDatabase& database)
{
    database.Reset();
    CPrivateFavoritesDatabase::CTitles ids;
    for (const auto& each : records) {
        CPrivateFavoriteEntry record;
        if (each.first.folder)
            record.SetFolderRecord(each.first.name.c_str(), each.first.path.c_str());
        else
            record.SetFavoriteRecord(each.first.name.c_str(), each.first.path.c_str(), each.second.c_str());
        (void)database.AddEntry(record, ids); // a taken identifier is numbered, never refused
    }
}

CStoreRecords MergeRecords(const CStoreRecords& base, const CStoreRecords& ours, const CStoreRecords& theirs)
{
    const std::map<CStoreRecordKey, std::wstring> was(base.begin(), base.end());
    std::map<CStoreRecordKey, std::wstring> merged(ours.begin(), ours.end());
    const std::map<CStoreRecordKey, std::wstring> file(theirs.begin(), theirs.end());
    for (const auto& record : file) {
        const auto before = was.find(record.first);
        if (before != was.end() && before->second == record.second)
            continue; // not changed there
        const auto mine = merged.find(record.first);
        const bool changedHere = mine != merged.end() && (before == was.end() || mine->second != before->second);
        if (!changedHere)
            merged[record.first] = record.second;
    }
    for (const auto& record : was) {
        if (file.count(record.first))
            continue; // not removed there
        const auto mine = merged.find(record.first);
        if (mine != merged.end() && mine->second == record.second)
            merged.erase(mine);
    }
    return CStoreRecords(merged.begin(), merged.end());
}

// FNV-1a, 64 bits, over the bytes and the length.
uint64_t StoreFileDigest(const wchar_t* path)
{
    const CKernelHandle file(CreateFileW(MakeBackslashPath(path ? path : L""), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 0;
    uint64_t digest = 14695981039346656037ull, length = 0;
    unsigned char buffer[16384];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read) {
        for (DWORD i = 0; i < read; ++i)
            digest = (digest ^ buffer[i]) * 1099511628211ull;
        length += read;
    }
    for (int i = 0; i < 8; ++i)
        digest = (digest ^ ((length >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return digest ? digest : 1;
}

CFavoritesStore::CFavoritesStore(StoreWriter writer) : m_writer(writer ? writer : &SaveVariantEncrypted) {}

void CFavoritesStore::SetPath(const wchar_t* path)
{
    m_path = MakeSlashPath(path ? path : L"");
    Forget();
}

bool CFavoritesStore::Exists() const { return !m_path.IsEmpty() && IsFile(m_path); }

void CFavoritesStore::DescribePassword(CPassword& password) const
{
    if (Exists())
        (void)Encryption::QALT::ReadPasswordInfo(m_path, password); // a header without one: a new identifier
    if (password.GetID().IsEmpty())
        password.SetID(NewGuidString(false));
}

bool CFavoritesStore::IsWrongPassword(int result)
{
    return result == RESULT_ENCRYPTION_PASSWORD || result == RESULT_CHECKSUM_ERROR;
}

int CFavoritesStore::Read(CPassword& password, CPrivateFavoritesDatabase& database, uint64_t& digest) const
{
    digest = StoreFileDigest(m_path);
    int result = LoadVariantEncrypted(database, m_path, password);
    if (result == RESULT_SUCCESS && !database.IsValid())
        result = RESULT_FORMAT_INVALID;
    return result;
}

int CFavoritesStore::Save(CPrivateFavoritesDatabase& database, const CPassword& password)
{
    if (m_path.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    const TStrW folder = GetFileObjectPathComponent(m_path);
    if (!folder.IsEmpty() && !IsDirectory(folder))
        (void)CreateDirectoryTree(folder); // the write says when it is still missing
    const int result = m_writer(database, m_path, password);
    if (result != RESULT_SUCCESS)
        return result;
    ListRecords(database, m_base);
    m_digest = StoreFileDigest(m_path);
    return RESULT_SUCCESS;
}

void CFavoritesStore::SetBase(CStoreRecords records, uint64_t digest)
{
    m_base.swap(records);
    m_digest = digest;
}

void CFavoritesStore::Forget()
{
    m_base.clear();
    m_digest = 0;
}

bool CFavoritesStore::ChangedOnDisk() const
{
    const uint64_t onDisk = StoreFileDigest(m_path);
    return onDisk && onDisk != m_digest;
}

} // namespace PrivateFavorites
} // namespace Velmorak
