// Unique names and path pieces.
#include "features/filemanager/items/FileManNames.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/text/FormatChecked.h"
#include "features/filemanager/items/FileManItem.h"
#include <cwctype>

namespace Velmorak {
namespace FileManager {

namespace {

bool AllDigits(const TStrW& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!iswdigit(text[i]))
            return false;
    return true;
}

// The folder part of a file path ('/' kept), a folder path itself.
TStrW FolderPart(const TStrW& path)
{
    if (IsFolderPath(path))
        return path;
    const int slash = path.ReverseFind(L'/');
    return slash < 0 ? TStrW() : path.Left(slash + 1);
}

} // namespace

TStrW MakeUniquePath(const wchar_t* path, bool isFolder)
{
    const TStrW base = GetBaseName(path);
    TStrW extension;
    if (!isFolder) {
        const TStrW name = GetFileNameComponent(path);
        const int dot = name.ReverseFind(L'.');
        if (dot >= 0)
            extension = name.Mid(dot + 1);
    }
    const TStrW parent = GetParentFolderPath(path);
    TStrW candidate = path;
    for (int n = 2; isFolder ? IsDirectory(candidate) : IsFile(candidate); ++n) {
        TStrW name;
        const int open = base.ReverseFind(L'(');
        const int close = base.ReverseFind(L')');
        if (close == base.GetLength() - 1 && open >= 3 && close > open + 1 &&
            AllDigits(base.Mid(open + 1, close - open - 1)))
            name = FormatChecked(L"%s (%d)", {base.Left(open - 1), n});
        else
            name = FormatChecked(L"%s (%d)", {base, n});
        candidate = parent + name;
        if (isFolder)
            candidate += L"/";
        else if (!extension.IsEmpty())
            candidate += TStrW(L".") + extension;
    }
    return candidate;
}

TStrW GetParentFolderPath(const wchar_t* path)
{
    const TStrW text = path ? path : L"";
    if (IsFolderPath(text)) {
        if (text.GetLength() <= 3)
            return TStrW();
        const TStrW trimmed = text.Left(text.GetLength() - 1);
        const int slash = trimmed.ReverseFind(L'/');
        return slash < 0 ? TStrW() : trimmed.Left(slash + 1);
    }
    if (IsFilePath(text))
        return FolderPart(text);
    return TStrW();
}

TStrW GetBaseName(const wchar_t* path)
{
    const TStrW text = MakeSlashPath(path);
    if (IsFolderPath(text))
        return GetFileObjectNameComponent(text);
    if (!IsFilePath(text))
        return TStrW();
    const TStrW name = GetFileNameComponent(text);
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

TStrW GetItemBaseName(const CFileManItem& item)
{
    return GetBaseName(item.path);
}

TStrW GetBaseNameWithExtension(const CFileManItem& item, const wchar_t* extension)
{
    if (!extension)
        return item.name;
    const TStrW base = GetItemBaseName(item);
    if (base.IsEmpty() || !*extension)
        return base;
    return base + L"." + extension;
}

TStrW GetSiblingPath(const CFileManItem& item, const wchar_t* extension)
{
    return FolderPart(item.path) + GetBaseNameWithExtension(item, extension);
}

TStrW GetEncryptTargetName(const CFileManItem& item, const wchar_t* extension)
{
    return GetFileNameComponent(MakeUniquePath(GetSiblingPath(item, extension), false));
}

TStrW GetDecryptTargetFolder(const CFileManItem& item, bool unique)
{
    const TStrW folder = MakeSlashDirectoryPath(GetSiblingPath(item, L""));
    return unique ? MakeUniquePath(folder, true) : folder;
}

TStrW GetDecryptTargetName(const CFileManItem& item, bool unique)
{
    return GetBaseName(GetDecryptTargetFolder(item, unique));
}

} // namespace FileManager
} // namespace Velmorak
