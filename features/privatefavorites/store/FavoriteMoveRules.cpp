// CFavoriteMoveRules: safe names, rename checks and checked shortcut files for moves to disk.
#include "features/privatefavorites/store/FavoriteMoveRules.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include <cwchar>
#include <string>

namespace Velmorak {
namespace PrivateFavorites {

namespace {

bool NamesDevice(const TStrW& name)
{
    // Windows opens the device for these base names, whatever extension follows
    TStrW base = name;
    const int dot = base.Find(L".");
    if (dot >= 0)
        base = base.Left(dot);
    while (!base.IsEmpty() && base[base.GetLength() - 1] == L' ')
        base = base.Left(base.GetLength() - 1);
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* device : kDevices)
        if (CompareNoCase(base, device) == 0)
            return true;
    if (base.GetLength() == 4 && base[3] >= L'1' && base[3] <= L'9') {
        const TStrW stem = base.Left(3);
        return CompareNoCase(stem, L"COM") == 0 || CompareNoCase(stem, L"LPT") == 0;
    }
    return false;
}

// A path below folder, its last part without a trailing separator.
TStrW PathBelow(const TStrW& folder, const TStrW& name) { return WithBackslashes(WithoutTrailingSeparators(folder) + L"\\" + name); }

// "name (n)" for the n-th try, n from 2.
TStrW NumberedLabel(const TStrW& name, int number)
{
    TStrW numbered;
    numbered.Format(L"%s (%d)", name.GetBuffer(), number);
    return numbered;
}

const int kMaxNumberedNames = 100;

bool IsFolderPath(const TStrW& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool NameTaken(const TStrW& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

TStrW WithoutTrailingSeparators(const TStrW& path)
{
    TStrW result = path;
    while (!result.IsEmpty() && (result[result.GetLength() - 1] == L'\\' || result[result.GetLength() - 1] == L'/'))
        result = result.Left(result.GetLength() - 1);
    return result;
}

TStrW WithBackslashes(const TStrW& path)
{
    TStrW result = path;
    result.Replace(L'/', L'\\');
    return result;
}

CFavoriteMoveRules::CFavoriteMoveRules(ShortcutWriter writer) : m_writer(writer) {}

TStrW CFavoriteMoveRules::SanitizeName(const wchar_t* text)
{
    std::wstring name;
    for (const wchar_t* c = text ? text : L""; *c; ++c) {
        if (*c == L':')
            continue;
        name += wcschr(L"/\\?*<>|\"", *c) ? L'-' : *c;
    }
    return TStrW(name.c_str());
}

TStrW CFavoriteMoveRules::FileSafeName(const wchar_t* label)
{
    const TStrW sanitized = SanitizeName(label);
    std::wstring name(sanitized.GetBuffer() ? sanitized.GetBuffer() : L"");
    for (wchar_t& c : name)
        if (c < L' ')
            c = L'-';
    // Windows drops trailing dots and spaces: "a." would be "a", and "." or ".." the folder itself
    // or the one above
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    if (name.empty())
        return TStrW(L"_");
    if (NamesDevice(TStrW(name.c_str())))
        return TStrW(L"_") + name.c_str();
    return TStrW(name.c_str());
}

bool CFavoriteMoveRules::SameFileName(const wchar_t* first, const wchar_t* second)
{
    return CompareNoCase(FileSafeName(first), FileSafeName(second)) == 0;
}

TStrW CFavoriteMoveRules::ExportedPath(const wchar_t* folder, const wchar_t* label, bool favorite)
{
    const TStrW name = FileSafeName(label);
    return PathBelow(TStrW(folder ? folder : L""), favorite ? name + L".url" : name);
}

int CFavoriteMoveRules::CheckStoreRename(bool folder, const wchar_t* label, const std::vector<TStrW>& siblings)
{
    const TStrW text(label ? label : L"");
    if (text.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    // The store keeps a folder as the '/'-joined path of its labels: a '/' in a folder's label
    // would split it into two at the next load.
    if (folder && text.Find(L"/") >= 0)
        return RESULT_PARAMETER_INVALID;
    // Two siblings of one kind and label load as one item, and the next save keeps one of them;
    // the file system would take them for one name even in another case. Refused, as Explorer
    // refuses a name its folder has.
    for (const TStrW& sibling : siblings)
        if (CompareNoCase(sibling, text) == 0)
            return RESULT_ITEM_EXISTS;
    return RESULT_SUCCESS;
}

int CFavoriteMoveRules::MakeExportFolder(const wchar_t* folder, const wchar_t* label, TStrW& path) const
{
    const TStrW base = WithoutTrailingSeparators(TStrW(folder ? folder : L""));
    const TStrW name = FileSafeName(label);
    path = PathBelow(base, name);
    for (int number = 2; !CreateDirectoryW(path, nullptr) && !IsFolderPath(path); ++number) {
        if (number > kMaxNumberedNames || !NameTaken(path)) {
            path.Empty();
            return RESULT_FILE_WRITE_ERROR;
        }
        path = PathBelow(base, NumberedLabel(name, number));
    }
    return RESULT_SUCCESS;
}

TStrW CFavoriteMoveRules::WriteCheckedShortcut(const TStrW& folder, const TStrW& url) const
{
    wchar_t reserved[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(folder, L"joq", 0, reserved))
        return TStrW();
    const TStrW temporary(reserved);
    std::vector<wchar_t> back(size_t(url.GetLength()) + 2, 0);
    // the system's writer looked up at each call, not once: a test may patch the import
    const BOOL wrote = m_writer ? m_writer(L"InternetShortcut", L"URL", url, temporary)
                                : WritePrivateProfileStringW(L"InternetShortcut", L"URL", url, temporary);
    const DWORD read =
        wrote ? GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", back.data(), DWORD(back.size()), temporary)
              : 0;
    if (read != DWORD(url.GetLength()) || wcscmp(back.data(), url) != 0) {
        (void)DeleteFileW(temporary); // the failure is the answer; a left-over temporary file is harmless
        return TStrW();
    }
    return temporary;
}

int CFavoriteMoveRules::ExportFavorite(const wchar_t* folder, const wchar_t* label, const wchar_t* url, bool replace,
                                       TStrW& path) const
{
    path.Empty();
    const TStrW base = WithoutTrailingSeparators(TStrW(folder ? folder : L""));
    const TStrW name = FileSafeName(label);
    const TStrW written = WriteCheckedShortcut(base, TStrW(url ? url : L""));
    if (written.IsEmpty())
        return RESULT_FILE_WRITE_ERROR;
    // The checked file takes its name only where nothing has it (the file system compares),
    // or replaces it when the user said so; otherwise the next free number.
    TStrW target = PathBelow(base, name + L".url");
    bool moved = MoveFileExW(written, target, replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
    for (int number = 2; !moved && !replace && number <= kMaxNumberedNames; ++number) {
        target = PathBelow(base, NumberedLabel(name, number) + L".url");
        if (!NameTaken(target))
            moved = MoveFileExW(written, target, 0) != 0;
    }
    if (!moved) {
        (void)DeleteFileW(written); // the favourite stays in the store
        return RESULT_FILE_WRITE_ERROR;
    }
    path = target;
    return RESULT_SUCCESS;
}

} // namespace PrivateFavorites
} // namespace Velmorak
