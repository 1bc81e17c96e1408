// Packing a drive's folder tree into the container payload and back.
#include "standins/kryvol/TreePayload.h"
#include "standins/kryvol/Handle.h"
#include "standins/kryvol/include/kryvolapi.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/hashes/Sha256.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace Kryvol {

namespace {

// Payload: "KVT1", u32 entry count, then per entry (parents before their content):
//   u8 kind (0 file, 1 folder), u32 attributes, u64 creation, u64 last access, u64 last write
//   (FILETIME), u16 path length, path (UTF-8, '/' between names, relative to the drive root),
//   and for a file u64 data length and the data.
const char kTreeMagic[4] = {'K', 'V', 'T', '1'};
const size_t kEntryFixed = 1 + 4 + 8 * 3 + 2;

struct Entry {
    bool folder = false;
    DWORD attributes = 0;    // files only, as listed
    std::wstring relative;   // '\' form
    CScopedHandle file;      // files only, held without sharing until packed
};

uint64_t Time(const FILETIME& t) { return t.dwLowDateTime | (uint64_t(t.dwHighDateTime) << 32); }
FILETIME Time(uint64_t v) { return FILETIME{DWORD(v), DWORD(v >> 32)}; }

std::string Utf8(const std::wstring& text)
{
    std::string out(text.size() * 3, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], int(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

std::wstring Wide(const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), &out[0], int(out.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

int Collect(const std::wstring& root, const std::wstring& relative, std::vector<Entry>& entries)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((root + L"\\" + relative + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? KRYVOL_OK : KRYVOL_ERROR;
    int result = KRYVOL_OK;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = relative + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries.push_back({true, 0, path, CScopedHandle()});
            result = Collect(root, path + L"\\", entries);
        } else {
            CScopedHandle file(CreateFileW((root + L"\\" + path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
            if (!file)
                result = GetLastError() == ERROR_SHARING_VIOLATION ? KRYVOL_DRIVE_BUSY : KRYVOL_ERROR;
            else
                entries.push_back({false, found.dwFileAttributes, path, std::move(file)});
        }
    } while (result == KRYVOL_OK && FindNextFileW(find, &found));
    FindClose(find);
    return result;
}

void Append(std::vector<uint8_t>& out, const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

std::vector<uint8_t> EntryHead(bool folder, DWORD attributes, const FILETIME& created, const FILETIME& accessed,
                               const FILETIME& written, const std::string& path)
{
    std::vector<uint8_t> out(kEntryFixed);
    out[0] = folder ? 1 : 0;
    StoreLE32(&out[1], attributes);
    StoreLE64(&out[5], Time(created));
    StoreLE64(&out[13], Time(accessed));
    StoreLE64(&out[21], Time(written));
    StoreLE16(&out[29], uint16_t(path.size()));
    Append(out, path.data(), path.size());
    return out;
}

// A relative name that stays below the root: no empty, "." or ".." part, no drive or stream.
bool IsSafeRelative(const std::wstring& path)
{
    if (path.empty() || path.find_first_of(L":\\") != std::wstring::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(L'/', start);
        const std::wstring part = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

struct Reader {
    const std::vector<uint8_t>& data;
    size_t at;
    bool Has(uint64_t n) const { return n <= data.size() - at; }
    const uint8_t* Take(size_t n)
    {
        const uint8_t* p = data.data() + at;
        at += n;
        return p;
    }
};

// The fixed part of one entry of a folder's listing as GetFileInformationByHandleEx gives it for
// the class "identifiers and both names" (10); the name follows at kListedNameOffset.
struct ListedEntry {
    DWORD next;
    DWORD index;
    LARGE_INTEGER created, accessed, written, changed, size, allocated;
    DWORD attributes;
    DWORD nameBytes;
};
const int kListingClass = 10;
const size_t kListedNameOffset = 104;   // after the short name (1 + 24 bytes, aligned) and the file id
static_assert(sizeof(ListedEntry) == 64, "the listing's fixed fields, up to the name's length");

using ListingFn = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);

ListingFn ListingFunction()
{
    static const ListingFn function = reinterpret_cast<ListingFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
    return function;
}

bool DigestFolder(ListingFn list, const std::wstring& root, const std::wstring& relative, Encryption::CSha256& hash,
                  uint64_t& latest)
{
    CScopedHandle folder(CreateFileW((root + L"\\" + relative).c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder)
        return false;
    std::vector<std::wstring> children;
    std::vector<uint8_t> buffer(64 * 1024);
    while (list(folder.Get(), kListingClass, buffer.data(), DWORD(buffer.size()))) {
        for (size_t at = 0;;) {
            if (buffer.size() - at < kListedNameOffset)
                return false;
            ListedEntry e;
            memcpy(&e, &buffer[at], sizeof(e));
            if (e.nameBytes > buffer.size() - at - kListedNameOffset)
                return false;
            const std::wstring name(reinterpret_cast<const wchar_t*>(&buffer[at + kListedNameOffset]), e.nameBytes / 2);
            if (name != L"." && name != L"..") {
                const std::wstring path = relative + name;
                hash.Update(path.data(), path.size() * sizeof(wchar_t));
                uint8_t fields[4 + 8 * 4];
                StoreLE32(fields, e.attributes);
                StoreLE64(fields + 4, uint64_t(e.size.QuadPart));
                StoreLE64(fields + 12, uint64_t(e.created.QuadPart));
                StoreLE64(fields + 20, uint64_t(e.written.QuadPart));
                StoreLE64(fields + 28, uint64_t(e.changed.QuadPart));
                hash.Update(fields, sizeof(fields));
                if (uint64_t(e.changed.QuadPart) > latest)
                    latest = uint64_t(e.changed.QuadPart);
                if ((e.attributes & FILE_ATTRIBUTE_DIRECTORY) && !(e.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    children.push_back(path + L"\\");
            }
            if (!e.next)
                break;
            at += e.next;
        }
    }
    if (GetLastError() != ERROR_NO_MORE_FILES)
        return false;
    for (const std::wstring& child : children)
        if (!DigestFolder(list, root, child, hash, latest))
            return false;
    return true;
}

} // namespace

std::vector<uint8_t> EmptyTree()
{
    std::vector<uint8_t> out(8);
    memcpy(out.data(), kTreeMagic, 4);
    StoreLE32(out.data() + 4, 0);
    return out;
}

struct CTreeReader::Item {
    Entry entry;                 // as collected; the first item, the payload's start, has none
    std::vector<uint8_t> head;   // the entry's fixed part and path, for a file with its length
    uint64_t size = 0;           // of the file's data
};

CTreeReader::CTreeReader() : m_length(0), m_item(0), m_headDone(0), m_dataDone(0) {}

CTreeReader::~CTreeReader()
{
    for (Item& item : m_items)
        WipeMemory(item.head.data(), item.head.size());   // the names are the safe's content too
}

int CTreeReader::Open(const std::wstring& root)
{
    std::vector<Entry> entries;
    const int collected = Collect(root, std::wstring(), entries);
    if (collected != KRYVOL_OK)
        return collected;
    // the magic and the count go out as the head of a first item without data
    std::vector<Item> items(1);
    for (Entry& e : entries) {
        items.emplace_back();
        items.back().entry = std::move(e);
    }
    m_root = root;
    m_items.swap(items);
    m_length = 0;
    m_item = m_headDone = 0;
    m_dataDone = 0;
    return KRYVOL_OK;
}

int CTreeReader::Describe()
{
    if (m_items.empty())
        return KRYVOL_ERROR;
    uint64_t length = 8;   // magic and count
    for (size_t i = 1; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        std::wstring slashed = item.entry.relative;
        for (wchar_t& c : slashed)
            if (c == L'\\')
                c = L'/';
        const std::string path = Utf8(slashed);
        if (path.empty() || path.size() > 0xFFFF)
            return KRYVOL_ERROR;
        if (item.entry.folder) {
            WIN32_FILE_ATTRIBUTE_DATA info;
            if (!GetFileAttributesExW((m_root + L"\\" + item.entry.relative).c_str(), GetFileExInfoStandard, &info))
                return KRYVOL_ERROR;
            item.head = EntryHead(true, info.dwFileAttributes, info.ftCreationTime, info.ftLastAccessTime,
                                  info.ftLastWriteTime, path);
        } else {
            // what the entry needs and no more: the whole record of GetFileInformationByHandle
            // also asks for the file's name and its volume's serial number, which cost Wine more
            // than the rest
            FILETIME created, accessed, written;
            LARGE_INTEGER length;
            if (!GetFileTime(item.entry.file.Get(), &created, &accessed, &written) || !GetFileSizeEx(item.entry.file.Get(), &length))
                return KRYVOL_ERROR;
            item.size = uint64_t(length.QuadPart);
            item.head = EntryHead(false, item.entry.attributes, created, accessed, written, path);
            uint8_t size[8];
            StoreLE64(size, item.size);
            Append(item.head, size, sizeof(size));
        }
        length += item.head.size() + item.size;
    }
    m_items[0].head = EmptyTree();
    StoreLE32(&m_items[0].head[4], uint32_t(m_items.size() - 1));
    m_length = length;
    return KRYVOL_OK;
}

bool CTreeReader::Read(uint8_t* out, size_t n)
{
    while (n) {
        if (m_item >= m_items.size())
            return false;
        Item& item = m_items[m_item];
        if (m_headDone < item.head.size()) {
            const size_t take = item.head.size() - m_headDone < n ? item.head.size() - m_headDone : n;
            memcpy(out, item.head.data() + m_headDone, take);
            m_headDone += take;
            out += take;
            n -= take;
            continue;
        }
        if (m_dataDone < item.size) {
            const uint64_t left = item.size - m_dataDone;
            uint64_t take = left < n ? left : n;
            const DWORD want = DWORD(take > (1u << 20) ? (1u << 20) : take);
            DWORD got = 0;
            if (!ReadFile(item.entry.file.Get(), out, want, &got, nullptr) || got != want)
                return false;
            m_dataDone += got;
            out += got;
            n -= got;
            continue;
        }
        ++m_item;
        m_headDone = 0;
        m_dataDone = 0;
    }
    return true;
}

int UnpackTree(const std::vector<uint8_t>& payload, const std::wstring& root)
{
    Reader r{payload, 0};
    if (!r.Has(8) || memcmp(r.Take(4), kTreeMagic, 4) != 0)
        return KRYVOL_CONTAINER_REFUSED;
    const uint32_t count = LoadLE32(r.Take(4));
    struct FolderTimes {
        std::wstring path;
        DWORD attributes;
        FILETIME times[3];
    };
    std::vector<FolderTimes> folders;
    for (uint32_t i = 0; i < count; ++i) {
        if (!r.Has(kEntryFixed))
            return KRYVOL_CONTAINER_REFUSED;
        const uint8_t* head = r.Take(kEntryFixed);
        const bool folder = head[0] == 1;
        const DWORD attributes = LoadLE32(head + 1);
        const FILETIME times[3] = {Time(LoadLE64(head + 5)), Time(LoadLE64(head + 13)), Time(LoadLE64(head + 21))};
        const size_t pathLength = LoadLE16(head + 29);
        if (head[0] > 1 || !r.Has(pathLength))
            return KRYVOL_CONTAINER_REFUSED;
        const std::wstring relative = Wide(std::string(reinterpret_cast<const char*>(r.Take(pathLength)), pathLength));
        if (!IsSafeRelative(relative))
            return KRYVOL_CONTAINER_REFUSED;
        std::wstring path = root + L"\\" + relative;
        for (size_t k = root.size() + 1; k < path.size(); ++k)
            if (path[k] == L'/')
                path[k] = L'\\';
        if (folder) {
            if (!CreateDirectoryW(path.c_str(), nullptr))
                return KRYVOL_ERROR;
            folders.push_back({path, attributes, {times[0], times[1], times[2]}});
            continue;
        }
        if (!r.Has(8))
            return KRYVOL_CONTAINER_REFUSED;
        const uint64_t size = LoadLE64(r.Take(8));
        if (!r.Has(size))
            return KRYVOL_CONTAINER_REFUSED;
        const uint8_t* data = r.Take(size_t(size));
        {
            CScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file)
                return KRYVOL_ERROR;
            for (uint64_t done = 0; done < size;) {
                const DWORD n = size - done > (1u << 20) ? (1u << 20) : DWORD(size - done);
                DWORD put = 0;
                if (!WriteFile(file.Get(), data + done, n, &put, nullptr) || put != n)
                    return KRYVOL_ERROR;
                done += n;
            }
            if (!SetFileTime(file.Get(), &times[0], &times[1], &times[2]))
                return KRYVOL_ERROR;
        }
        if (!SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_DIRECTORY))
            return KRYVOL_ERROR;
    }
    if (r.at != payload.size())
        return KRYVOL_CONTAINER_REFUSED;
    // folders last, deepest first: writing their content moved their times
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        CScopedHandle folder(CreateFileW(it->path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder || !SetFileTime(folder.Get(), &it->times[0], &it->times[1], &it->times[2]))
            return KRYVOL_ERROR;
        folder.Close();
        if (!SetFileAttributesW(it->path.c_str(), it->attributes))
            return KRYVOL_ERROR;
    }
    return KRYVOL_OK;
}

bool TreeDigest(const std::wstring& root, uint8_t digest[32], uint64_t& latest)
{
    const ListingFn list = ListingFunction();
    if (!list)
        return false;
    Encryption::CSha256 hash;
    latest = 0;
    if (!DigestFolder(list, root, std::wstring(), hash, latest))
        return false;
    hash.Final(digest);
    return true;
}

bool SettleChangeTimes(uint64_t latest)
{
    // the host stamps changes with a clock that may lag the one read here by a tick or two
    const uint64_t margin = 200000;   // 20 ms in 100 ns units
    for (int waited = 0;; waited += 5) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        if (Time(now) > latest + margin)
            return true;
        if (waited >= 500)
            return false;
        Sleep(5);
    }
}

} // namespace Kryvol
} // namespace Velmorak
