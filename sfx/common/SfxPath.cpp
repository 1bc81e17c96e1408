// Path syntax and text conversions of the stub.
#include "sfx/common/SfxPath.h"
#include "core/base/PlainName.h"
#include "core/base/Wipe.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace Sfx {

CSfxString ToInternalPath(const char* path) { return CSfxString(path).ReplaceChar('\\', '/'); }

CSfxString ToWindowsPath(const char* path) { return CSfxString(path).ReplaceChar('/', '\\'); }

bool IsValidPath(const char* path) { return path && *path && !strpbrk(path, "\\?<>*|\""); }

bool IsFilePath(const char* path)
{
    if (!IsValidPath(path))
        return false;
    const char last = path[strlen(path) - 1];
    return last != '/' && last != ':';
}

bool IsFolderPath(const char* path) { return IsValidPath(path) && path[strlen(path) - 1] == '/'; }

bool IsDrive(const char* path) { return path && strlen(path) >= 2 && path[strlen(path) - 1] == ':'; }

CSfxString GetFileName(const char* path)
{
    if (!IsFilePath(path))
        return CSfxString();
    CSfxString s(path);
    return s.Mid(s.ReverseFind('/') + 1);
}

CSfxString GetFileTitle(const char* path)
{
    CSfxString name = GetFileName(path);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

CSfxString GetExtension(const char* path)
{
    CSfxString name = GetFileName(path);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CSfxString();
}

CSfxString GetFolder(const char* path)
{
    if (IsFolderPath(path))
        return CSfxString(path);
    CSfxString s(path);
    return s.Left(s.ReverseFind('/') + 1);
}

CSfxString GetDrive(const char* path)
{
    CSfxString s(path);
    const int colon = s.Find(':');
    return colon >= 0 ? s.Left(colon + 1) : CSfxString();
}

CSfxString StripTrailingSlash(const char* path)
{
    CSfxString s(path);
    if (!s.EndsWith('/'))
        return s;
    if (s.GetLength() == 3 && s[1] == ':')
        return s;   // a drive root keeps its separator
    return s.Left(s.GetLength() - 1);
}

CSfxString AddTrailingSlash(const char* path)
{
    CSfxString s(path);
    if (!s.IsEmpty() && !s.EndsWith('/'))
        s.Append("/");
    return s;
}

int IsUtf8(const char* text)
{
    if (!text)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    bool high = false;
    while (*p) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        high = true;
        if (lead == 0xFF || (lead & 0xC0) == 0x80)
            return 0;   // refused byte, or a continuation byte without its lead
        int following = 0;
        for (unsigned char bit = 0x40; bit && (lead & bit); bit >>= 1)
            ++following;
        for (int i = 0; i < following; ++i, ++p)
            if ((*p & 0xC0) != 0x80)
                return 0;   // the end, a plain byte or a lead byte inside the sequence
    }
    return high ? 1 : 0;
}

void CSfxWide::Release()
{
    if (m_text) {
        WipeMemory(m_text, size_t(m_length) * sizeof(wchar_t));
        SfxFree(m_text);
    }
    m_text = nullptr;
    m_length = 0;
}

bool CSfxWide::From(unsigned codePage, const char* text)
{
    Release();
    if (!text || !*text)
        return true;
    const UINT page = codePage ? codePage : CP_ACP;
    const int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (units <= 0)
        return false;
    m_text = static_cast<wchar_t*>(SfxAlloc(size_t(units) * sizeof(wchar_t)));
    if (!m_text || MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text, -1, m_text, units) != units) {
        Release();
        return false;
    }
    m_length = units - 1;
    return true;
}

CSfxString WideToUtf8(const wchar_t* text)
{
    CSfxString out;
    if (!text || !*text)
        return out;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    char* buffer = bytes > 0 ? out.GetBuffer(bytes) : nullptr;
    if (buffer && WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, bytes, nullptr, nullptr) != bytes)
        buffer[0] = 0;
    out.ReleaseBuffer();
    return out;
}

CSfxString Utf8ToAnsi(const char* text)
{
    CSfxWide wide;
    CSfxString out;
    if (!wide.FromUtf8(text) || !wide.GetLength())
        return out;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.Get(), -1, nullptr, 0, nullptr, nullptr);
    char* buffer = bytes > 0 ? out.GetBuffer(bytes) : nullptr;
    if (buffer && WideCharToMultiByte(CP_ACP, 0, wide.Get(), -1, buffer, bytes, nullptr, nullptr) != bytes)
        buffer[0] = 0;
    out.ReleaseBuffer();
    return out;
}

bool WideToExactAnsi(const wchar_t* text, CSfxString& ansi)
{
    ansi.Empty();
    if (!text)
        return false;
    if (!*text)
        return true;
    BOOL defaulted = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &defaulted);
    if (bytes <= 0 || defaulted)
        return false;
    CSfxString narrow;
    char* buffer = narrow.GetBuffer(bytes);
    if (!buffer ||
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, buffer, bytes, nullptr, &defaulted) != bytes ||
        defaulted)
        return false;
    narrow.ReleaseBuffer();
    // Some code pages map several characters to one byte even without best fit: only a name
    // that comes back unchanged is the name that was checked.
    CSfxWide back;
    if (!back.FromAnsi(narrow) || wcscmp(back.Get(), text) != 0)
        return false;
    ansi = narrow;
    return true;
}

namespace {

// One name as Windows will read it back from its ANSI form: plain, and exactly convertible.
bool AppendPlainName(const char* name, int length, CSfxString& out)
{
    CSfxString part(name, length);
    if (part.GetLength() != length)
        return false;
    CSfxWide wide;
    if (!(IsUtf8(part) ? wide.FromUtf8(part) : wide.FromAnsi(part)))
        return false;
    if (!IsPlainNameForm(wide.Get(), wide.GetLength()))
        return false;
    CSfxString ansi;
    if (!WideToExactAnsi(wide.Get(), ansi))
        return false;
    out.Append(ansi);
    return true;
}

} // namespace

bool MakeEntryRelativePath(const char* folder, const char* name, bool folderEntry, CSfxString& relative)
{
    relative.Empty();
    CSfxString path;
    const char* p = folder ? folder : "";
    const int length = int(strlen(p));
    if (length && p[length - 1] != '/')
        return false;
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (p[i] != '/')
            continue;
        if (!AppendPlainName(p + start, i - start, path))
            return false;   // also an empty part: a leading or doubled separator
        path.Append("/");
        start = i + 1;
    }
    if (name && *name) {
        if (!AppendPlainName(name, int(strlen(name)), path))
            return false;
    } else if (!folderEntry) {
        return false;
    }
    relative = path;
    return true;
}

} // namespace Sfx
} // namespace Velmorak
