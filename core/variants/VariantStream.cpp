// The serialised form of CVariant: writing into and reading from a data container.
//
// A serialised variant (integers little-endian):
//
//   offset  size  field
//   0       2     type code
//   2       2     key
//   4       4     a word by type: the byte length of what follows for lists (count word and
//                 children) and texts (the short string); the width for numbers; the byte count
//                 for bytes and unknown codes; the object's size word for file objects and
//                 objects; 0 for empty values and references
//   8       ...   payload: lists a u32 count and the children; numbers their bytes; texts a
//                 short string; bytes the bytes; file objects their own stream; objects a short
//                 string with the class name and their own stream; nothing for 0 and 100
//
// A short string is a length byte n (n < 255), or 0xFF and the length as u32, then the bytes
// without terminator. UTF-16 text is stored in the ANSI code page; text that the code page
// cannot hold is stored as UTF-8 under type 110 instead, which every reader decodes.
//
// The stream is outside input: the byte length of a list bounds its count and its children,
// nesting is limited, and buffers grow only as bytes actually arrive, so a hostile header ends
// in an error rather than a crash or a huge allocation.
#include "core/streams/DataContainer.h"
#include "core/variants/FileObjectKind.h"
#include "core/base/Result.h"
#include "core/variants/Serializable.h"
#include "core/variants/Variant.h"
#include "core/variants/VariantList.h"
#include "core/base/Wipe.h"
#include <cstring>
#include <exception>
#include <unordered_map>

namespace Velmorak {

namespace {

const uint32_t kHeaderSize = 8;
const uint32_t kMinimumChild = kHeaderSize;
const int kMaximumDepth = 32;
// Blocks larger than this are read in growing pieces (see ReadBlock).
const uint32_t kReadPiece = 1 << 20;
const uint64_t kNoLimit = ~uint64_t(0);
// The largest growth step of a list being read (children, not bytes).
const uint32_t kGrowthLimit = 65536;

thread_local int t_depth = 0;

// The sizes of the file objects and objects below the list being written on this thread, each
// measured once. A list's length word needs the size of everything in it, every nested list
// needs it again, a file object's header once more, and measuring a file object asks the file
// system about its file: without the table a tree of n files was measured three times over.
// The outermost list being written opens the table and drops it when it is done.
thread_local std::unordered_map<const CVariant*, uint64_t>* t_measured = nullptr;

class CMeasuredSizes {
public:
    CMeasuredSizes() : m_owner(!t_measured)
    {
        if (m_owner)
            t_measured = &m_table;
    }
    ~CMeasuredSizes()
    {
        if (m_owner)
            t_measured = nullptr;
    }
    CMeasuredSizes(const CMeasuredSizes&) = delete;
    CMeasuredSizes& operator=(const CMeasuredSizes&) = delete;

    // The size measured for a variant during this write, if any.
    static bool Find(const CVariant& v, uint64_t& size)
    {
        if (!t_measured)
            return false;
        auto found = t_measured->find(&v);
        if (found == t_measured->end())
            return false;
        size = found->second;
        return true;
    }
    static void Keep(const CVariant& v, uint64_t size)
    {
        if (!t_measured)
            return;
        try {
            (*t_measured)[&v] = size;
        } catch (const std::exception&) {
            // without memory the size is simply measured again when asked for
        }
    }

private:
    std::unordered_map<const CVariant*, uint64_t> m_table;
    bool m_owner;
};

// Counts the nesting of variants being read on this thread, file objects and objects included.
class CDepthGuard {
public:
    CDepthGuard() { ++t_depth; }
    ~CDepthGuard() { --t_depth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;
    bool TooDeep() const { return t_depth > kMaximumDepth; }
};

uint32_t InlineWidth(uint16_t type)
{
    switch (type) {
    case VARIANT_BYTE:
        return 1;
    case VARIANT_WORD:
        return 2;
    case VARIANT_LONG:
    case VARIANT_DWORD:
        return 4;
    case VARIANT_DOUBLE:
    case VARIANT_INT64:
        return 8;
    default:
        return 0;
    }
}

void PutLE(unsigned char* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetLE(const unsigned char* in, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(in[i]) << (8 * i);
    return value;
}

int WriteHeader(CDataContainer& c, uint16_t type, uint16_t key, uint32_t word)
{
    unsigned char header[kHeaderSize];
    PutLE(header, type, 2);
    PutLE(header + 2, key, 2);
    PutLE(header + 4, word, 4);
    return c.Write(header, kHeaderSize);
}

uint64_t ShortStringSize(uint32_t length)
{
    return (length < 255 ? 1 : 5) + uint64_t(length);
}

void WriteShortString(CDataContainer& c, const char* bytes, uint32_t length)
{
    unsigned char prefix[5];
    if (length < 255) {
        prefix[0] = static_cast<unsigned char>(length);
        c.WriteSticky(prefix, 1);
    } else {
        prefix[0] = 0xFF;
        PutLE(prefix + 1, length, 4);
        c.WriteSticky(prefix, 5);
    }
    if (length)
        c.WriteSticky(bytes, length);
}

// What a text variant puts on the stream: its type code there and its bytes.
class CStoredText {
public:
    explicit CStoredText(const CVariant& v) : m_type(v.GetType()), m_bytes(nullptr), m_length(0)
    {
        const void* data = v.GetData();
        if (!data || !v.GetSize())
            return;
        if (m_type != VARIANT_UTF16) {
            m_bytes = static_cast<const char*>(data);
            m_length = uint32_t(strnlen(m_bytes, v.GetSize()));
            return;
        }
        FromWide(static_cast<const wchar_t*>(data), int(wcsnlen(static_cast<const wchar_t*>(data), v.GetSize() / 2)));
    }
    uint16_t Type() const { return m_type; }
    const char* Bytes() const { return m_bytes; }
    uint32_t Length() const { return m_length; }

private:
    // ANSI when the text survives the code page, else UTF-8 as type 110.
    void FromWide(const wchar_t* text, int units)
    {
        if (units <= 0)
            return;
        if (!Convert(CP_ACP, text, units) || !RoundTrips(text, units)) {
            m_type = VARIANT_UTF8;
            Convert(CP_UTF8, text, units);
        }
    }
    bool Convert(UINT codePage, const wchar_t* text, int units)
    {
        BOOL usedDefault = FALSE;
        BOOL* lossy = codePage == CP_ACP ? &usedDefault : nullptr;
        DWORD flags = codePage == CP_ACP ? WC_NO_BEST_FIT_CHARS : 0;
        int n = WideCharToMultiByte(codePage, flags, text, units, nullptr, 0, nullptr, lossy);
        if (n <= 0 || !m_converted.Reset(size_t(n) + 1))
            return false;
        WideCharToMultiByte(codePage, flags, text, units, m_converted.Get(), n, nullptr, lossy);
        m_bytes = m_converted.Get();
        m_length = uint32_t(n);
        return !usedDefault;
    }
    bool RoundTrips(const wchar_t* text, int units) const
    {
        CWipedBuffer<wchar_t> back(size_t(units) + 1);
        int n = back.Get() ? MultiByteToWideChar(CP_ACP, 0, m_bytes, int(m_length), back.Get(), units + 1) : 0;
        return n == units && memcmp(back.Get(), text, size_t(units) * sizeof(wchar_t)) == 0;
    }

    uint16_t m_type;
    const char* m_bytes;
    uint32_t m_length;
    CWipedBuffer<char> m_converted{0};
};

// The byte length of a value written through a plain counter with a measuring copy of the
// context: file objects then count their files' bytes without reading them.
uint64_t MeasureByCounting(const CVariant& v, CDataContainer& like)
{
    uint64_t size = 0;
    if (CMeasuredSizes::Find(v, size))
        return size;
    CONTAINERCONTEXT measuring;
    if (like.GetContext())
        measuring = *like.GetContext();
    measuring.measureOnly = 1;
    measuring.measuredFor = like.GetContext();
    CDataContainer counter;
    (void)counter.Open(CONTAINER_WRITING, like.GetContext() ? &measuring : nullptr); // writing is always valid
    (void)const_cast<CVariant&>(v).Serialize(counter); // its failure shows again in the real transfer
    if (like.GetContext() && measuring.baseFolderFound && measuring.baseFolder == like.GetContext()->baseFolder)
        like.GetContext()->baseFolderFound = true; // the same folder: no need to look again
    CMeasuredSizes::Keep(v, counter.GetCount());
    return counter.GetCount();
}

uint64_t SizeOf(const CVariant& v, CDataContainer& like)
{
    uint16_t type = v.GetType();
    if (type == VARIANT_LIST) {
        uint64_t total = kHeaderSize + 4;
        if (const CVariantList* list = v.GetList())
            for (const CVariant& child : *list)
                total += SizeOf(child, like);
        return total;
    }
    if (type == VARIANT_UTF8 || type == VARIANT_ANSI || type == VARIANT_UTF16)
        return kHeaderSize + ShortStringSize(CStoredText(v).Length());
    if (type == VARIANT_FILEOBJECT || type == VARIANT_OBJECT)
        return MeasureByCounting(v, like);
    if (type == VARIANT_EMPTY || type == VARIANT_REFERENCE)
        return kHeaderSize;
    if (uint32_t width = InlineWidth(type))
        return kHeaderSize + width;
    return kHeaderSize + (v.GetData() ? v.GetSize() : 0);
}

int Failed(CDataContainer& c, int result)
{
    return c.SetError(result ? result : RESULT_ERROR);
}

bool ReadExact(CDataContainer& c, void* buffer, uint32_t length)
{
    if (!length)
        return true;
    int result = c.Read(buffer, length);
    if (result)
        Failed(c, result);
    return result == 0;
}

void FreeWiped(void* block, size_t size)
{
    if (block) {
        WipeMemory(block, size);
        CAllocatorGlobal::Free(block);
    }
}

// Reads length bytes into a new global block with extra zero bytes after them. Blocks beyond
// kReadPiece grow with the bytes that arrive. Null on failure, with the error stored.
char* ReadBlock(CDataContainer& c, uint32_t length, uint32_t extra)
{
    uint64_t want = uint64_t(length) + extra;
    size_t capacity = size_t(want < kReadPiece ? want : kReadPiece);
    char* block = static_cast<char*>(CAllocatorGlobal::Allocate(capacity));
    if (!block) {
        (void)c.SetError(RESULT_MEMORY_LOW); // the stream keeps its first error
        return nullptr;
    }
    uint32_t done = 0;
    for (;;) {
        uint32_t piece = uint32_t(capacity - extra < length ? capacity - extra : length) - done;
        if (!ReadExact(c, block + done, piece)) {
            FreeWiped(block, done);
            return nullptr;
        }
        done += piece;
        if (done == length)
            break;
        size_t grown = size_t(want < uint64_t(capacity) * 2 ? want : uint64_t(capacity) * 2);
        char* larger = static_cast<char*>(CAllocatorGlobal::Allocate(grown));
        if (!larger) {
            FreeWiped(block, done);
            (void)c.SetError(RESULT_MEMORY_LOW); // the stream keeps its first error
            return nullptr;
        }
        memcpy(larger, block, done);
        FreeWiped(block, done);
        block = larger;
        capacity = grown;
    }
    memset(block + length, 0, extra);
    return block;
}

// The length of a short string, or false (error stored) when it cannot be read or exceeds
// what its value may occupy.
bool ReadShortStringLength(CDataContainer& c, uint64_t available, uint32_t& length)
{
    unsigned char prefix[4];
    if (!ReadExact(c, prefix, 1))
        return false;
    length = prefix[0];
    uint64_t prefixSize = 1;
    if (length == 0xFF) {
        if (!ReadExact(c, prefix, 4))
            return false;
        length = GetLE(prefix, 4);
        prefixSize = 5;
    }
    if (available != kNoLimit && prefixSize + length > available) {
        Failed(c, RESULT_FORMAT_INVALID);
        return false;
    }
    return true;
}

} // namespace

uint32_t CVariant::GetSerializedSize(CDataContainer& like) const
{
    uint64_t size = SizeOf(*this, like);
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

int CVariant::Serialize(CDataContainer& container)
{
    if (container.IsWriting())
        return WriteTo(container);
    if (container.IsReading())
        return ReadFrom(container, kNoLimit);
    return Failed(container, RESULT_WRONG_MODE);
}

int CVariant::WriteTo(CDataContainer& c) const
{
    if (c.GetError())
        return c.GetError();
    switch (m_type) {
    case VARIANT_UTF8:
    case VARIANT_ANSI:
    case VARIANT_UTF16: {
        CStoredText text(*this);
        WriteHeader(c, text.Type(), m_key, uint32_t(ShortStringSize(text.Length())));
        WriteShortString(c, text.Bytes(), text.Length());
        break;
    }
    case VARIANT_LIST: {
        CMeasuredSizes measured;
        const_cast<CVariant*>(this)->OnModify();
        uint64_t length = SizeOf(*this, c) - kHeaderSize;
        if (length > 0xFFFFFFFFu)
            return Failed(c, RESULT_SIZE_TOO_LARGE);
        WriteHeader(c, m_type, m_key, uint32_t(length));
        unsigned char count[4];
        PutLE(count, m_value.list ? uint32_t(m_value.list->GetCount()) : 0, 4);
        c.WriteSticky(count, 4);
        if (m_value.list)
            for (const CVariant& child : *m_value.list)
                if (child.WriteTo(c))
                    break;
        break;
    }
    case VARIANT_FILEOBJECT: {
        // the size word of the header is the object's size as the enclosing list measured it
        // (a measuring pass counts bytes and has no use for the word)
        uint64_t measured = 0;
        uint32_t word = 0;
        if (CMeasuredSizes::Find(*this, measured) && measured >= kHeaderSize && measured - kHeaderSize <= 0xFFFFFFFFu)
            word = uint32_t(measured - kHeaderSize);
        else if (!c.GetContext() || c.GetContext()->measureOnly != 1)
            word = GetFileObjectKind()->GetSerializedSize(*m_value.file, c);
        WriteHeader(c, m_type, m_key, word);
        (void)GetFileObjectKind()->Serialize(*m_value.file, c); // its failure is the container's stored error
        break;
    }
    case VARIANT_OBJECT: {
        TStrA name(m_value.object ? m_value.object->GetClassName() : TStrW());
        WriteHeader(c, m_type, m_key, m_value.object ? m_value.object->GetSizeWord(c) : 0);
        WriteShortString(c, name, uint32_t(name.GetLength()));
        if (m_value.object)
            (void)m_value.object->Serialize(c); // as above
        break;
    }
    case VARIANT_EMPTY:
    case VARIANT_REFERENCE:
        WriteHeader(c, m_type, m_key, 0);
        break;
    default:
        if (uint32_t width = InlineWidth(m_type)) {
            // The value slot holds the number in the machine's little-endian order.
            WriteHeader(c, m_type, m_key, width);
            c.WriteSticky(&m_value, width);
        } else {
            uint32_t size = m_value.pointer ? m_size : 0;
            WriteHeader(c, m_type, m_key, size);
            if (size)
                c.WriteSticky(m_value.pointer, size);
        }
        break;
    }
    return c.GetError();
}

int CVariant::ReadFrom(CDataContainer& c, uint64_t limit)
{
    CDepthGuard depth;
    Clear();
    if (depth.TooDeep() || (limit != kNoLimit && limit < kHeaderSize))
        return Failed(c, RESULT_FORMAT_INVALID);
    unsigned char header[kHeaderSize];
    if (!ReadExact(c, header, kHeaderSize))
        return c.GetError();
    uint16_t type = uint16_t(GetLE(header, 2));
    uint32_t word = GetLE(header + 4, 4);
    uint64_t available = limit == kNoLimit ? kNoLimit : limit - kHeaderSize;
    SetType(type);
    m_key = uint16_t(GetLE(header + 2, 2));
    if (m_type != type)
        return Failed(c, RESULT_MEMORY_LOW);
    switch (type) {
    case VARIANT_EMPTY:
    case VARIANT_REFERENCE:
        return c.GetError(); // a reference read back refers to nothing
    case VARIANT_LIST:
        m_size = word; // kept, as every reader has; the children are read one by one
        return ReadList(c, word, available);
    case VARIANT_UTF8:
    case VARIANT_ANSI:
    case VARIANT_UTF16:
        return ReadText(c, available);
    case VARIANT_FILEOBJECT:
        return GetFileObjectKind()->Serialize(*m_value.file, c);
    case VARIANT_OBJECT:
        return ReadObject(c, word, available);
    default:
        break;
    }
    if (uint32_t width = InlineWidth(type)) {
        if (width > available)
            return Failed(c, RESULT_FORMAT_INVALID);
        m_size = width;
        ReadExact(c, &m_value, width);
        return c.GetError();
    }
    // Bytes and every unknown code; an empty byte value reads back as an empty variant.
    if (!word) {
        Reset();
        return c.GetError();
    }
    if (word > available || word > 0x7FFFFFFFu)
        return Failed(c, RESULT_FORMAT_INVALID);
    SetType(VARIANT_BYTES);
    char* block = ReadBlock(c, word, 0);
    if (block) {
        m_value.pointer = block;
        m_size = word;
    }
    return c.GetError();
}

int CVariant::ReadList(CDataContainer& c, uint32_t length, uint64_t available)
{
    unsigned char countBytes[4];
    if (length < 4 || length > available || !ReadExact(c, countBytes, 4))
        return c.GetError() ? c.GetError() : Failed(c, RESULT_FORMAT_INVALID);
    uint32_t count = GetLE(countBytes, 4);
    uint32_t childBytes = length - 4;
    if (count > childBytes / kMinimumChild)
        return Failed(c, RESULT_FORMAT_INVALID);
    // Children are added as they arrive, so a count that the stream does not hold costs little
    // before the stream runs out; the growth step keeps long lists from being copied often.
    m_value.list->SetSize(0, int(count < 4 ? 4 : count < kGrowthLimit ? count : kGrowthLimit));
    uint32_t start = c.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t used = c.GetCount() - start;
        if (used > childBytes)
            return Failed(c, RESULT_FORMAT_INVALID);
        int index = m_value.list->GetCount();
        if (!m_value.list->SetSize(index + 1))
            return Failed(c, RESULT_MEMORY_LOW);
        if ((*m_value.list)[index].ReadFrom(c, childBytes - used))
            break;
    }
    return c.GetError();
}

int CVariant::ReadText(CDataContainer& c, uint64_t available)
{
    uint32_t length = 0;
    if (!ReadShortStringLength(c, available, length))
        return c.GetError();
    char* block = ReadBlock(c, length, 1);
    if (!block)
        return c.GetError();
    if (m_type != VARIANT_UTF16) {
        m_value.pointer = block;
        m_size = length + 1;
        return c.GetError();
    }
    int units = length ? MultiByteToWideChar(CP_ACP, 0, block, int(length), nullptr, 0) : 0;
    wchar_t* wide = static_cast<wchar_t*>(CAllocatorGlobal::Allocate((size_t(units) + 1) * sizeof(wchar_t)));
    if (wide) {
        if (units)
            MultiByteToWideChar(CP_ACP, 0, block, int(length), wide, units);
        wide[units] = 0;
        m_value.pointer = wide;
        m_size = uint32_t(units) * 2 + 2;
    }
    FreeWiped(block, length);
    return wide ? c.GetError() : Failed(c, RESULT_MEMORY_LOW);
}

int CVariant::ReadObject(CDataContainer& c, uint32_t word, uint64_t available)
{
    uint32_t length = 0;
    if (!ReadShortStringLength(c, available, length))
        return c.GetError();
    char* name = ReadBlock(c, length, 1);
    if (!name)
        return c.GetError();
    TStrW className(name);
    FreeWiped(name, length);
    if (className.IsEmpty())
        return c.GetError(); // a null object
    ISerializable* object = CreateSerializable(className);
    if (!object || !object->AcceptSizeWord(word)) {
        if (object)
            object->Release();
        // Nothing tells how long the unknown object's stream is: the rest cannot be read.
        return Failed(c, RESULT_FORMAT_UNKNOWN);
    }
    m_value.object = object;
    (void)object->Serialize(c); // its failure is the container's stored error
    return c.GetError();
}

} // namespace Velmorak
