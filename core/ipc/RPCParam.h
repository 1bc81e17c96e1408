// CRPCParam: one argument of a remote call, and the names and wire forms of the argument types.
#pragma once
#include "core/text/Str.h"
#include <cstdint>
#include <cstring>

namespace Velmorak {

// One argument: a sized block of bytes marked input (flags 0) or output (flags 1), named by the
// text of its type. The type names are part of the call's signature, so sender and receiver
// must use the same ones.
class CRPCParam {
public:
    CRPCParam() = default;
    // A raw input block named "void[size]".
    CRPCParam(uint32_t size, void* data);
    // A block with the given flags and type name, the data staying with the caller.
    CRPCParam(uint32_t flags, uint32_t size, void* data, const wchar_t* typeName);
    // A small input value copied into the argument itself (at most 8 bytes).
    static CRPCParam Inline(const void* value, uint32_t size, const wchar_t* typeName);

    uint32_t GetFlags() const { return m_flags; }
    bool IsOutput() const { return m_flags != 0; }
    uint32_t GetSize() const { return m_size; }
    // Arrays move their elements as raw bytes, so an inline value is found anew on each call.
    void* GetData() { return m_inline ? m_value : m_data; }
    const void* GetData() const { return m_inline ? m_value : m_data; }
    const TStrW& GetTypeName() const { return m_typeName; }

private:
    uint32_t m_flags = 0;
    uint32_t m_size = 0;
    void* m_data = nullptr;
    TStrW m_typeName;
    bool m_inline = false;
    unsigned char m_value[8] = {};
};

// The wire form of a value type: its type name and a fixed byte layout, the same in 32-bit and
// 64-bit processes. Specialised for the types the features pass.
template <class T>
struct TRPCValue;

template <class T, int SIZE>
struct TRPCPlainValue {
    static constexpr uint32_t kSize = SIZE;
    static_assert(sizeof(T) == SIZE, "the wire size must match the type");
    static void Load(T& value, const void* bytes) { memcpy(&value, bytes, SIZE); }
    static void Store(const T& value, void* bytes) { memcpy(bytes, &value, SIZE); }
};

template <> struct TRPCValue<unsigned long> : TRPCPlainValue<unsigned long, 4> {
    static const wchar_t* Name() { return L"unsigned long"; }
};
template <> struct TRPCValue<long> : TRPCPlainValue<long, 4> {
    static const wchar_t* Name() { return L"long"; }
};
template <> struct TRPCValue<int> : TRPCPlainValue<int, 4> {
    static const wchar_t* Name() { return L"int"; }
};
template <> struct TRPCValue<unsigned int> : TRPCPlainValue<unsigned int, 4> {
    static const wchar_t* Name() { return L"unsigned int"; }
};
template <> struct TRPCValue<unsigned short> : TRPCPlainValue<unsigned short, 2> {
    static const wchar_t* Name() { return L"unsigned short"; }
};
// Window handles travel as 32 bits: only those are significant, also in 64-bit processes.
template <> struct TRPCValue<HWND> {
    static constexpr uint32_t kSize = 4;
    static const wchar_t* Name() { return L"struct HWND__*"; }
    static void Load(HWND& value, const void* bytes)
    {
        uint32_t v;
        memcpy(&v, bytes, 4);
        value = reinterpret_cast<HWND>(static_cast<uintptr_t>(v));
    }
    static void Store(const HWND& value, void* bytes)
    {
        uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
        memcpy(bytes, &v, 4);
    }
};

// An output text buffer ("unsigned short*"): the serving side writes a zero-terminated UTF-16
// text into it. The bytes may sit unaligned in the call block, so they are written bytewise.
class CRPCTextBuffer {
public:
    CRPCTextBuffer(void* data, uint32_t size) : m_data(static_cast<unsigned char*>(data)), m_size(size) {}
    uint32_t GetSize() const { return m_size; }
    // Writes the text cut to what fits with its terminator; nothing when not even that fits.
    void Write(const wchar_t* text);
    // The text in the buffer up to its first zero or its end.
    TStrW Read() const;

private:
    unsigned char* m_data;
    uint32_t m_size;
};

// The type name of an input text and of an output text buffer.
extern const wchar_t* const RPC_TEXT_TYPE;

} // namespace Velmorak
