// Path syntax of the stub ('/' inside, '\' at the Windows calls, folder paths end with '/') and
// its text conversions between UTF-8, UTF-16 and the ANSI code page.
#pragma once
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

CSfxString ToInternalPath(const char* path);
CSfxString ToWindowsPath(const char* path);
bool IsValidPath(const char* path);
bool IsFilePath(const char* path);
bool IsFolderPath(const char* path);
bool IsDrive(const char* path);
CSfxString GetFileName(const char* path);
CSfxString GetFileTitle(const char* path);
CSfxString GetExtension(const char* path);
CSfxString GetFolder(const char* path);
CSfxString GetDrive(const char* path);
CSfxString StripTrailingSlash(const char* path);
CSfxString AddTrailingSlash(const char* path);

// 1 for text with at least one byte above 127 whose every such byte belongs to a well-formed
// UTF-8 sequence, which the text does not end inside; else 0.
[[nodiscard]] int IsUtf8(const char* text);
// Conversions through UTF-16; an empty string when the text does not convert.
CSfxString Utf8ToAnsi(const char* text);
CSfxString WideToUtf8(const wchar_t* text);
// The UTF-16 form of a UTF-8 (or ANSI) text into a block from SfxAlloc, wiped and freed by the
// holder; false when the bytes are not valid in that encoding.
class CSfxWide {
public:
    CSfxWide() {}
    ~CSfxWide() { Release(); }
    CSfxWide(const CSfxWide&) = delete;
    CSfxWide& operator=(const CSfxWide&) = delete;
    bool FromUtf8(const char* text) { return From(65001, text); }
    bool FromAnsi(const char* text) { return From(0, text); }
    const wchar_t* Get() const { return m_text ? m_text : L""; }
    [[nodiscard]] int GetLength() const { return m_length; }
    void Release();

private:
    bool From(unsigned codePage, const char* text);
    wchar_t* m_text = nullptr;
    int m_length = 0;
};

// The ANSI form of a UTF-16 text when it converts without best fit and without default
// characters, and back to exactly the same text; false otherwise. Best fit would turn look-alike
// characters (U+FF0F, U+2215 into '/', U+FF0E into '.') into path characters after the name
// was checked.
bool WideToExactAnsi(const wchar_t* text, CSfxString& ansi);

// The part of an entry's path below the base folder, as it reaches Windows: the relative
// folder (empty, or names each followed by '/') and the name, each converted from UTF-8 to the
// ANSI code page when it is UTF-8 (IsUtf8), else taken as ANSI. Every name must be plain by
// core/base/PlainName.h in the form Windows reads back from the ANSI bytes (no "..", separators,
// drive colons, device names, final dots or blanks), and must convert exactly. The empty name
// is allowed only for a folder entry. Answers false for anything else, so that the caller
// refuses the entry.
bool MakeEntryRelativePath(const char* folder, const char* name, bool folderEntry, CSfxString& relative);

} // namespace Sfx
} // namespace Velmorak
