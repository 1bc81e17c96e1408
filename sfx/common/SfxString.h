// The stub's memory blocks, its 8-bit string that wipes what it held, and a string array.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Sfx {

// Fixed, locked blocks of the global heap; SfxFree takes the pointer SfxAlloc gave (null is
// ignored). SfxAlloc answers null when the block cannot be had.
void* SfxAlloc(size_t bytes);
void SfxFree(void* block);
// The largest block SfxAlloc was asked for since the last reset, granted or not: what a reader
// of outside data let a declared size demand.
size_t SfxLargestRequest();
void SfxResetLargestRequest();

class CSfxString {
public:
    CSfxString();
    CSfxString(const char* text);
    CSfxString(const char* text, int length);
    CSfxString(const CSfxString& other);
    CSfxString& operator=(const CSfxString& other);
    CSfxString& operator=(const char* text);
    ~CSfxString();

    const char* c_str() const { return m_text ? m_text : ""; }
    operator const char*() const { return c_str(); }
    [[nodiscard]] int GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    char operator[](int index) const { return index >= 0 && index < m_length ? m_text[index] : 0; }

    void Empty();
    CSfxString& Assign(const char* text, int length);
    CSfxString& Fill(char c, int n);
    // printf formatting into a buffer as large as the output needs; a format error gives "".
    CSfxString& Format(const char* format, ...);
    CSfxString& Append(const char* text);
    CSfxString& Append(const char* text, int length);
    CSfxString& operator+=(const char* text) { return Append(text); }

    CSfxString Left(int n) const;
    CSfxString Right(int n) const;
    CSfxString Mid(int start, int count = -1) const;
    [[nodiscard]] int Find(const char* text, int from = 0) const;
    [[nodiscard]] int Find(char c, int from = 0) const;
    [[nodiscard]] int ReverseFind(char c) const;
    CSfxString& ReplaceAll(const char* oldText, const char* newText);
    CSfxString& ReplaceChar(char a, char b);
    CSfxString& RemoveChar(char c);
    CSfxString& ToLower();
    bool Equals(const char* text) const;
    bool Differs(const char* text) const { return !Equals(text); }
    [[nodiscard]] int CompareNoCase(const char* text) const;
    bool EndsWith(char c) const { return m_length > 0 && m_text[m_length - 1] == c; }

    // A writable buffer of n + 1 bytes holding the old text cut to n; null when it cannot be
    // had. ReleaseBuffer counts the length again.
    char* GetBuffer(int n);
    void ReleaseBuffer();

private:
    // Wipes and frees the old buffer, then takes a zero-filled one for n bytes; false (empty)
    // when it cannot be had.
    bool Reserve(int n);
    void Release();

    char* m_text;
    int m_length;
    int m_capacity;
    int m_bufferOpen;
};

CSfxString operator+(const CSfxString& a, const char* b);

class CSfxStringArray {
public:
    CSfxStringArray() {}
    ~CSfxStringArray() { RemoveAll(); }
    CSfxStringArray(const CSfxStringArray&) = delete;
    CSfxStringArray& operator=(const CSfxStringArray&) = delete;

    [[nodiscard]] int Add(const char* text);
    bool SetAt(int index, const char* text);
    CSfxString GetAt(int index) const;
    [[nodiscard]] int GetCount() const { return m_count; }
    void RemoveAll();
    void Sort();
    void SortNoCase();

private:
    bool Grow(int needed);

    CSfxString* m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

} // namespace Sfx
} // namespace Velmorak
