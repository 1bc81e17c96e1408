// The checks every wipe passes before it touches a file or folder: which folders an erase must
// never take whole, and which entries are links rather than data of their own.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

// 0 when a folder (canonical '/' form with final '/') may be erased as a whole.
// RESULT_FILESYS_PATH_INVALID unless it is an absolute path on a local drive (a trace's folder
// comes from registry, INI and profile values and must never resolve against the current
// folder or reach a network share) or when a piece ends in '.' or ' ' (the file system drops
// them, and would open another folder than the text names); RESULT_DIRECTORY_ACCESSDENIED for
// a drive root, the Windows and system folders, Program Files, the profile folders (the user's,
// all users', every profile in the profiles folder or listed by the system, the profiles folder
// itself), the Documents folder, and every folder above one of them. Judged on the text, its
// full and long forms, and on the file system's identity of the folder where it exists.
[[nodiscard]] int CheckFolderErasable(const wchar_t* folder);
// The same question against a given list of protected folders ('/' form, final '/').
[[nodiscard]] int CheckFolderErasableAgainst(const wchar_t* folder, const TArray<TStrW>& protectedFolders);
// 0 when a file named by outside input may be erased: its folder passes CheckFolderErasable (a
// file directly in a protected folder, or in a drive's root, is refused: only the program's own
// traces name such files) and no piece ends in '.' or ' '.
[[nodiscard]] int CheckFileErasable(const wchar_t* file);
[[nodiscard]] int CheckFileErasableAgainst(const wchar_t* file, const TArray<TStrW>& protectedFolders);
// The folders CheckFolderErasable protects on this system, in '/' form with final '/'.
TArray<TStrW> GetProtectedFolders();

// Where outside input (a line of a trace description, a path read from the registry) may erase,
// beyond what CheckFolderErasable protects: whole trees are closed to it, a few places in them open.
struct CProtectedTrees {
    // Nothing at or below them: the Windows and system folders, the program files folders,
    // the profiles folder, every profile, the all-users profile and application data, the
    // shared documents and desktop, the user's Desktop and Documents.
    TArray<TStrW> closed;
    // Only what lies below them, never themselves: the current user's own application-data
    // folders (roaming and local application data, the temporary folder, Recent, Cookies,
    // History, the Internet cache, NetHood, SendTo).
    TArray<TStrW> open;
    // The places inside a closed tree that the shipped trace description names: themselves and
    // what lies below them.
    TArray<TStrW> named;
};
// The trees of this system ('/' form, final '/', lower case), with the named places given
// (absolute folders; a drive's root is never one).
CProtectedTrees GetProtectedTrees(const TArray<TStrW>& namedPlaces);
// 0 when outside input may erase the file or folder (canonical '/' form; a folder ends with
// '/'): it lies at or below a named place, strictly below an open place, or in no closed tree;
// else RESULT_DIRECTORY_ACCESSDENIED. Judged on the text and its full and long forms.
[[nodiscard]] int CheckOutsidePlace(const wchar_t* path, const CProtectedTrees& trees);

// A junction or symbolic link (file or folder): deleting it must remove the link only.
bool IsLinkEntry(const wchar_t* path);
// True when a piece of the path below root (exclusive), the last one included, is a link.
bool HasLinkBelow(const wchar_t* root, const wchar_t* path);
// Tests name links where the file system cannot make them (Wine before 9): the question is asked
// before the file system's attributes. Returns the question installed before (null: none).
using LinkQuestion = bool (*)(const wchar_t* path);
LinkQuestion SetLinkQuestionForTests(LinkQuestion question);

// Joins a folder and a name read from outside (registry, INI, profile, description). 0 with
// the joined path in *out; RESULT_FILESYS_FILENAME_INVALID for an empty name, "." or "..", or
// one holding '/', '\' or ':'; RESULT_ITEM_NOT_SPECIFIED for an empty base, which the caller
// takes as "nothing to do" (a relative result would resolve against the current folder).
[[nodiscard]] int JoinOutsideName(const wchar_t* base, const wchar_t* name, TStrW* out);

} // namespace Velmorak
