// CVariant: the tagged value of the framework, and its serialised form.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CDataContainer;
class CDualString;
class CFileObject;
class CVariantList;
class ISerializable;

// Type codes; stored files carry them, so they never change.
enum : uint16_t {
    VARIANT_EMPTY = 0,
    VARIANT_BYTES = 1,
    VARIANT_LIST = 2,      // keyed list of child variants
    VARIANT_BYTE = 10,     // 8-bit number (flags)
    VARIANT_WORD = 20,     // unsigned 16-bit
    VARIANT_LONG = 40,     // signed 32-bit
    VARIANT_DWORD = 41,    // unsigned 32-bit (the property containers' DWORD)
    VARIANT_DOUBLE = 80,
    VARIANT_INT64 = 81,
    VARIANT_REFERENCE = 100, // a buffer the variant does not own
    VARIANT_UTF8 = 110,
    VARIANT_ANSI = 115,
    VARIANT_UTF16 = 116,
    VARIANT_OBJECT = 3030,   // serialisable object created by class name
    VARIANT_FILEOBJECT = 3100,
};

// A 16-bit type code, a 16-bit key (the child's identifier inside a keyed list), a size and an
// 8-byte value slot holding an inline number or a pointer. Owned buffers come from the global
// heap and are wiped three times (0x00, 0xFF, 0x00) before they are freed. Any unknown type
// code is treated like bytes. Clearing or retyping keeps the key.
//
// Every setter first releases what the variant held; a failed allocation leaves it empty.
class CVariant {
public:
    CVariant();
    CVariant(const CVariant& other);
    CVariant& operator=(const CVariant& other) { return Copy(other); }
    virtual ~CVariant();

    // Clears, then takes the type with size 0: a list starts empty, a file object new.
    virtual CVariant& SetType(uint16_t type);
    virtual CVariant& Reset() { return SetType(VARIANT_EMPTY); }
    // Writes or reads the variant, by the container's direction; the container's stored error.
    [[nodiscard]] virtual int Serialize(CDataContainer& container);
    // Called before every read or change of a keyed list's children.
    virtual void OnModify() {}

    CVariant& Clear();
    CVariant& Copy(const CVariant& source);
    void Swap(CVariant& other);

    CVariant& SetString(const wchar_t* text);
    CVariant& SetStringA(const char* text);
    CVariant& SetDualString(const CDualString& text);
    // Type 110 holding the UTF-8 form of a wide text.
    CVariant& SetUTF8(const wchar_t* text);
    CVariant& AllocBinary(int bytes);
    CVariant& SetBinary(const void* bytes, int count);
    CVariant& AppendBinary(const void* bytes, int count);
    CVariant& SetByte(uint8_t value);
    CVariant& SetWord(uint16_t value);
    CVariant& SetLong(int32_t value);
    CVariant& SetDWORD(uint32_t value);
    CVariant& SetDouble(double value);
    CVariant& SetInt64(uint64_t value);
    CVariant& SetReference(const void* buffer, uint32_t length);
    // Takes over an object of the class registry (type 3030); null leaves a null object.
    CVariant& SetObject(ISerializable* object);

    uint16_t GetType() const { return m_type; }
    uint16_t GetKey() const { return m_key; }
    CVariant& SetKey(uint16_t key)
    {
        m_key = key;
        return *this;
    }
    uint32_t GetSize() const { return m_size; }
    // Owned or referenced bytes (types 1, 100, the texts, unknown codes); null otherwise.
    const void* GetData() const;
    uint8_t GetByte() const { return m_value.byte; }
    uint16_t GetWord() const { return m_value.word; }
    int32_t GetLong() const { return m_value.longValue; }
    uint32_t GetDWORD() const { return m_value.dword; }
    double GetDouble() const { return m_value.doubleValue; }
    uint64_t GetInt64() const { return m_value.int64; }
    CVariantList* GetList() const { return m_type == VARIANT_LIST ? m_value.list : nullptr; }
    CFileObject* GetFileObject() const { return m_type == VARIANT_FILEOBJECT ? m_value.file : nullptr; }
    ISerializable* GetObject() const { return m_type == VARIANT_OBJECT ? m_value.object : nullptr; }

    // Types 115 (from the ANSI code page), 116 and 110 (UTF-8, or ANSI when it is not valid
    // UTF-8) as wide text; every other type the empty text.
    TStrW GetString() const;
    // mode 1: the value's bytes as upper-case hexadecimal pairs separated by blanks; any other
    // mode: the value as readable text.
    TStrW ToText(int mode) const;
    // Empties the array, then appends the text (mode 0) of every child; the number appended.
    [[nodiscard]] int GetStringList(TArray<TStrW>& strings) const;
    // Becomes a keyed list with one type-116 child (key 0) per string; the number of children.
    [[nodiscard]] int SetStringList(const TArray<TStrW>& strings);
    // A copy of the first child with the key, or an empty variant; it carries the key either way.
    CVariant GetChild(uint16_t key) const;

    // Exact byte length of the serialised form, as a counting container would measure it for a
    // transfer that uses the given container's context.
    uint32_t GetSerializedSize(CDataContainer& like) const;

protected:
    // Asked when the list slot is cleared: true when the list is owned and must be freed; a
    // container viewing a list owned elsewhere answers false and stops viewing it.
    virtual bool ReleasesList() { return true; }
    // Makes the variant a keyed list over the given list, or drops the value without freeing
    // it; for containers that view lists owned elsewhere.
    void AdoptList(CVariantList* list);
    void ForgetValue();
    // Serialiser internals (VariantStream.cpp); limit bounds what one value may claim when read.
    [[nodiscard]] int WriteTo(CDataContainer& container) const;
    [[nodiscard]] int ReadFrom(CDataContainer& container, uint64_t limit);

private:
    template <class V>
    CVariant& SetInline(uint16_t type, V value);
    bool AllocateOwned(uint16_t type, const void* bytes, uint32_t size);
    [[nodiscard]] int ReadList(CDataContainer& container, uint32_t length, uint64_t available);
    [[nodiscard]] int ReadText(CDataContainer& container, uint64_t available);
    [[nodiscard]] int ReadObject(CDataContainer& container, uint32_t word, uint64_t available);

    uint16_t m_type;
    uint16_t m_key;
    uint32_t m_size;
    union Value {
        void* pointer;
        uint8_t byte;
        uint16_t word;
        int32_t longValue;
        uint32_t dword;
        double doubleValue;
        uint64_t int64;
        CVariantList* list;
        CFileObject* file;
        ISerializable* object;
    } m_value;
};

// The order of keyed lists: by type code first, then by value. Keys play no part.
[[nodiscard]] int CompareVariants(const CVariant* a, const CVariant* b);
[[nodiscard]] inline int CompareVariants(const CVariant& a, const CVariant& b) { return CompareVariants(&a, &b); }

// True for type codes whose value is an owned buffer (bytes, texts and every unknown code).
bool IsBufferType(uint16_t type);

} // namespace Velmorak
