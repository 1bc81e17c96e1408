// Path syntax: the '/' convention of the framework and the operations that need no file system.
#include "core/files/Path.h"
#include <cwchar>
#include <new>

namespace Velmorak {

namespace {

TStrW Copy(const wchar_t* path)
{
    return TStrW(path ? path : L"");
}

wchar_t LastChar(const TStrW& s)
{
    int n = s.GetLength();
    return n > 0 ? s.GetBuffer()[n - 1] : 0;
}

// The text before the last '/' (empty when there is none); hit tells whether one was found.
TStrW BeforeLastSlash(const TStrW& s, bool& hit)
{
    int slash = s.ReverseFind(L'/');
    hit = slash >= 0;
    return hit ? s.Left(slash) : TStrW();
}

} // namespace

TStrW MakeSlashPath(const wchar_t* path)
{
    TStrW s = Copy(path);
    s.Replace(L'\\', L'/');
    return s;
}

TStrW MakeBackslashPath(const wchar_t* path)
{
    TStrW s = Copy(path);
    s.Replace(L'/', L'\\');
    return s;
}

TStrW RemoveTrailingSlash(const wchar_t* path)
{
    TStrW s = MakeSlashPath(path);
    int n = s.GetLength();
    if (n < 2 || (n == 3 && s.GetBuffer()[1] == L':'))
        return s;
    if (LastChar(s) == L'/')
        return s.Left(n - 1);
    return s;
}

TStrW MakeSlashDirectoryPath(const wchar_t* path)
{
    TStrW s = MakeSlashPath(path);
    if (!s.IsEmpty() && LastChar(s) != L'/')
        s += L"/";
    return s;
}

bool IsValidPath(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    if (wcspbrk(path, L"\\?<>*|\""))
        return false;
    return !wcsstr(path, L"::");
}

bool IsFolderPath(const wchar_t* path)
{
    return IsValidPath(path) && path[wcslen(path) - 1] == L'/';
}

bool IsFilePath(const wchar_t* path)
{
    if (!IsValidPath(path))
        return false;
    wchar_t last = path[wcslen(path) - 1];
    return last != L'/' && last != L':';
}

TStrW GetFileExtension(const wchar_t* path)
{
    TStrW s = MakeSlashPath(path);
    int dot = s.ReverseFind(L'.');
    return dot >= 0 ? s.Mid(dot + 1) : TStrW();
}

TStrW GetFileNameComponent(const wchar_t* path)
{
    TStrW s = MakeSlashPath(path);
    if (!IsFilePath(s))
        return TStrW();
    int slash = s.ReverseFind(L'/');
    return slash >= 0 ? s.Mid(slash + 1) : s;
}

TStrW GetFileNameWithoutExtension(const wchar_t* path)
{
    TStrW name = GetFileNameComponent(path);
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Left(dot) : name;
}

TStrW GetFileObjectNameComponent(const wchar_t* path)
{
    TStrW s = MakeSlashPath(path);
    if (!IsValidPath(s))
        return TStrW();
    if (LastChar(s) == L'/')
        return GetFileNameComponent(RemoveTrailingSlash(s));
    return GetFileNameComponent(s);
}

TStrW GetFileObjectPathComponent(const wchar_t* path)
{
    TStrW s = Copy(path);
    if (IsFolderPath(s))
        return s;
    bool hit = false;
    TStrW parent = BeforeLastSlash(s, hit);
    return hit ? MakeSlashDirectoryPath(parent) : TStrW();
}

TStrW GetParentFolder(const wchar_t* path)
{
    TStrW s = Copy(path);
    if (IsFolderPath(s) && s.GetLength() > 3) {
        bool hit = false;
        TStrW parent = BeforeLastSlash(RemoveTrailingSlash(s), hit);
        return hit ? MakeSlashDirectoryPath(parent) : TStrW();
    }
    if (IsFilePath(s))
        return GetFileObjectPathComponent(s);
    return TStrW();
}

void NormalizePath(TStrW& path, int backslashForm, int trailingSlash)
{
    path = MakeSlashPath(path);
    // The scan resumes behind each inserted '/', so "a///b" becomes "a//b" (one pass only).
    path.Replace(L"//", L"/");
    path = trailingSlash ? MakeSlashDirectoryPath(path) : RemoveTrailingSlash(path);
    if (backslashForm)
        path = MakeBackslashPath(path);
}

namespace {

TStrW Canonical(const wchar_t* path, bool folder)
{
    TStrW slash = MakeSlashPath(path);
    if (slash.IsEmpty())
        return slash;
    const bool rooted = slash.GetBuffer()[0] == L'/';
    TArray<TStrW> pieces, kept;
    (void)pieces.Split(slash, L"/", 1); // "/" is no empty separator: Split cannot refuse it
    for (const TStrW& piece : pieces) {
        if (piece.IsEmpty() || piece == L".")
            continue;
        const bool canDrop = !kept.IsEmpty() && kept[kept.GetCount() - 1] != L".." &&
                             !(kept.GetCount() == 1 && kept[0].GetLength() == 2 && kept[0].GetBuffer()[1] == L':');
        if (piece == L".." && canDrop)
            kept.RemoveAt(kept.GetCount() - 1);
        else
            kept.Add(piece);
    }
    TStrW result = rooted ? TStrW(L"/") : TStrW();
    result += kept.Join(L"/");
    if (folder && (result.IsEmpty() || LastChar(result) != L'/'))
        result += L"/";
    // a bare drive keeps its root: "C:/.." is "C:/"
    if (!folder && result.GetLength() == 2 && result.GetBuffer()[1] == L':' && slash.GetLength() > 2)
        result += L"/";
    return result;
}

} // namespace

TStrW CanonicalFilePath(const wchar_t* path)
{
    return Canonical(path, false);
}

TStrW CanonicalFolderPath(const wchar_t* path)
{
    return Canonical(path, true);
}

bool IsAbsoluteDrivePath(const wchar_t* path)
{
    if (!path)
        return false;
    const wchar_t letter = path[0] | 0x20;
    return letter >= L'a' && letter <= L'z' && path[1] == L':' && (path[2] == L'/' || path[2] == L'\\');
}

TStrW CombinePath(const wchar_t* base, const wchar_t* part, int mode)
{
    TStrW tail = Copy(part);
    bool backslash = tail.Find(L"\\") >= 0;
    TStrW result = Copy(base);
    NormalizePath(result, 0, 1);
    tail = MakeSlashPath(tail);
    int first = 0, end = tail.GetLength();
    while (first < end && tail.GetBuffer()[first] == L'/')
        ++first;
    while (end > first && tail.GetBuffer()[end - 1] == L'/')
        --end;
    if (result.IsEmpty())
        return TStrW();
    result += tail.Mid(first, end - first);
    if (mode == 1)
        result = MakeSlashDirectoryPath(result);
    else if (mode == 0)
        result = RemoveTrailingSlash(result);
    return backslash ? MakeBackslashPath(result) : result;
}

TStrW CombinePaths(const TArray<TStrW>& parts, int trailingSeparator)
{
    if (parts.IsEmpty())
        return TStrW();
    TStrW result = parts[0];
    for (int i = 1; i < parts.GetCount(); ++i)
        result = CombinePath(result, parts[i], 0);
    if (result.IsEmpty())
        return result;
    wchar_t separator = result.Find(L"\\") >= 0 ? L'\\' : L'/';
    bool ends = LastChar(result) == separator;
    if (trailingSeparator && !ends)
        result += TStrW(separator);
    else if (!trailingSeparator && ends)
        result = result.Left(result.GetLength() - 1);
    return result;
}

wchar_t* MakeMultiString(const TArray<TStrW>* strings)
{
    if (!strings)
        return nullptr;
    size_t total = 1;
    for (const TStrW& text : *strings)
        total += size_t(text.GetLength()) + 1;
    wchar_t* block = new (std::nothrow) wchar_t[total]();
    if (!block)
        return nullptr;
    wchar_t* p = block;
    for (const TStrW& text : *strings) {
        size_t n = size_t(text.GetLength());
        if (n)
            wmemcpy(p, text.GetBuffer(), n);
        p += n + 1;
    }
    return block;
}

TStrW GetShortPathForm(const wchar_t* path)
{
    const TStrW system = MakeBackslashPath(path);
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = system.IsEmpty() ? 0 : GetShortPathNameW(system, buffer, MAX_PATH);
    return length && length < MAX_PATH ? TStrW(buffer) : system;
}

} // namespace Velmorak
