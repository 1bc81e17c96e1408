// CVariant: the tagged value of the framework (value operations, order and text forms).
#include "core/variants/Variant.h"
#include "core/variants/FileObjectKind.h"
#include "core/variants/Serializable.h"
#include "core/text/TextConversion.h"
#include "core/variants/VariantList.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Velmorak {

namespace {

// Owned buffers are overwritten three times before they go back to the heap, so that no
// password or plaintext survives in freed global memory.
void WipeThreeTimes(void* p, uint32_t n)
{
    volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
    for (unsigned char pattern : {0x00, 0xFF, 0x00})
        for (uint32_t i = 0; i < n; ++i)
            q[i] = pattern;
}

bool IsInlineType(uint16_t type)
{
    switch (type) {
    case VARIANT_BYTE:
    case VARIANT_WORD:
    case VARIANT_LONG:
    case VARIANT_DWORD:
    case VARIANT_DOUBLE:
    case VARIANT_INT64:
        return true;
    default:
        return false;
    }
}

// Drops zeros at the end of a fraction, keeping the point and one digit after it.
void TrimFraction(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == '0')
        text[--n] = 0;
    if (n > 0 && text[n - 1] == '.') {
        text[n] = '0';
        text[n + 1] = 0;
    }
}

// Ten significant digits; exponent notation with three exponent digits when the decimal
// exponent is below -1 or above 9.
TStrW FormatDouble(double value)
{
    char text[80];
    if (!std::isfinite(value)) {
        snprintf(text, sizeof(text), "%g", value);
        return TStrW(text);
    }
    snprintf(text, sizeof(text), "%.9e", value);
    char* e = strchr(text, 'e');
    int exponent = e ? atoi(e + 1) : 0;
    if (value == 0.0)
        exponent = 0;
    if (exponent < -1 || exponent > 9) {
        *e = 0;
        TrimFraction(text);
        char tail[16];
        snprintf(tail, sizeof(tail), "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        strcat(text, tail);
    } else {
        snprintf(text, sizeof(text), "%.*f", 9 - exponent, value);
        TrimFraction(text);
    }
    return TStrW(text);
}

TStrW Hex(const unsigned char* bytes, uint32_t n)
{
    TStrW text;
    if (!bytes || !n)
        return text;
    CWipedBuffer<wchar_t> out(size_t(n) * 3);
    if (!out.Get())
        return text;
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t* p = out.Get();
    for (uint32_t i = 0; i < n; ++i) {
        if (i)
            *p++ = L' ';
        *p++ = kDigits[bytes[i] >> 4];
        *p++ = kDigits[bytes[i] & 15];
    }
    *p = 0;
    text = out.Get();
    return text;
}

// A buffer of bytes read as UTF-16 text up to its first zero code unit.
TStrW BytesAsUtf16(const void* bytes, uint32_t size)
{
    CWipedBuffer<wchar_t> text(size / 2 + 1);
    if (!text.Get())
        return TStrW();
    memcpy(text.Get(), bytes, size & ~1u);
    return TStrW(text.Get());
}

int CompareTexts(const wchar_t* a, const wchar_t* b)
{
    return wcscmp(a ? a : L"", b ? b : L"");
}

IFileObjectKind* g_fileObjectKind = nullptr;

} // namespace

void SetFileObjectKind(IFileObjectKind* kind)
{
    g_fileObjectKind = kind;
}

IFileObjectKind* GetFileObjectKind()
{
    return g_fileObjectKind;
}

bool IsBufferType(uint16_t type)
{
    switch (type) {
    case VARIANT_EMPTY:
    case VARIANT_LIST:
    case VARIANT_REFERENCE:
    case VARIANT_OBJECT:
    case VARIANT_FILEOBJECT:
        return false;
    default:
        return !IsInlineType(type);
    }
}

CVariant::CVariant() : m_type(VARIANT_EMPTY), m_key(0), m_size(0)
{
    m_value.int64 = 0;
}

CVariant::CVariant(const CVariant& other) : CVariant()
{
    Copy(other);
}

CVariant::~CVariant()
{
    Clear();
}

CVariant& CVariant::Clear()
{
    switch (m_type) {
    case VARIANT_LIST:
        if (m_value.list && ReleasesList()) {
            for (CVariant& child : *m_value.list)
                child.Clear();
            delete m_value.list;
        }
        break;
    case VARIANT_OBJECT:
        if (m_value.object)
            m_value.object->Release();
        break;
    case VARIANT_FILEOBJECT:
        if (m_value.file)
            GetFileObjectKind()->Destroy(m_value.file);
        break;
    case VARIANT_REFERENCE:
        break;
    default:
        if (IsBufferType(m_type) && m_value.pointer) {
            WipeThreeTimes(m_value.pointer, m_size);
            CAllocatorGlobal::Free(m_value.pointer);
        }
        break;
    }
    m_type = VARIANT_EMPTY;
    m_size = 0;
    m_value.int64 = 0;
    return *this;
}

void CVariant::AdoptList(CVariantList* list)
{
    Clear();
    m_type = VARIANT_LIST;
    m_value.list = list;
}

void CVariant::ForgetValue()
{
    m_type = VARIANT_EMPTY;
    m_size = 0;
    m_value.int64 = 0;
}

CVariant& CVariant::SetType(uint16_t type)
{
    Clear();
    m_type = type;
    if (type == VARIANT_LIST) {
        m_value.list = new (std::nothrow) CVariantList;
    } else if (type == VARIANT_FILEOBJECT) {
        IFileObjectKind* kind = GetFileObjectKind();
        m_value.file = kind ? kind->Create() : nullptr;
    }
    if ((type == VARIANT_LIST || type == VARIANT_FILEOBJECT) && !m_value.pointer)
        m_type = VARIANT_EMPTY;
    return *this;
}

bool CVariant::AllocateOwned(uint16_t type, const void* bytes, uint32_t size)
{
    SetType(type);
    void* block = size ? CAllocatorGlobal::Allocate(size) : nullptr;
    if (!block) {
        Reset();
        return false;
    }
    if (bytes)
        memcpy(block, bytes, size);
    else
        memset(block, 0, size);
    m_value.pointer = block;
    m_size = size;
    return true;
}

CVariant& CVariant::SetString(const wchar_t* text)
{
    if (!text)
        return SetType(VARIANT_UTF16);
    // The text may be this variant's own buffer, which SetType releases.
    TStrW copy(text);
    AllocateOwned(VARIANT_UTF16, copy.GetBuffer(), uint32_t(copy.GetLength() + 1) * 2);
    return *this;
}

CVariant& CVariant::SetStringA(const char* text)
{
    if (!text)
        return SetType(VARIANT_ANSI);
    TStrA copy(text);
    AllocateOwned(VARIANT_ANSI, copy.GetBuffer(), uint32_t(copy.GetLength() + 1));
    return *this;
}

CVariant& CVariant::SetDualString(const CDualString& text)
{
    const TStrA& utf8 = text.Narrow();
    AllocateOwned(VARIANT_UTF8, utf8.GetBuffer() ? utf8.GetBuffer() : "", uint32_t(utf8.GetLength() + 1));
    return *this;
}

CVariant& CVariant::SetUTF8(const wchar_t* text)
{
    TStrA utf8 = ToUTF8(text ? text : L"");
    AllocateOwned(VARIANT_UTF8, utf8.GetBuffer() ? utf8.GetBuffer() : "", uint32_t(utf8.GetLength() + 1));
    return *this;
}

CVariant& CVariant::AllocBinary(int bytes)
{
    if (bytes <= 0)
        return SetType(VARIANT_BYTES);
    AllocateOwned(VARIANT_BYTES, nullptr, uint32_t(bytes));
    return *this;
}

CVariant& CVariant::SetBinary(const void* bytes, int count)
{
    if (!bytes || count <= 0)
        return SetType(VARIANT_BYTES);
    if (bytes == m_value.pointer && IsBufferType(m_type)) {
        CVariant copy;
        copy.SetBinary(bytes, count);
        copy.SetKey(m_key);
        Swap(copy);
        return *this;
    }
    AllocateOwned(VARIANT_BYTES, bytes, uint32_t(count));
    return *this;
}

CVariant& CVariant::AppendBinary(const void* bytes, int count)
{
    if (!bytes || count <= 0)
        return *this;
    if (m_type != VARIANT_BYTES)
        return SetBinary(bytes, count);
    uint32_t total = m_size + uint32_t(count);
    void* block = CAllocatorGlobal::Allocate(total);
    if (!block)
        return Reset();
    if (m_size)
        memcpy(block, m_value.pointer, m_size);
    memcpy(static_cast<char*>(block) + m_size, bytes, size_t(count));
    uint16_t key = m_key;
    Clear();
    m_type = VARIANT_BYTES;
    m_key = key;
    m_value.pointer = block;
    m_size = total;
    return *this;
}

template <class V>
CVariant& CVariant::SetInline(uint16_t type, V value)
{
    SetType(type);
    memcpy(&m_value, &value, sizeof(V)); // the slot holds numbers from its first byte on
    return *this;
}

CVariant& CVariant::SetByte(uint8_t value)
{
    return SetInline(VARIANT_BYTE, value);
}

CVariant& CVariant::SetWord(uint16_t value)
{
    return SetInline(VARIANT_WORD, value);
}

CVariant& CVariant::SetLong(int32_t value)
{
    return SetInline(VARIANT_LONG, value);
}

CVariant& CVariant::SetDWORD(uint32_t value)
{
    return SetInline(VARIANT_DWORD, value);
}

CVariant& CVariant::SetDouble(double value)
{
    return SetInline(VARIANT_DOUBLE, value);
}

CVariant& CVariant::SetInt64(uint64_t value)
{
    return SetInline(VARIANT_INT64, value);
}

CVariant& CVariant::SetReference(const void* buffer, uint32_t length)
{
    SetType(VARIANT_REFERENCE);
    m_value.pointer = const_cast<void*>(buffer);
    m_size = length;
    return *this;
}

CVariant& CVariant::SetObject(ISerializable* object)
{
    SetType(VARIANT_OBJECT);
    m_value.object = object;
    return *this;
}

void CVariant::Swap(CVariant& other)
{
    std::swap(m_type, other.m_type);
    std::swap(m_key, other.m_key);
    std::swap(m_size, other.m_size);
    std::swap(m_value, other.m_value);
}

CVariant& CVariant::Copy(const CVariant& source)
{
    if (&source == this)
        return *this;
    // A copy of a value that lives inside this one (a child of its own list) stays valid.
    CVariant copy;
    uint16_t type = source.m_type;
    if (!IsBufferType(type))
        copy.SetType(type); // buffers are made by their setters below
    switch (type) {
    case VARIANT_LIST:
        const_cast<CVariant&>(source).OnModify();
        if (copy.m_value.list && source.m_value.list)
            *copy.m_value.list = *source.m_value.list;
        break;
    case VARIANT_FILEOBJECT:
        if (copy.m_value.file && source.m_value.file)
            GetFileObjectKind()->CopyList(*copy.m_value.file, *source.m_value.file);
        break;
    case VARIANT_OBJECT:
        copy.m_value.object = source.m_value.object ? source.m_value.object->Clone() : nullptr;
        break;
    case VARIANT_REFERENCE:
        copy.m_value.pointer = source.m_value.pointer;
        copy.m_size = source.m_size;
        break;
    case VARIANT_UTF8:
        if (source.m_value.pointer)
            copy.SetDualString(CDualString(static_cast<const char*>(source.m_value.pointer)));
        else
            copy.SetType(VARIANT_UTF8);
        break;
    case VARIANT_ANSI:
    case VARIANT_UTF16:
        if (source.m_value.pointer)
            copy.AllocateOwned(type, source.m_value.pointer, source.m_size);
        else
            copy.SetType(type);
        break;
    case VARIANT_EMPTY:
        break;
    default:
        if (IsInlineType(type))
            copy.m_value.int64 = source.m_value.int64;
        else
            copy.SetBinary(source.m_value.pointer, int(source.m_size));
        break;
    }
    if (!IsBufferType(type) && copy.m_type == type)
        copy.m_size = source.m_size; // a width or list length read from a stream
    copy.m_key = source.m_key;
    Clear();
    Swap(copy);
    return *this;
}

const void* CVariant::GetData() const
{
    return IsBufferType(m_type) || m_type == VARIANT_REFERENCE ? m_value.pointer : nullptr;
}

TStrW CVariant::GetString() const
{
    const char* narrow = static_cast<const char*>(m_value.pointer);
    switch (m_type) {
    case VARIANT_ANSI:
        return TStrW(narrow ? narrow : "");
    case VARIANT_UTF16:
        return TStrW(m_value.pointer ? static_cast<const wchar_t*>(m_value.pointer) : L"");
    case VARIANT_UTF8:
        // Texts that did not survive the ANSI code page are stored this way (see the serialiser).
        return DecodeNarrowText(narrow ? narrow : "");
    default:
        return TStrW();
    }
}

TStrW CVariant::ToText(int mode) const
{
    if (mode == 1) {
        if (m_type == VARIANT_EMPTY || m_type == VARIANT_LIST)
            return TStrW();
        if (IsInlineType(m_type) || m_type == VARIANT_REFERENCE)
            return Hex(reinterpret_cast<const unsigned char*>(&m_value), m_size < 8 ? m_size : 8);
        if (!IsBufferType(m_type))
            return TStrW();
        return Hex(static_cast<const unsigned char*>(m_value.pointer), m_size);
    }
    TStrW text;
    switch (m_type) {
    case VARIANT_BYTE:
        return text.Format(L"%lu", (unsigned long)m_value.byte);
    case VARIANT_WORD:
        return text.Format(L"%lu", (unsigned long)m_value.word);
    case VARIANT_LONG:
        return text.Format(L"%li", (long)m_value.longValue);
    case VARIANT_DWORD:
        return text.Format(L"%lu", (unsigned long)m_value.dword);
    case VARIANT_INT64:
        return text.Format(L"%lu", (unsigned long)uint32_t(m_value.int64));
    case VARIANT_DOUBLE:
        return FormatDouble(m_value.doubleValue);
    case VARIANT_ANSI:
    case VARIANT_UTF16:
    case VARIANT_UTF8:
        return GetString();
    case VARIANT_OBJECT:
        return m_value.object ? m_value.object->GetDisplayText() : TStrW();
    case VARIANT_EMPTY:
    case VARIANT_LIST:
    case VARIANT_REFERENCE:
    case VARIANT_FILEOBJECT:
        return TStrW();
    default:
        return m_value.pointer ? BytesAsUtf16(m_value.pointer, m_size) : TStrW();
    }
}

int CVariant::GetStringList(TArray<TStrW>& strings) const
{
    strings.RemoveAll();
    const CVariantList* list = GetList();
    if (!list)
        return 0;
    const_cast<CVariant*>(this)->OnModify();
    for (const CVariant& child : *list)
        strings.Add(child.ToText(0));
    return strings.GetCount();
}

int CVariant::SetStringList(const TArray<TStrW>& strings)
{
    // The strings may be texts of this variant's own children.
    CVariant list;
    list.SetType(VARIANT_LIST);
    if (!list.m_value.list)
        return 0;
    CVariant child;
    for (const TStrW& text : strings)
        list.m_value.list->Add(child.SetString(text));
    list.m_key = m_key;
    Clear();
    Swap(list);
    return m_value.list->GetCount();
}

CVariant CVariant::GetChild(uint16_t key) const
{
    CVariant child;
    const CVariantList* list = GetList();
    if (list) {
        const_cast<CVariant*>(this)->OnModify();
        int index = list->FindKey(key);
        if (index >= 0)
            child = (*list)[index];
    }
    child.m_key = key;
    return child;
}

int CompareVariants(const CVariant* a, const CVariant* b)
{
    if (a->GetType() != b->GetType())
        return int(a->GetType()) - int(b->GetType());
    switch (a->GetType()) {
    case VARIANT_BYTES: {
        if (a->GetSize() != b->GetSize())
            return int(a->GetSize() - b->GetSize());
        const unsigned char* x = static_cast<const unsigned char*>(a->GetData());
        const unsigned char* y = static_cast<const unsigned char*>(b->GetData());
        for (uint32_t i = 0; x && y && i < a->GetSize(); ++i)
            if (x[i] != y[i])
                return x[i] < y[i] ? -1 : 1;
        return 0;
    }
    case VARIANT_LIST: {
        const CVariantList* x = a->GetList();
        const CVariantList* y = b->GetList();
        if (!x || !y)
            return 0;
        CVariantList::CompareFunc compare = x->GetCompareFunction();
        return x->Compare(*y, compare ? compare : static_cast<CVariantList::CompareFunc>(&CompareVariants));
    }
    case VARIANT_BYTE:
        return int(a->GetByte()) - int(b->GetByte());
    case VARIANT_WORD:
        return int(a->GetWord()) - int(b->GetWord());
    case VARIANT_LONG:
    case VARIANT_DWORD:
        // Wrapping difference, as the stored order has always been.
        return int32_t(a->GetDWORD() - b->GetDWORD());
    case VARIANT_DOUBLE:
        return a->GetDouble() < b->GetDouble() ? -1 : a->GetDouble() > b->GetDouble() ? 1 : 0;
    case VARIANT_REFERENCE:
        return a->GetData() == b->GetData() ? 0 : 1;
    case VARIANT_UTF8:
    case VARIANT_ANSI:
        return CompareTexts(TStrW(static_cast<const char*>(a->GetData())),
                            TStrW(static_cast<const char*>(b->GetData())));
    case VARIANT_UTF16:
        return CompareTexts(static_cast<const wchar_t*>(a->GetData()), static_cast<const wchar_t*>(b->GetData()));
    case VARIANT_OBJECT:
        if (a->GetObject() && b->GetObject() && a->GetObject() != b->GetObject())
            return a->GetObject()->Compare(b->GetObject());
        return 0;
    default:
        return 0;
    }
}

} // namespace Velmorak
