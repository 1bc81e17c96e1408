// The names the file manager proposes for new encrypted files and target folders, made unique
// with " (n)", and the path pieces they are built from.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
namespace FileManager {

class CFileManItem;

// The path itself when free, else the first free "base (n)" variant, n from 2; a base that
// already ends in " (n)" goes on counting rather than stacking another group.
TStrW MakeUniquePath(const wchar_t* path, bool isFolder);

// Empty for a drive root such as "D:/".
TStrW GetParentFolderPath(const wchar_t* path);
TStrW GetBaseName(const wchar_t* path);
TStrW GetItemBaseName(const CFileManItem& item);
// null extension: the item's display name.
TStrW GetBaseNameWithExtension(const CFileManItem& item, const wchar_t* extension);
// A folder item is its own folder part: D:/Docs/Sub/ with "zub" gives D:/Docs/Sub/Sub.zub.
TStrW GetSiblingPath(const CFileManItem& item, const wchar_t* extension);
TStrW GetEncryptTargetName(const CFileManItem& item, const wchar_t* extension);
TStrW GetDecryptTargetFolder(const CFileManItem& item, bool unique);
TStrW GetDecryptTargetName(const CFileManItem& item, bool unique);

} // namespace FileManager
} // namespace Velmorak
