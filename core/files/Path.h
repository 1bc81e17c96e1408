// Path syntax: the '/' convention of the framework and the operations that need no file system.
//
// Inside the framework a path separates with '/' and a folder path ends with '/'; only the call
// into Windows sees '\'. A null text counts as the empty text everywhere.
#pragma once
#include "core/base/PlainName.h"
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

TStrW MakeSlashPath(const wchar_t* path);
TStrW MakeBackslashPath(const wchar_t* path);
// One final '/' removed, except from "/" and from a drive root such as "C:/".
TStrW RemoveTrailingSlash(const wchar_t* path);
// '/' form with a final '/' (the empty text stays empty).
TStrW MakeSlashDirectoryPath(const wchar_t* path);

// Not empty, none of \ ? < > * | and the double quote, and no "::".
bool IsValidPath(const wchar_t* path);
bool IsFolderPath(const wchar_t* path);
bool IsFilePath(const wchar_t* path);

// IsReservedDeviceName and IsPlainNameForm: core/base/PlainName.h, which the self-extractor's
// stub shares.

// The text after the last '.' anywhere in the path ("a.b/c" gives "b/c").
TStrW GetFileExtension(const wchar_t* path);
// The name after the last '/' of a file path; empty for a folder path.
TStrW GetFileNameComponent(const wchar_t* path);
// The name of a file path without its last '.' and what follows ("a.b" for "C:/x/a.b.c", ""
// for "C:/x/.ini", the whole name when it has no '.'); empty for a folder path.
TStrW GetFileNameWithoutExtension(const wchar_t* path);
// The own name of a file or folder ("y" for "C:/x/y/").
TStrW GetFileObjectNameComponent(const wchar_t* path);
// A folder path unchanged; else the parent folder with its '/', empty without any '/'.
TStrW GetFileObjectPathComponent(const wchar_t* path);
// The folder that contains the path; empty for a drive root or a bare name.
TStrW GetParentFolder(const wchar_t* path);

// In place: '/' form, doubled separators reduced, a final '/' added (trailingSlash != 0) or
// removed, then the '\' form when backslashForm != 0.
void NormalizePath(TStrW& path, int backslashForm, int trailingSlash);

// The canonical form of a path: '/' form, doubled separators collapsed, "." segments dropped,
// ".." removing the segment before it (kept when there is none, and never eating a drive such
// as "C:"). The file form ends without '/', the folder form with one; the empty text stays
// empty.
TStrW CanonicalFilePath(const wchar_t* path);
TStrW CanonicalFolderPath(const wchar_t* path);
// True for a path that names a place on a local drive by itself: a drive letter, ':' and '/'
// (either separator). A relative path, "C:x" (relative to C:'s current folder), a UNC or
// device path ("//server/", "//?/") are not.
bool IsAbsoluteDrivePath(const wchar_t* path);

// base + part with exactly one separator between them. mode 1 ends the result with '/', mode 0
// removes a final one, other modes leave it. A part written with '\' gives a '\' result. An
// empty base gives the empty text.
TStrW CombinePath(const wchar_t* base, const wchar_t* part, int mode);
// Joins the parts with CombinePath; the result ends with its separator ('\' when it holds one,
// else '/') when trailingSeparator != 0, else without one.
TStrW CombinePaths(const TArray<TStrW>& parts, int trailingSeparator);

// The short (8.3) form of an existing file or folder in '\' form, as Windows gives it (buffer of
// 260 characters); the path in '\' form unchanged when Windows has none for it. The one
// operation here that asks the file system.
TStrW GetShortPathForm(const wchar_t* path);

// The strings each with its zero and one more zero after the last: the filter list of the
// common file dialogs. The caller frees it with delete[]; null for no array or no memory.
wchar_t* MakeMultiString(const TArray<TStrW>* strings);

} // namespace Velmorak
