// The stub's memory blocks, wiping string and string array.
#include "sfx/common/SfxString.h"
#include "core/base/Wipe.h"
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace Velmorak {
namespace Sfx {

namespace {

std::atomic<size_t> g_largestRequest{0};

} // namespace

size_t SfxLargestRequest() { return g_largestRequest.load(std::memory_order_relaxed); }

void SfxResetLargestRequest() { g_largestRequest.store(0, std::memory_order_relaxed); }

void* SfxAlloc(size_t bytes)
{
    size_t largest = g_largestRequest.load(std::memory_order_relaxed);
    while (bytes > largest && !g_largestRequest.compare_exchange_weak(largest, bytes, std::memory_order_relaxed)) {
    }
    if (!bytes || bytes > 0x7FFFFFFF)
        return nullptr;
    return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes);
}

void SfxFree(void* block)
{
    if (block)
        GlobalFree(block);
}

CSfxString::CSfxString() : m_text(nullptr), m_length(0), m_capacity(0), m_bufferOpen(0) {}

CSfxString::CSfxString(const char* text) : CSfxString() { Assign(text, text ? int(strlen(text)) : 0); }

CSfxString::CSfxString(const char* text, int length) : CSfxString() { Assign(text, length); }

CSfxString::CSfxString(const CSfxString& other) : CSfxString() { Assign(other.m_text, other.m_length); }

CSfxString& CSfxString::operator=(const CSfxString& other)
{
    if (this != &other)
        Assign(other.m_text, other.m_length);
    return *this;
}

CSfxString& CSfxString::operator=(const char* text) { return Assign(text, text ? int(strlen(text)) : 0); }

CSfxString::~CSfxString() { Release(); }

void CSfxString::Release()
{
    if (m_text) {
        WipeMemory(m_text, size_t(m_length));
        SfxFree(m_text);
    }
    m_text = nullptr;
    m_length = 0;
    m_capacity = 0;
    m_bufferOpen = 0;
}

bool CSfxString::Reserve(int n)
{
    Release();
    if (n <= 0)
        return true;
    const int capacity = n + n % 256;
    m_text = static_cast<char*>(SfxAlloc(size_t(capacity)));
    if (!m_text)
        return false;
    m_capacity = capacity;
    return true;
}

void CSfxString::Empty() { Release(); }

CSfxString& CSfxString::Assign(const char* text, int length)
{
    if (!text || length <= 0) {
        Release();
        return *this;
    }
    // The text may be part of this string: copy it aside first.
    CSfxString fresh;
    if (fresh.Reserve(length + 1)) {
        memcpy(fresh.m_text, text, size_t(length));
        fresh.m_length = int(strnlen(fresh.m_text, size_t(length)));
    }
    std::swap(m_text, fresh.m_text);
    std::swap(m_length, fresh.m_length);
    std::swap(m_capacity, fresh.m_capacity);
    m_bufferOpen = 0;
    return *this;
}

CSfxString& CSfxString::Fill(char c, int n)
{
    if (n <= 0 || !c) {
        Release();
        return *this;
    }
    if (Reserve(n + 1)) {
        memset(m_text, c, size_t(n));
        m_length = n;
    }
    return *this;
}

CSfxString& CSfxString::Format(const char* format, ...)
{
    Release();
    if (!format)
        return *this;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (needed > 0 && Reserve(needed + 1)) {
        vsnprintf(m_text, size_t(needed) + 1, format, again);
        m_length = int(strlen(m_text));
    }
    va_end(again);
    return *this;
}

CSfxString& CSfxString::Append(const char* text) { return Append(text, text ? int(strlen(text)) : 0); }

CSfxString& CSfxString::Append(const char* text, int length)
{
    if (!text || length <= 0)
        return *this;
    if (!m_length)
        return Assign(text, length);
    CSfxString joined;
    if (!joined.Reserve(m_length + length + 1))
        return *this;
    memcpy(joined.m_text, m_text, size_t(m_length));
    memcpy(joined.m_text + m_length, text, size_t(length));
    joined.m_length = int(strnlen(joined.m_text, size_t(m_length + length)));
    std::swap(m_text, joined.m_text);
    std::swap(m_length, joined.m_length);
    std::swap(m_capacity, joined.m_capacity);
    return *this;
}

CSfxString CSfxString::Left(int n) const
{
    if (n < 0)
        n = 0;
    return n >= m_length ? *this : CSfxString(m_text, n);
}

CSfxString CSfxString::Right(int n) const
{
    if (n <= 0)
        return CSfxString();
    return n >= m_length ? *this : CSfxString(m_text + m_length - n, n);
}

CSfxString CSfxString::Mid(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (start >= m_length)
        return CSfxString();
    if (count < 0 || count > m_length - start)
        count = m_length - start;
    return CSfxString(m_text + start, count);
}

int CSfxString::Find(const char* text, int from) const
{
    if (!text || from < 0 || !m_text)
        return -1;
    const int n = int(strlen(text));
    if (n > m_length - from)
        return -1;
    const char* hit = strstr(m_text + from, text);
    return hit ? int(hit - m_text) : -1;
}

int CSfxString::Find(char c, int from) const
{
    for (int i = from < 0 ? 0 : from; i < m_length; ++i)
        if (m_text[i] == c)
            return i;
    return -1;
}

int CSfxString::ReverseFind(char c) const
{
    for (int i = m_length - 1; i >= 0; --i)
        if (m_text[i] == c)
            return i;
    return -1;
}

CSfxString& CSfxString::ReplaceAll(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText || !m_length)
        return *this;
    if (!newText)
        newText = "";
    if (!strcmp(oldText, newText))
        return *this;
    const int oldLength = int(strlen(oldText));
    CSfxString result;
    int from = 0;
    for (int at = Find(oldText, 0); at >= 0; at = Find(oldText, from)) {
        result.Append(m_text + from, at - from);
        result.Append(newText);
        from = at + oldLength;   // searching goes on after the inserted text
    }
    result.Append(m_text + from, m_length - from);
    return *this = result;
}

CSfxString& CSfxString::ReplaceChar(char a, char b)
{
    for (int i = 0; i < m_length; ++i)
        if (m_text[i] == a)
            m_text[i] = b;
    if (!b)
        m_length = m_text ? int(strlen(m_text)) : 0;
    return *this;
}

CSfxString& CSfxString::RemoveChar(char c)
{
    int out = 0;
    for (int i = 0; i < m_length; ++i)
        if (m_text[i] != c)
            m_text[out++] = m_text[i];
    for (int i = out; i < m_length; ++i)
        m_text[i] = 0;
    m_length = out;
    return *this;
}

CSfxString& CSfxString::ToLower()
{
    for (int i = 0; i < m_length; ++i)
        if (m_text[i] >= 'A' && m_text[i] <= 'Z')
            m_text[i] = char(m_text[i] - 'A' + 'a');
    return *this;
}

bool CSfxString::Equals(const char* text) const { return !strcmp(c_str(), text ? text : ""); }

int CSfxString::CompareNoCase(const char* text) const
{
    CSfxString a(*this), b(text);
    return strcmp(a.ToLower().c_str(), b.ToLower().c_str());
}

char* CSfxString::GetBuffer(int n)
{
    if (n < 0)
        n = 0;
    CSfxString old(*this);
    if (!Reserve(n + 1))
        return nullptr;
    memcpy(m_text, old.c_str(), size_t(std::min(n, old.m_length)));
    m_length = std::min(n, old.m_length);
    m_bufferOpen = 1;
    return m_text;
}

void CSfxString::ReleaseBuffer()
{
    if (m_text)
        m_length = int(strnlen(m_text, size_t(m_capacity)));
    m_bufferOpen = 0;
}

CSfxString operator+(const CSfxString& a, const char* b)
{
    CSfxString joined(a);
    return joined.Append(b);
}

bool CSfxStringArray::Grow(int needed)
{
    if (needed <= m_capacity)
        return true;
    int step = m_growBy ? m_growBy : std::min(std::max(m_count / 8, 4), 1024);
    int capacity = std::max(m_capacity + step, needed);
    CSfxString* items = new (std::nothrow) CSfxString[size_t(capacity)];
    if (!items)
        return false;
    for (int i = 0; i < m_count; ++i)
        items[i] = m_items[i];
    delete[] m_items;
    m_items = items;
    m_capacity = capacity;
    return true;
}

int CSfxStringArray::Add(const char* text)
{
    if (!Grow(m_count + 1))
        return -1;
    m_items[m_count] = text;
    return m_count++;
}

bool CSfxStringArray::SetAt(int index, const char* text)
{
    if (index < 0 || !Grow(index + 1))
        return false;
    m_items[index] = text;
    if (index >= m_count)
        m_count = index + 1;
    return true;
}

CSfxString CSfxStringArray::GetAt(int index) const
{
    return index >= 0 && index < m_count ? m_items[index] : CSfxString();
}

void CSfxStringArray::RemoveAll()
{
    delete[] m_items;   // each string wipes its text
    m_items = nullptr;
    m_count = m_capacity = 0;
}

void CSfxStringArray::Sort()
{
    std::sort(m_items, m_items + m_count,
              [](const CSfxString& a, const CSfxString& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
}

void CSfxStringArray::SortNoCase()
{
    std::sort(m_items, m_items + m_count,
              [](const CSfxString& a, const CSfxString& b) { return a.CompareNoCase(b) < 0; });
}

} // namespace Sfx
} // namespace Velmorak
