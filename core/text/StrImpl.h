// Member definitions of TStr. Included by Str.cpp, which instantiates the four system strings,
// and by tests that instantiate a string over a recording allocation policy.
#pragma once
#include "core/text/Str.h"
#include "core/base/Wipe.h"
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace Velmorak {
namespace StrDetail {

// The C runtime's text functions for each character width.
template <class T> struct Chars;
template <> struct Chars<wchar_t> {
    static size_t Len(const wchar_t* s) { return wcslen(s); }
    [[nodiscard]] static int Cmp(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
    static const wchar_t* Str(const wchar_t* s, const wchar_t* p) { return wcsstr(s, p); }
    static size_t Spn(const wchar_t* s, const wchar_t* set) { return wcsspn(s, set); }
    static const wchar_t* Chr(const wchar_t* s, wchar_t c) { return wcschr(s, c); }
    [[nodiscard]] static int Count(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
    [[nodiscard]] static int Print(wchar_t* b, size_t n, const wchar_t* f, va_list a) { return _vsnwprintf(b, n, f, a); }
    static void Upper(wchar_t* s, int n) { CharUpperBuffW(s, n); }
    static void Lower(wchar_t* s, int n) { CharLowerBuffW(s, n); }
    static constexpr const wchar_t* Blanks() { return L"\n \t"; }
    static constexpr const wchar_t* Nothing() { return L""; }
};
template <> struct Chars<char> {
    static size_t Len(const char* s) { return strlen(s); }
    [[nodiscard]] static int Cmp(const char* a, const char* b) { return strcmp(a, b); }
    static const char* Str(const char* s, const char* p) { return strstr(s, p); }
    static size_t Spn(const char* s, const char* set) { return strspn(s, set); }
    static const char* Chr(const char* s, char c) { return strchr(s, c); }
    [[nodiscard]] static int Count(const char* f, va_list a) { return _vscprintf(f, a); }
    [[nodiscard]] static int Print(char* b, size_t n, const char* f, va_list a) { return _vsnprintf(b, n, f, a); }
    static void Upper(char* s, int n) { CharUpperBuffA(s, n); }
    static void Lower(char* s, int n) { CharLowerBuffA(s, n); }
    static constexpr const char* Blanks() { return "\n \t"; }
    static constexpr const char* Nothing() { return ""; }
};

// Capacity for a request of n characters: n plus (n mod 256) of slack.
inline unsigned CapacityFor(unsigned n) { return n + (n & 0xFF); }

// ANSI code-page conversions into a wiped scratch block; both return the number of characters
// written including the terminator, 0 when the conversion yields nothing.
[[nodiscard]] int AnsiToWide(const char* text, CWipedBuffer<wchar_t>& out);
[[nodiscard]] int WideToAnsi(const wchar_t* text, CWipedBuffer<char>& out);

} // namespace StrDetail

template <class T, class A>
TStr<T, A>::TStr() : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    Assign("");
}

template <class T, class A>
TStr<T, A>::TStr(const wchar_t* text) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    Assign(text);
}

template <class T, class A>
TStr<T, A>::TStr(const char* text) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    Assign(text);
}

template <class T, class A>
TStr<T, A>::TStr(const TStr& other) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    Assign(other.m_buffer);
}

template <class T, class A>
TStr<T, A>::TStr(wchar_t c) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    AssignChars(static_cast<T>(c), 1);
}

template <class T, class A>
TStr<T, A>::~TStr()
{
    ReleaseWiped();
}

template <class T, class A>
void TStr<T, A>::ReleaseWiped() const
{
    if (m_buffer) {
        unsigned n = 0;
        while (n < m_capacity && m_buffer[n])
            ++n;
        WipeMemory(m_buffer, n * sizeof(T));
        A::Free(m_buffer);
    }
    m_buffer = nullptr;
    m_length = 0;
    m_capacity = 0;
}

template <class T, class A>
void TStr<T, A>::Install(T* block, unsigned capacity, int length) const
{
    ReleaseWiped();
    m_buffer = block;
    m_capacity = capacity;
    m_length = length;
}

template <class T, class A>
void TStr<T, A>::Empty()
{
    ReleaseWiped();
}

template <class T, class A>
void TStr<T, A>::Swap(TStr& other)
{
    T* b = m_buffer; m_buffer = other.m_buffer; other.m_buffer = b;
    int l = m_length; m_length = other.m_length; other.m_length = l;
    unsigned c = m_capacity; m_capacity = other.m_capacity; other.m_capacity = c;
}

template <class T, class A>
unsigned TStr<T, A>::AllocBuffer(unsigned count)
{
    ReleaseWiped();
    if (count == 0)
        return 0;
    unsigned capacity = StrDetail::CapacityFor(count);
    T* block = static_cast<T*>(A::Allocate(size_t(capacity) * sizeof(T)));
    if (!block)
        return 0;
    memset(block, 0, size_t(capacity) * sizeof(T));
    Install(block, capacity, 0);
    return capacity;
}

// Copies length characters into a new block and only then releases the old one, so a source
// anywhere inside the string's own buffer stays readable during the copy.
template <class T, class A>
bool TStr<T, A>::AssignCopy(const T* text, size_t length)
{
    unsigned capacity = StrDetail::CapacityFor(unsigned(length + 1));
    T* block = static_cast<T*>(A::Allocate(size_t(capacity) * sizeof(T)));
    if (!block) {
        ReleaseWiped();
        return false;
    }
    memset(block, 0, size_t(capacity) * sizeof(T));
    memcpy(block, text, length * sizeof(T));
    Install(block, capacity, int(StrDetail::Chars<T>::Len(block)));
    return true;
}

template <class T, class A>
void TStr<T, A>::AssignChars(T c, int count)
{
    if (count < 0 || c == 0)
        count = 0;
    CWipedBuffer<T> scratch(size_t(count) + 1);
    if (!scratch.Get())
        return;
    for (int i = 0; i < count; ++i)
        scratch.Get()[i] = c;
    AssignCopy(scratch.Get(), size_t(count));
}

template <class T, class A>
int TStr<T, A>::GetLength() const
{
    if (m_length > 0 || !m_buffer || !m_buffer[0])
        return m_length;
    // Text written straight into the buffer: count it and move it into a block that fits.
    TStr fitted(m_buffer);
    const_cast<TStr*>(this)->Swap(fitted);
    return m_length;
}

template <class T, class A>
T* TStr<T, A>::GetBuffer(int count)
{
    TStr old;
    Swap(old);
    ReleaseWiped();
    if (count <= 0)
        return nullptr;
    if (!AllocBuffer(unsigned(count) + 1))
        return nullptr;
    int keep = old.m_buffer ? int(StrDetail::Chars<T>::Len(old.m_buffer)) : 0;
    if (keep > count)
        keep = count;
    memcpy(m_buffer, old.m_buffer, size_t(keep) * sizeof(T));
    m_buffer[count] = 0;
    return m_buffer;
}

// Compares by code unit, as wcscmp/strcmp; a text of the other width is converted through the
// ANSI code page first. Null counts as the empty text.
template <class T, class A>
int TStr<T, A>::Compare(const wchar_t* text) const
{
    if constexpr (std::is_same<T, wchar_t>::value)
        return wcscmp(m_buffer ? m_buffer : L"", text ? text : L"");
    else
        return Compare(TStr(text).m_buffer);
}

template <class T, class A>
int TStr<T, A>::Compare(const char* text) const
{
    if constexpr (std::is_same<T, char>::value)
        return strcmp(m_buffer ? m_buffer : "", text ? text : "");
    else
        return Compare(TStr(text).m_buffer);
}

template <class T, class A>
bool TStr<T, A>::StartsWith(const TStr& prefix) const
{
    return Left(prefix.GetLength()).Compare(prefix.m_buffer) == 0;
}

template <class T, class A>
int TStr<T, A>::Find(const T* pattern, int start) const
{
    if (!m_buffer || start < 0 || !pattern)
        return -1;
    int length = GetLength();
    if (length - start < int(StrDetail::Chars<T>::Len(pattern)))
        return -1;
    const T* hit = StrDetail::Chars<T>::Str(m_buffer + start, pattern);
    return hit ? int(hit - m_buffer) : -1;
}

template <class T, class A>
int TStr<T, A>::ReverseFind(T c) const
{
    if (!m_buffer)
        return -1;
    int length = GetLength();
    if (c == 0)
        return length;
    for (int i = length - 1; i >= 0; --i)
        if (m_buffer[i] == c)
            return i;
    return -1;
}

template <class T, class A>
bool TStr<T, A>::ContainsAnyOf(const T* set) const
{
    if (!set || !m_buffer || GetLength() < 1)
        return false;
    for (; *set; ++set)
        if (StrDetail::Chars<T>::Chr(m_buffer, *set))
            return true;
    return false;
}

template <class T, class A>
bool TStr<T, A>::IsAnyCharIn(const T* text) const
{
    TStr other(text);
    return other.ContainsAnyOf(m_buffer);
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Left(int n) const
{
    if (n < 0)
        n = 0;
    int length = GetLength();
    if (n >= length)
        return *this;
    TStr s;
    s.AssignCopy(m_buffer, size_t(n));
    return s;
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Right(int n) const
{
    if (n < 1)
        return TStr();
    int length = GetLength();
    if (n >= length)
        return *this;
    return TStr(m_buffer + (length - n));
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Mid(int start) const
{
    if (start < 0)
        start = 0;
    return Mid(start, GetLength() - start);
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    int length = GetLength();
    if (start >= length || count <= 0)
        return TStr();
    if (count > length - start)
        count = length - start;
    TStr s;
    s.AssignCopy(m_buffer + start, size_t(count));
    return s;
}

template <class T, class A>
void TStr<T, A>::Append(const T* text)
{
    if (!text || !*text)
        return;
    if (!m_buffer || IsEmpty()) {
        Assign(text);
        return;
    }
    size_t own = size_t(GetLength()), add = StrDetail::Chars<T>::Len(text);
    CWipedBuffer<T> scratch(own + add + 1);
    if (!scratch.Get())
        return;
    memcpy(scratch.Get(), m_buffer, own * sizeof(T));
    memcpy(scratch.Get() + own, text, add * sizeof(T));
    AssignCopy(scratch.Get(), own + add);
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Replace(T oldChar, T newChar)
{
    if (m_buffer && oldChar != newChar) {
        int length = GetLength();
        for (int i = 0; i < length; ++i)
            if (m_buffer[i] == oldChar)
                m_buffer[i] = newChar;
    }
    return *this;
}

// Left to right, without overlap; the search resumes after each inserted replacement, so a
// replacement that contains the pattern still ends.
template <class T, class A>
TStr<T, A> TStr<T, A>::Replace(const T* pattern, const T* replacement)
{
    TStr from(pattern ? pattern : StrDetail::Chars<T>::Nothing());
    TStr to(replacement ? replacement : StrDetail::Chars<T>::Nothing());
    if (from.IsEmpty() || from.Compare(to.m_buffer) == 0)
        return *this;
    TStr work(*this);
    int position = 0;
    for (;;) {
        int hit = work.Find(from.m_buffer, position);
        if (hit < 0)
            break;
        TStr next = work.Left(hit) + to + work.Right(work.GetLength() - hit - from.GetLength());
        work.Swap(next);
        position = hit + to.GetLength();
    }
    Swap(work);
    return *this;
}

// One pass that counts the hits, one block of the final size: texts with many references stay
// linear, and a result too long for an int leaves the string as it was.
template <class T, class A>
TStr<T, A> TStr<T, A>::ReplaceFrom(const T* find, const T* replacement, int start) const
{
    using Chars = StrDetail::Chars<T>;
    const size_t length = m_buffer ? size_t(GetLength()) : 0;
    const size_t findLength = find ? Chars::Len(find) : 0;
    if (!replacement)
        replacement = Chars::Nothing();
    if (start < 0)
        start = 0;
    if (findLength == 0 || size_t(start) >= length)
        return *this;
    const size_t replacementLength = Chars::Len(replacement);
    size_t hits = 0;
    for (const T* p = m_buffer + start; (p = Chars::Str(p, find)) != nullptr; p += findLength)
        ++hits;
    if (hits == 0)
        return *this;
    const size_t limit = 0x3FFFFFFF;
    if (replacementLength > findLength && (length > limit || (replacementLength - findLength) > (limit - length) / hits))
        return *this;
    const size_t total = length - hits * findLength + hits * replacementLength;
    CWipedBuffer<T> scratch(total + 1);
    if (!scratch.Get())
        return *this;
    T* out = scratch.Get();
    memcpy(out, m_buffer, size_t(start) * sizeof(T));
    out += start;
    const T* from = m_buffer + start;
    for (const T* hit; (hit = Chars::Str(from, find)) != nullptr; from = hit + findLength) {
        memcpy(out, from, size_t(hit - from) * sizeof(T));
        out += hit - from;
        memcpy(out, replacement, replacementLength * sizeof(T));
        out += replacementLength;
    }
    memcpy(out, from, size_t(m_buffer + length - from) * sizeof(T));
    TStr s;
    s.AssignCopy(scratch.Get(), total);
    return s;
}

template <class T, class A>
TStr<T, A> TStr<T, A>::SpanExcluding(const T* set) const
{
    if (!set || !*set || !m_buffer)
        return *this;
    const int length = GetLength();
    int n = 0;
    while (n < length && !StrDetail::Chars<T>::Chr(set, m_buffer[n]))
        ++n;
    return Left(n);
}

// Case mapping by the system's tables (CharUpperBuff/CharLowerBuff), which handle letters
// outside ASCII correctly.
template <class T, class A>
TStr<T, A>& TStr<T, A>::MakeUpper()
{
    int length = GetLength();
    if (length > 0)
        StrDetail::Chars<T>::Upper(m_buffer, length);
    return *this;
}

template <class T, class A>
TStr<T, A>& TStr<T, A>::MakeLower()
{
    int length = GetLength();
    if (length > 0)
        StrDetail::Chars<T>::Lower(m_buffer, length);
    return *this;
}

template <class T, class A>
void TStr<T, A>::Reverse()
{
    int length = m_buffer ? GetLength() : 0;
    CWipedBuffer<T> scratch(size_t(length) + 1);
    if (!scratch.Get()) {
        Assign("");
        return;
    }
    for (int i = 0; i < length; ++i)
        scratch.Get()[i] = m_buffer[length - 1 - i];
    AssignCopy(scratch.Get(), size_t(length));
}

template <class T, class A>
void TStr<T, A>::TrimLeft(const T* set)
{
    if (!set || !m_buffer || GetLength() < 1)
        return;
    size_t skip = StrDetail::Chars<T>::Spn(m_buffer, set);
    AssignCopy(m_buffer + skip, size_t(m_length) - skip);
}

template <class T, class A>
void TStr<T, A>::TrimTrailingBlanks()
{
    Reverse();
    TrimLeft(StrDetail::Chars<T>::Blanks());
    Reverse();
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Delete(int position, int count)
{
    if (position < 0)
        position = 0;
    if (count < 0)
        count = 0;
    int length = GetLength();
    if (position < length) {
        TStr rest = position + count < length ? Mid(position + count) : TStr();
        TStr result = Left(position) + rest;
        Swap(result);
    }
    return *this;
}

template <class T, class A>
TStr<T, A> TStr<T, A>::TrimLeftCopy(const T* set) const
{
    TStr s(*this);
    s.TrimLeft(set);
    return s;
}

template <class T, class A>
TStr<T, A> TStr<T, A>::TrimRightCopy(const T* set) const
{
    TStr s(*this);
    s.Reverse();
    s.TrimLeft(set);
    s.Reverse();
    return s;
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Trim() const
{
    return TrimLeftCopy(StrDetail::Chars<T>::Blanks()).TrimRightCopy(StrDetail::Chars<T>::Blanks());
}

template <class T, class A>
TStr<T, A> TStr<T, A>::Format(const T* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

template <class T, class A>
TStr<T, A> TStr<T, A>::FormatV(const T* format, va_list args)
{
    va_list counting;
    va_copy(counting, args);
    int count = StrDetail::Chars<T>::Count(format, counting);
    va_end(counting);
    if (count < 0) {
        Assign("");
        return *this;
    }
    T* out = GetBuffer(count + 1);
    if (out && StrDetail::Chars<T>::Print(out, size_t(count) + 1, format, args) < 0)
        out[0] = 0; // a format the runtime refuses leaves the text empty, not half written
    m_length = 0;
    if (out && !out[0])
        Assign("");
    (void)GetLength(); // counts the text written into the buffer and fits the block to it
    return *this;
}

template <class T, class A>
HGLOBAL TStr<T, A>::ToGlobalMemory(UINT flags) const
{
    int length = m_buffer ? GetLength() : 0;
    HGLOBAL block = GlobalAlloc(flags, (size_t(length) + 1) * sizeof(T));
    if (!block)
        return nullptr;
    T* p = static_cast<T*>(GlobalLock(block));
    if (!p) {
        // An unfilled block would pass for the text: report the failure instead.
        GlobalFree(block);
        return nullptr;
    }
    if (length)
        memcpy(p, m_buffer, size_t(length) * sizeof(T));
    p[length] = 0;
    GlobalUnlock(block);
    return block;
}

// Wide and narrow assignment: the same text is a copy, the other width goes through the ANSI
// code page. A null text gives the empty state; the string's own buffer start is a no-op.
template <class T, class A>
void TStr<T, A>::Assign(const wchar_t* text)
{
    if constexpr (std::is_same<T, wchar_t>::value) {
        if (text && text == m_buffer)
            return;
        if (!text)
            text = L"";
        AssignCopy(text, wcslen(text));
    } else {
        if (!text) {
            Assign("");
            return;
        }
        CWipedBuffer<char> scratch(0);
        if (StrDetail::WideToAnsi(text, scratch) > 0)
            AssignCopy(scratch.Get(), strlen(scratch.Get()));
        else
            Assign("");
    }
}

template <class T, class A>
void TStr<T, A>::Assign(const char* text)
{
    if constexpr (std::is_same<T, char>::value) {
        if (text && text == m_buffer)
            return;
        if (!text)
            text = "";
        AssignCopy(text, strlen(text));
    } else {
        if (!text || !*text) {
            AssignCopy(L"", 0);
            return;
        }
        CWipedBuffer<wchar_t> scratch(0);
        if (StrDetail::AnsiToWide(text, scratch) > 0)
            AssignCopy(scratch.Get(), wcslen(scratch.Get()));
        else
            AssignCopy(L"", 0);
    }
}

} // namespace Velmorak
