// TStr: the system's string, which zero-fills every buffer it releases or replaces.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <cstddef>

namespace Velmorak {

// Buffers from the runtime heap.
struct CAllocatorHeap {
    static void* Allocate(size_t bytes);
    static void Free(void* p);
};

// Buffers from GlobalAlloc (fixed, locked), for texts handed on as global memory.
struct CAllocatorGlobal {
    static void* Allocate(size_t bytes);
    static void Free(void* p);
};

// A zero-terminated text of T (wchar_t: UTF-16 code units; char: ANSI or UTF-8 bytes) in a
// buffer that only this string owns. Copies never share a buffer; before a buffer is released
// or replaced its characters up to the first zero are overwritten with zeros.
//
// The length is cached and may be stale (0) after text was written through GetBuffer: the next
// GetLength recounts and moves the text into a fitting block, so every operation that consults
// the length may move the buffer. That is why even the "reading" members can reallocate.
template <class T, class A = CAllocatorHeap>
class TStr {
public:
    TStr();
    TStr(const wchar_t* text);
    TStr(const char* text);
    TStr(const TStr& other);
    template <class T2, class A2>
    explicit TStr(const TStr<T2, A2>& other) : TStr() { Assign(other.GetBuffer()); }
    explicit TStr(wchar_t c);
    ~TStr();

    TStr& operator=(const TStr& other) { Assign(other.m_buffer); return *this; }
    TStr& operator=(const T* text) { Assign(text); return *this; }

    void Assign(const wchar_t* text);
    void Assign(const char* text);
    void AssignChars(T c, int count);
    unsigned AllocBuffer(unsigned count);
    // Releases the buffer (wiped): the null state.
    void Empty();
    void Swap(TStr& other);

    [[nodiscard]] int GetLength() const;
    bool IsEmpty() const { return !m_buffer || GetLength() == 0; }
    unsigned GetCapacity() const { return m_capacity; }
    // The buffer as it is now (null in the null state); valid until the next change or recount.
    const T* GetBuffer() const { return m_buffer; }
    T* GetBuffer(int count);
    operator const T*() const { return m_buffer; }

    [[nodiscard]] int Compare(const wchar_t* text) const;
    [[nodiscard]] int Compare(const char* text) const;
    bool StartsWith(const TStr& prefix) const;
    [[nodiscard]] int Find(const T* pattern, int start = 0) const;
    [[nodiscard]] int ReverseFind(T c) const;
    bool ContainsAnyOf(const T* set) const;
    bool IsAnyCharIn(const T* text) const;

    TStr Left(int n) const;
    TStr Right(int n) const;
    TStr Mid(int start) const;
    TStr Mid(int start, int count) const;

    void Append(const T* text);
    TStr& operator+=(const TStr& other) { Append(other.m_buffer); return *this; }
    TStr& operator+=(const T* text) { Append(text); return *this; }
    TStr Replace(T oldChar, T newChar);
    TStr Replace(const T* pattern, const T* replacement);
    // A copy with every occurrence of find at or after start replaced, left to right; inserted
    // text is not searched again. The part before start, and an empty string, stay as they are.
    TStr ReplaceFrom(const T* find, const T* replacement, int start) const;
    // The leading part up to, not including, the first character that is in the set; all of it
    // when none is, or when the set is empty.
    TStr SpanExcluding(const T* set) const;
    TStr& MakeUpper();
    TStr& MakeLower();
    TStr ToUpper() const { TStr s(*this); s.MakeUpper(); return s; }
    TStr ToLower() const { TStr s(*this); s.MakeLower(); return s; }
    void Reverse();
    void TrimLeft(const T* set);
    void TrimTrailingBlanks();
    TStr Delete(int position, int count);
    TStr TrimLeftCopy(const T* set) const;
    TStr TrimRightCopy(const T* set) const;
    TStr Trim() const;
    TStr Format(const T* format, ...);
    TStr FormatV(const T* format, va_list args);
    HGLOBAL ToGlobalMemory(UINT flags) const;

    // Narrow strings only: a copy. The UTF-8 form (see TextConversion.h); for wide strings a
    // text whose code units are bytes that already spell UTF-8 is not encoded twice.
    TStr Clone() const { return *this; }
    TStr<char, CAllocatorHeap> ToUTF8() const;
    // Wide strings only: the text decoded from UTF-8.
    static TStr FromUTF8(const char* utf8);

private:
    void ReleaseWiped() const;
    void Install(T* block, unsigned capacity, int length) const;
    bool AssignCopy(const T* text, size_t length);

    // mutable: the lazy recount of GetLength replaces the block behind a const string
    mutable T* m_buffer;
    mutable int m_length;
    mutable unsigned m_capacity;
};

template <class T, class A>
TStr<T, A> operator+(const TStr<T, A>& a, const TStr<T, A>& b) { TStr<T, A> s(a); s.Append(b); return s; }
template <class T, class A>
TStr<T, A> operator+(const TStr<T, A>& a, const T* b) { TStr<T, A> s(a); s.Append(b); return s; }
template <class T, class A>
TStr<T, A> operator+(const T* a, const TStr<T, A>& b) { TStr<T, A> s(a); s.Append(b); return s; }
template <class T, class A>
bool operator==(const TStr<T, A>& a, const T* b) { return a.Compare(b) == 0; }
template <class T, class A>
bool operator==(const TStr<T, A>& a, const TStr<T, A>& b) { return a.Compare(b.GetBuffer()) == 0; }
template <class T, class A>
bool operator!=(const TStr<T, A>& a, const T* b) { return a.Compare(b) != 0; }
template <class T, class A>
bool operator!=(const TStr<T, A>& a, const TStr<T, A>& b) { return a.Compare(b.GetBuffer()) != 0; }

// The four instantiations of the system.
using TStrW = TStr<wchar_t, CAllocatorHeap>;              // all text of the system (UTF-16)
using TStrA = TStr<char, CAllocatorHeap>;                 // narrow API text, UTF-8 forms
using TStrGlobalW = TStr<wchar_t, CAllocatorGlobal>;      // string-table texts
using TStrGlobalA = TStr<char, CAllocatorGlobal>;         // string-table files read narrow

template <> TStr<char, CAllocatorHeap> TStr<char, CAllocatorHeap>::ToUTF8() const;
template <> TStr<char, CAllocatorHeap> TStr<wchar_t, CAllocatorHeap>::ToUTF8() const;
template <> TStr<wchar_t, CAllocatorHeap> TStr<wchar_t, CAllocatorHeap>::FromUTF8(const char* utf8);

extern template class TStr<wchar_t, CAllocatorHeap>;
extern template class TStr<char, CAllocatorHeap>;
extern template class TStr<wchar_t, CAllocatorGlobal>;
extern template class TStr<char, CAllocatorGlobal>;

} // namespace Velmorak
