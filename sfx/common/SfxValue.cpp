// The stub's value records and file entries.
#include "sfx/common/SfxValue.h"
#include "sfx/common/SfxBlock.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxStream.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <new>

namespace Velmorak {
namespace Sfx {

namespace {

const uint32_t kHeader = 8;
const uint32_t kReadPiece = 65536;
const uint32_t kCopyBuffer = 100000;

uint32_t NumberWidth(uint16_t type)
{
    switch (type) {
    case SFX_VALUE_BYTE: return 1;
    case SFX_VALUE_WORD: return 2;
    case SFX_VALUE_LONG:
    case SFX_VALUE_SIGNED: return 4;
    case SFX_VALUE_DOUBLE: return 8;
    default: return 0;
    }
}

void PutLE(uint8_t* p, uint64_t value, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

uint64_t GetLE(const uint8_t* p, uint32_t width)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value |= uint64_t(p[i]) << (8 * i);
    return value;
}

void FreeBlock(void* block, size_t size)
{
    if (block) {
        WipeMemory(block, size);
        SfxFree(block);
    }
}

// Reads length bytes into a new block (plus extra zero bytes) that grows only as the bytes
// arrive: a declared length past the end of the data ends in the stream's error, never in an
// allocation of that size.
int ReadGrowing(CSfxStream& stream, uint32_t length, uint32_t extra, uint8_t*& out)
{
    out = nullptr;
    uint32_t capacity = std::min(length, kReadPiece) + extra;
    uint8_t* block = static_cast<uint8_t*>(SfxAlloc(capacity ? capacity : 1));
    if (!block)
        return stream.SetError(RESULT_MEMORY_LOW);
    uint32_t filled = 0;
    while (filled < length) {
        const uint32_t take = std::min(length - filled, kReadPiece);
        if (filled + take + extra > capacity) {
            const uint32_t grown = uint32_t(std::min<uint64_t>(uint64_t(length) + extra, uint64_t(capacity) * 2));
            uint8_t* larger = static_cast<uint8_t*>(SfxAlloc(grown));
            if (!larger) {
                FreeBlock(block, capacity);
                return stream.SetError(RESULT_MEMORY_LOW);
            }
            memcpy(larger, block, filled);
            FreeBlock(block, capacity);
            block = larger;
            capacity = grown;
        }
        const int result = stream.Read(block + filled, take);
        if (result != RESULT_SUCCESS) {
            FreeBlock(block, capacity);
            return result;
        }
        filled += take;
    }
    out = block;
    return RESULT_SUCCESS;
}

int WriteHeader(CSfxStream& stream, uint16_t type, uint16_t key, uint32_t size)
{
    uint8_t head[kHeader];
    PutLE(head, type, 2);
    PutLE(head + 2, key, 2);
    PutLE(head + 4, size, 4);
    return stream.Write(head, kHeader);
}

uint32_t StringFormSize(uint32_t length) { return (length < 255 ? 1 : 5) + length; }

} // namespace

// ---- CSfxValue

void CSfxValue::Release()
{
    switch (m_type) {
    case SFX_VALUE_LIST:
        delete m_data.list;
        break;
    case SFX_VALUE_FILE:
        delete m_data.entry;
        break;
    case SFX_VALUE_STRING:
        FreeBlock(m_data.text, m_size);
        break;
    default:
        if (!NumberWidth(m_type) && m_type != SFX_VALUE_EMPTY && m_type != SFX_VALUE_MEMORY)
            FreeBlock(m_data.bytes, m_size);
        break;
    }
    m_type = SFX_VALUE_EMPTY;
    m_size = 0;
    m_data.number = 0;
}

void CSfxValue::SetType(uint16_t type)
{
    Release();
    if (type == SFX_VALUE_LIST) {
        m_data.list = new (std::nothrow) CSfxValueList;
        if (!m_data.list)
            return;
    } else if (type == SFX_VALUE_FILE) {
        m_data.entry = new (std::nothrow) CSfxFileEntry;
        if (!m_data.entry)
            return;
    }
    m_type = type;
}

void CSfxValue::SetBytes(const void* data, int length)
{
    Release();
    if (!data || length <= 0)
        return;
    m_data.bytes = static_cast<uint8_t*>(SfxAlloc(size_t(length)));
    if (!m_data.bytes)
        return;
    memcpy(m_data.bytes, data, size_t(length));
    m_type = SFX_VALUE_BYTES;
    m_size = uint32_t(length);
}

void CSfxValue::Allocate(int length)
{
    Release();
    if (length <= 0)
        return;
    m_data.bytes = static_cast<uint8_t*>(SfxAlloc(size_t(length)));
    if (m_data.bytes) {
        m_type = SFX_VALUE_BYTES;
        m_size = uint32_t(length);
    }
}

void CSfxValue::Append(const void* data, int length)
{
    if (!data || length <= 0)
        return;
    if (m_type != SFX_VALUE_BYTES) {
        SetBytes(data, length);
        return;
    }
    uint8_t* joined = static_cast<uint8_t*>(SfxAlloc(size_t(m_size) + size_t(length)));
    if (!joined)
        return;
    memcpy(joined, m_data.bytes, m_size);
    memcpy(joined + m_size, data, size_t(length));
    const uint32_t size = m_size + uint32_t(length);
    FreeBlock(m_data.bytes, m_size);
    m_data.bytes = joined;
    m_size = size;
}

void CSfxValue::SetString(const char* text)
{
    Release();
    const size_t length = text ? strlen(text) : 0;
    m_data.text = static_cast<char*>(SfxAlloc(length + 1));
    if (!m_data.text)
        return;
    if (length)
        memcpy(m_data.text, text, length);
    m_type = SFX_VALUE_STRING;
    m_size = uint32_t(length + 1);
}

void CSfxValue::SetNumber(uint16_t type, uint64_t number)
{
    Release();
    if (!NumberWidth(type))
        return;
    m_type = type;
    m_size = NumberWidth(type);
    m_data.number = number & (m_size == 8 ? ~0ull : ((1ull << (8 * m_size)) - 1));
}

CSfxValue& CSfxValue::Copy(const CSfxValue& other)
{
    if (&other == this)
        return *this;
    CSfxValue copy;
    switch (other.m_type) {
    case SFX_VALUE_LIST:
        copy.SetType(SFX_VALUE_LIST);
        if (copy.m_data.list && other.m_data.list)
            *copy.m_data.list = *other.m_data.list;
        break;
    case SFX_VALUE_FILE:
        copy.SetType(SFX_VALUE_FILE);
        if (copy.m_data.entry && other.m_data.entry)
            *copy.m_data.entry = *other.m_data.entry;
        break;
    case SFX_VALUE_STRING:
        copy.SetString(other.GetText());
        break;
    case SFX_VALUE_EMPTY:
    case SFX_VALUE_MEMORY:
        copy.m_type = other.m_type;
        copy.m_data.number = other.m_data.number;
        break;
    default:
        if (NumberWidth(other.m_type)) {
            copy.SetNumber(other.m_type, other.m_data.number);
        } else {
            copy.SetBytes(other.m_data.bytes, int(other.m_size));
            copy.m_type = other.m_type;
        }
        break;
    }
    copy.m_key = other.m_key;
    Swap(copy);   // the old content goes with the copy
    return *this;
}

void CSfxValue::Swap(CSfxValue& other)
{
    std::swap(m_type, other.m_type);
    std::swap(m_key, other.m_key);
    std::swap(m_size, other.m_size);
    std::swap(m_data, other.m_data);
}

const uint8_t* CSfxValue::GetData() const
{
    if (m_type == SFX_VALUE_STRING)
        return reinterpret_cast<const uint8_t*>(m_data.text);
    if (NumberWidth(m_type))
        return reinterpret_cast<const uint8_t*>(&m_data.number);
    if (m_type == SFX_VALUE_LIST || m_type == SFX_VALUE_FILE || m_type == SFX_VALUE_EMPTY || m_type == SFX_VALUE_MEMORY)
        return nullptr;
    return m_data.bytes;
}

CSfxString CSfxValue::ToHexText() const
{
    const uint8_t* data = GetData();
    CSfxString text;
    if (!data || !m_size)
        return text;
    static const char kDigits[] = "0123456789ABCDEF";
    char* out = text.GetBuffer(int(m_size) * 3);
    if (!out)
        return text;
    for (uint32_t i = 0; i < m_size; ++i) {
        out[3 * i] = kDigits[data[i] >> 4];
        out[3 * i + 1] = kDigits[data[i] & 15];
        out[3 * i + 2] = i + 1 < m_size ? ' ' : 0;
    }
    text.ReleaseBuffer();
    return text;
}

int CSfxValue::Serialize(CSfxStream& stream)
{
    if (stream.IsReading())
        return ReadFrom(stream, 0);
    if (stream.IsWriting())
        return WriteTo(stream);
    return RESULT_WRONG_MODE;
}

int CSfxValue::ReadFrom(CSfxStream& stream, int depth)
{
    Release();
    uint8_t head[kHeader];
    int result = stream.Read(head, kHeader);
    if (result != RESULT_SUCCESS)
        return result;
    m_key = uint16_t(GetLE(head + 2, 2));
    return ReadPayload(stream, uint16_t(GetLE(head, 2)), uint32_t(GetLE(head + 4, 4)), depth);
}

int CSfxValue::ReadPayload(CSfxStream& stream, uint16_t type, uint32_t size, int depth)
{
    Release();
    if (depth > kMaxDepth)
        return stream.SetError(RESULT_FORMAT_INVALID);
    if (type == SFX_VALUE_EMPTY || type == SFX_VALUE_MEMORY) {
        m_type = type;
        return RESULT_SUCCESS;
    }
    if (const uint32_t width = NumberWidth(type)) {
        uint8_t number[8] = {};
        const int result = stream.Read(number, width);
        if (result == RESULT_SUCCESS)
            SetNumber(type, GetLE(number, width));
        return result;
    }
    if (type == SFX_VALUE_LIST || type == SFX_VALUE_FILE) {
        SetType(type);
        if (m_type != type)
            return stream.SetError(RESULT_MEMORY_LOW);
        return type == SFX_VALUE_LIST ? m_data.list->ReadChildren(stream, depth + 1)
                                      : m_data.entry->Read(stream, depth + 1);
    }
    if (type == SFX_VALUE_STRING || type == SFX_VALUE_ANSI_STRING) {
        // read by its own length prefix, whatever the size field says
        uint8_t prefix[4];
        int result = stream.Read(prefix, 1);
        uint32_t length = prefix[0];
        if (result == RESULT_SUCCESS && length == 255 && (result = stream.Read(prefix, 4)) == RESULT_SUCCESS)
            length = uint32_t(GetLE(prefix, 4));
        if (result != RESULT_SUCCESS)
            return result;
        if (length >= 0x7FFFFFF0u)
            return stream.SetError(RESULT_FILE_UNEXPECTEDEOF);
        uint8_t* text = nullptr;
        if ((result = ReadGrowing(stream, length, 1, text)) != RESULT_SUCCESS)
            return result;
        m_data.text = reinterpret_cast<char*>(text);
        m_type = SFX_VALUE_STRING;
        m_size = length + 1;
        return type == SFX_VALUE_ANSI_STRING ? AnsiToUtf8Text(stream) : RESULT_SUCCESS;
    }
    // any other type: size raw bytes, held as bytes from now on
    if (!size)
        return RESULT_SUCCESS;
    if (size >= 0x7FFFFFF0u)
        return stream.SetError(RESULT_FILE_UNEXPECTEDEOF);
    uint8_t* bytes = nullptr;
    const int result = ReadGrowing(stream, size, 0, bytes);
    if (result != RESULT_SUCCESS)
        return result;
    m_data.bytes = bytes;
    m_type = SFX_VALUE_BYTES;
    m_size = size;
    return RESULT_SUCCESS;
}

int CSfxValue::AnsiToUtf8Text(CSfxStream& stream)
{
    CSfxWide wide;
    if (!wide.FromAnsi(GetText()))
        return stream.SetError(RESULT_FORMAT_INVALID);
    const CSfxString utf8 = WideToUtf8(wide.Get());
    if (wide.GetLength() && utf8.IsEmpty())
        return stream.SetError(RESULT_MEMORY_LOW);
    SetString(utf8);
    return m_data.text ? RESULT_SUCCESS : stream.SetError(RESULT_MEMORY_LOW);
}

uint32_t CSfxValue::WrittenSize() const
{
    if (m_type == SFX_VALUE_LIST)
        return kHeader + 4 + (m_data.list ? m_data.list->ChildrenSize() : 0);
    if (m_type == SFX_VALUE_FILE)
        return kHeader + kHeader + 4 + (m_data.entry ? m_data.entry->ChildrenSize() + m_data.entry->ContentSize() : 0);
    if (m_type == SFX_VALUE_STRING)
        return kHeader + StringFormSize(uint32_t(strlen(GetText())));
    if (m_type == SFX_VALUE_EMPTY || m_type == SFX_VALUE_MEMORY)
        return kHeader;
    return kHeader + m_size;
}

int CSfxValue::WriteTo(CSfxStream& stream) const
{
    switch (m_type) {
    case SFX_VALUE_LIST: {
        int result = WriteHeader(stream, m_type, m_key, WrittenSize() - kHeader);
        return result == RESULT_SUCCESS && m_data.list ? m_data.list->WriteChildren(stream) : result;
    }
    case SFX_VALUE_FILE: {
        // the entry's own list, then the contents of a file read from disk
        int result = WriteHeader(stream, m_type, m_key, WrittenSize() - kHeader);
        if (result == RESULT_SUCCESS)
            result = WriteHeader(stream, SFX_VALUE_LIST, m_key,
                                 4 + (m_data.entry ? m_data.entry->ChildrenSize() : 0));
        if (result == RESULT_SUCCESS && m_data.entry)
            result = m_data.entry->WriteChildren(stream);
        return result == RESULT_SUCCESS && m_data.entry ? m_data.entry->WriteContent(stream) : result;
    }
    case SFX_VALUE_STRING: {
        const uint32_t length = uint32_t(strlen(GetText()));
        int result = WriteHeader(stream, m_type, m_key, StringFormSize(length));
        uint8_t prefix[5] = {uint8_t(length)};
        if (length >= 255) {
            prefix[0] = 255;
            PutLE(prefix + 1, length, 4);
        }
        if (result == RESULT_SUCCESS)
            result = stream.Write(prefix, length >= 255 ? 5 : 1);
        if (result == RESULT_SUCCESS && length)
            result = stream.Write(m_data.text, length);
        return result;
    }
    case SFX_VALUE_EMPTY:
    case SFX_VALUE_MEMORY:
        return WriteHeader(stream, m_type, m_key, 0);
    default: {
        int result = WriteHeader(stream, m_type, m_key, m_size);
        const uint8_t* data = GetData();
        if (result == RESULT_SUCCESS && m_size && data)
            result = stream.Write(data, m_size);
        return result;
    }
    }
}

// ---- CSfxValueList

CSfxValueList& CSfxValueList::operator=(const CSfxValueList& other)
{
    if (&other == this)
        return *this;
    RemoveAll();
    if (Grow(other.m_count))
        for (int i = 0; i < other.m_count; ++i)
            m_items[m_count++] = other.m_items[i];
    return *this;
}

void CSfxValueList::RemoveAll()
{
    delete[] m_items;
    m_items = nullptr;
    m_count = m_capacity = 0;
}

bool CSfxValueList::Grow(int needed)
{
    if (needed <= m_capacity)
        return true;
    const int step = m_growBy ? m_growBy : std::min(std::max(m_count / 8, 4), 1024);
    const int capacity = std::max(m_capacity + step, needed);
    CSfxValue* items = new (std::nothrow) CSfxValue[size_t(capacity)];
    if (!items)
        return false;
    // moving: the old children give up their content
    for (int i = 0; i < m_count; ++i)
        items[i].Swap(m_items[i]);
    delete[] m_items;
    m_items = items;
    m_capacity = capacity;
    return true;
}

bool CSfxValueList::Add(const CSfxValue& value)
{
    CSfxValue* slot = AddEmpty();
    if (!slot)
        return false;
    *slot = value;
    return true;
}

CSfxValue* CSfxValueList::AddEmpty()
{
    if (!Grow(m_count + 1))
        return nullptr;
    return &m_items[m_count++];
}

int CSfxValueList::Find(uint16_t key) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i].GetKey() == key)
            return i;
    return -1;
}

CSfxValue CSfxValueList::GetChild(uint16_t key) const
{
    const int index = Find(key);
    CSfxValue child;
    if (index >= 0)
        child = m_items[index];
    child.SetKey(key);
    return child;
}

void CSfxValueList::SetChild(uint16_t key, const CSfxValue& value, int replace)
{
    const int index = replace == 1 ? Find(key) : -1;
    CSfxValue copy(value);
    copy.SetKey(key);
    if (index >= 0)
        m_items[index] = copy;
    else
        (void)Add(copy);   // Set has no result: a value the list could not take reads as missing
}

uint64_t CSfxValueList::NumberOf(uint16_t key, uint16_t type, uint64_t fallback) const
{
    const int index = Find(key);
    return index >= 0 && m_items[index].GetType() == type ? m_items[index].GetNumber() : fallback;
}

void CSfxValueList::SetNumberChild(uint16_t key, uint16_t type, uint64_t number, int replace)
{
    CSfxValue value;
    value.SetNumber(type, number);
    SetChild(key, value, replace);
}

uint8_t CSfxValueList::GetByte(uint16_t key, uint8_t fallback) const
{
    return uint8_t(NumberOf(key, SFX_VALUE_BYTE, fallback));
}

void CSfxValueList::SetByte(uint16_t key, uint8_t number, int replace) { SetNumberChild(key, SFX_VALUE_BYTE, number, replace); }

uint32_t CSfxValueList::GetLong(uint16_t key, uint32_t fallback) const
{
    return uint32_t(NumberOf(key, SFX_VALUE_LONG, fallback));
}

void CSfxValueList::SetLong(uint16_t key, uint32_t number, int replace) { SetNumberChild(key, SFX_VALUE_LONG, number, replace); }

CSfxString CSfxValueList::GetString(uint16_t key, const char* fallback) const
{
    const int index = Find(key);
    return index >= 0 && m_items[index].GetType() == SFX_VALUE_STRING ? CSfxString(m_items[index].GetText())
                                                                        : CSfxString(fallback);
}

void CSfxValueList::SetString(uint16_t key, const char* text, int replace)
{
    CSfxValue value;
    value.SetString(text);
    SetChild(key, value, replace);
}

CSfxValueList CSfxValueList::GetList(uint16_t key) const
{
    const int index = Find(key);
    if (index >= 0 && m_items[index].GetList())
        return *m_items[index].GetList();
    return CSfxValueList();
}

int CSfxValueList::ReadChildren(CSfxStream& stream, int depth)
{
    RemoveAll();
    uint8_t count[4];
    int result = stream.Read(count, 4);
    if (result != RESULT_SUCCESS)
        return result;
    // the count only says how many to try: each child needs its bytes to arrive first
    const uint32_t children = uint32_t(GetLE(count, 4));
    for (uint32_t i = 0; i < children; ++i) {
        CSfxValue* child = AddEmpty();
        if (!child)
            return stream.SetError(RESULT_MEMORY_LOW);
        if ((result = child->ReadFrom(stream, depth)) != RESULT_SUCCESS)
            return result;
        if (stream.GetError())
            return stream.GetError();
    }
    return RESULT_SUCCESS;
}

int CSfxValueList::WriteChildren(CSfxStream& stream) const
{
    uint8_t count[4];
    PutLE(count, uint32_t(m_count), 4);
    int result = stream.Write(count, 4);
    for (int i = 0; i < m_count && result == RESULT_SUCCESS; ++i)
        result = m_items[i].WriteTo(stream);
    return result;
}

uint32_t CSfxValueList::ChildrenSize() const
{
    uint32_t size = 0;
    for (int i = 0; i < m_count; ++i)
        size += m_items[i].WrittenSize();
    return size;
}

// ---- CSfxFileEntry

CSfxString CSfxFileEntry::GetPath() const
{
    CSfxString folder = GetString(SFX_ENTRY_FOLDER, "");
    CSfxString name = GetString(SFX_ENTRY_NAME, "");
    if (IsUtf8(folder))
        folder = Utf8ToAnsi(folder);
    if (IsUtf8(name))
        name = Utf8ToAnsi(name);
    return ToInternalPath(m_baseFolder) + folder + name;
}

int SetFileAttributesList(const char* path, const CSfxValueList& list)
{
    const CSfxString target = StripTrailingSlash(path);
    const CSfxString system = ToWindowsPath(target);
    SetFileAttributesA(system, FILE_ATTRIBUTE_NORMAL);
    if (!IsFolderPath(path)) {
        const CSfxHandle file(CreateFileA(system, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (file) {
            FILETIME times[3];
            FILETIME* given[3] = {};
            const uint16_t keys[3] = {SFX_ATTRIBUTE_CREATED, SFX_ATTRIBUTE_ACCESSED, SFX_ATTRIBUTE_WRITTEN};
            for (int i = 0; i < 3; ++i) {
                const int index = list.Find(keys[i]);
                if (index >= 0 && list.GetAt(index).GetType() == SFX_VALUE_BYTES && list.GetAt(index).GetSize() == 8) {
                    memcpy(&times[i], list.GetAt(index).GetData(), 8);
                    given[i] = &times[i];
                }
            }
            SetFileTime(file.Get(), given[0], given[1], given[2]);
        }
    }
    DWORD attributes = 0;
    if (list.GetByte(SFX_ATTRIBUTE_READONLY, 0) == 1)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (list.GetByte(SFX_ATTRIBUTE_HIDDEN, 0) == 1)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (list.GetByte(SFX_ATTRIBUTE_ARCHIVE, 0) == 1)
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (list.GetByte(SFX_ATTRIBUTE_SYSTEM, 0) == 1)
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (attributes && !SetFileAttributesA(system, attributes))
        return RESULT_FILE_ATTRIBUTE_ERROR;
    return RESULT_SUCCESS;
}

int GetFileAttributesList(const char* path, CSfxValueList& list)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(ToWindowsPath(StripTrailingSlash(path)), GetFileExInfoStandard, &data))
        return RESULT_FILE_NOTFOUND;
    list.SetByte(SFX_ATTRIBUTE_SYSTEM, (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) ? 1 : 0, 1);
    list.SetByte(SFX_ATTRIBUTE_READONLY, (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 1 : 0, 1);
    list.SetByte(SFX_ATTRIBUTE_ARCHIVE, (data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) ? 1 : 0, 1);
    list.SetByte(SFX_ATTRIBUTE_HIDDEN, (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? 1 : 0, 1);
    const FILETIME* times[3] = {&data.ftCreationTime, &data.ftLastAccessTime, &data.ftLastWriteTime};
    const uint16_t keys[3] = {SFX_ATTRIBUTE_CREATED, SFX_ATTRIBUTE_ACCESSED, SFX_ATTRIBUTE_WRITTEN};
    for (int i = 0; i < 3; ++i) {
        CSfxValue time;
        time.SetBytes(times[i], 8);
        list.SetChild(keys[i], time, 1);
    }
    return RESULT_SUCCESS;
}

namespace {

// Copies length bytes of the stream into the open file.
int CopyIntoFile(CSfxStream& stream, HANDLE file, uint32_t length)
{
    uint8_t* buffer = static_cast<uint8_t*>(SfxAlloc(kCopyBuffer));
    if (!buffer)
        return RESULT_MEMORY_LOW;
    int result = RESULT_SUCCESS;
    while (length && result == RESULT_SUCCESS) {
        const uint32_t take = std::min(length, kCopyBuffer);
        result = stream.Read(buffer, take);
        DWORD put = 0;
        if (result == RESULT_SUCCESS && (!WriteFile(file, buffer, take, &put, nullptr) || put != take))
            result = RESULT_FILE_WRITE_ERROR;
        length -= take;
    }
    FreeBlock(buffer, kCopyBuffer);
    return result;
}

} // namespace

bool CSfxFileEntry::HasContent() const
{
    return !m_baseFolder.IsEmpty() && GetByte(SFX_ENTRY_KIND, 0) == 0 && Find(SFX_ENTRY_KIND) >= 0;
}

uint32_t CSfxFileEntry::ContentSize() const
{
    if (!HasContent())
        return 0;
    const long length = GetFileSize(GetPath());
    return length < 0 ? 4 : 4 + uint32_t(length);
}

int CSfxFileEntry::WriteContent(CSfxStream& stream) const
{
    if (!HasContent())
        return RESULT_SUCCESS;
    const CSfxString path = GetPath();
    if (!FileExists(path))
        return stream.SetError(RESULT_FILE_NOTFOUND);
    const long declared = GetFileSize(path);
    if (declared < 0)
        return stream.SetError(RESULT_SIZE_TOO_LARGE);
    // Nobody writes to the file while it is copied: its length stays the one the sizes of the
    // records above it were counted with.
    const CSfxHandle file(CreateFileA(ToWindowsPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return stream.SetError(RESULT_FILE_OPEN_ERROR);
    DWORD high = 0;
    const DWORD length = ::GetFileSize(file.Get(), &high);
    int result = high || length != DWORD(declared) ? RESULT_FILE_READ_ERROR : RESULT_SUCCESS;
    uint8_t count[4];
    PutLE(count, length, 4);
    if (result == RESULT_SUCCESS)
        result = stream.Write(count, 4);
    CSfxBlock<uint8_t> buffer(kCopyBuffer);
    if (result == RESULT_SUCCESS && !buffer.Get())
        result = RESULT_MEMORY_LOW;
    for (DWORD left = length; left && result == RESULT_SUCCESS;) {
        const DWORD take = std::min<DWORD>(left, kCopyBuffer);
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer.Get(), take, &got, nullptr) || got != take)
            result = RESULT_FILE_READ_ERROR;
        else
            result = stream.Write(buffer.Get(), take);
        left -= take;
    }
    return result == RESULT_SUCCESS ? result : stream.SetError(result);
}

namespace {

// A name from the disk (ANSI) in the entry's form: UTF-8 when it has characters above 127.
CSfxString EntryName(const char* ansi)
{
    CSfxWide wide;
    const CSfxString name(ansi);
    for (int i = 0; i < name.GetLength(); ++i)
        if (static_cast<unsigned char>(name[i]) > 127)
            return wide.FromAnsi(name) ? WideToUtf8(wide.Get()) : name;
    return name;
}

} // namespace

int CSfxFileEntry::Describe(const char* baseFolder, const char* relative)
{
    RemoveAll();
    m_baseFolder.Empty();
    const CSfxString base = AddTrailingSlash(ToInternalPath(baseFolder));
    const CSfxString below = StripTrailingSlash(ToInternalPath(relative));
    const CSfxString path = base + below;
    const bool folder = DirectoryExists(AddTrailingSlash(path));
    if (!DirectoryExists(base) || below.IsEmpty() || (!folder && !FileExists(path)))
        return RESULT_FILE_NOTFOUND;
    const int slash = below.ReverseFind('/');
    SetByte(SFX_ENTRY_KIND, folder ? 1 : 0, 1);
    SetString(SFX_ENTRY_NAME, EntryName(below.Mid(slash + 1)), 1);
    SetString(SFX_ENTRY_FOLDER, EntryName(below.Left(slash + 1)), 1);
    CSfxValue attributes;
    attributes.SetType(SFX_VALUE_LIST);
    if (!attributes.GetList())
        return RESULT_MEMORY_LOW;
    const int result = GetFileAttributesList(folder ? AddTrailingSlash(path) : path, *attributes.GetList());
    if (result != RESULT_SUCCESS)
        return result;
    SetChild(SFX_ENTRY_ATTRIBUTES, attributes, 1);
    m_baseFolder = base;
    return RESULT_SUCCESS;
}

int CSfxFileEntry::Read(CSfxStream& stream, int depth)
{
    SfxStreamArgs* args = stream.GetArgs();
    m_baseFolder = args ? AddTrailingSlash(ToInternalPath(args->baseFolder)) : CSfxString();
    if (!DirectoryExists(m_baseFolder)) {
        m_baseFolder.Empty();
        return stream.SetError(RESULT_DIRECTORY_NOTFOUND);
    }
    // the entry's own list
    uint8_t head[kHeader];
    int result = stream.Read(head, kHeader);
    if (result != RESULT_SUCCESS)
        return result;
    if (GetLE(head, 2) != SFX_VALUE_LIST)
        return stream.SetError(RESULT_FORMAT_UNKNOWN);
    if ((result = ReadChildren(stream, depth)) != RESULT_SUCCESS)
        return result;
    if (args->entriesOnly == 1)
        return RESULT_SUCCESS;
    const uint8_t kind = GetByte(SFX_ENTRY_KIND, 0);
    if (kind != 0 && kind != 1)
        return RESULT_SUCCESS;
    // Every name must stay a name inside the base folder, in the form Windows receives it.
    CSfxString relative;
    if (!MakeEntryRelativePath(GetString(SFX_ENTRY_FOLDER, ""), GetString(SFX_ENTRY_NAME, ""), kind == 1, relative))
        return stream.SetError(RESULT_FILESYS_PATH_INVALID);
    const CSfxString path = m_baseFolder + relative;
    const CSfxValueList attributes = GetList(SFX_ENTRY_ATTRIBUTES);
    if (kind == 1) {
        result = CreateFolder(AddTrailingSlash(path));
        if (result == RESULT_SUCCESS)
            (void)SetFileAttributesList(AddTrailingSlash(path), attributes);   // the folder is there: enough
        return result == RESULT_SUCCESS ? result : stream.SetError(result);
    }
    uint8_t size[4];
    if ((result = stream.Read(size, 4)) != RESULT_SUCCESS)
        return result;
    // Created exclusively: a new name is looked up once (under Wine each lookup of a missing
    // name reads the whole folder); only a name already there is made writable and replaced.
    CSfxHandle file(CreateNewFile(path, 1));
    if (!file)
        return stream.SetError(RESULT_FILE_OPEN_ERROR);
    result = CopyIntoFile(stream, file.Get(), uint32_t(GetLE(size, 4)));
    file.Close();
    if (result != RESULT_SUCCESS)
        return stream.SetError(result);
    (void)SetFileAttributesList(path, attributes);   // the contents are out: times and flags are extras
    return RESULT_SUCCESS;
}

int ReadTopList(CSfxStream& stream, CSfxValueList& list)
{
    list.RemoveAll();
    uint8_t head[kHeader];
    int result = stream.Read(head, kHeader);
    if (result != RESULT_SUCCESS)
        return result;
    if (GetLE(head, 2) != SFX_VALUE_LIST)
        return stream.SetError(RESULT_FORMAT_UNKNOWN);
    return list.ReadChildren(stream, 1);
}

} // namespace Sfx
} // namespace Velmorak
