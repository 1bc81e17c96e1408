// The recursive directory walk, and creating and deleting folder trees.
#pragma once
#include <cstdint>

namespace Velmorak {

// Options of EnumerateFilesRecursive.
enum : uint32_t {
    WALK_FOLDERS_AFTER_CONTENT = 0x02, // report a folder after its content
    WALK_NO_FOLDERS = 0x08,            // do not report folders
    WALK_NO_RECURSION = 0x10,          // stay in the root folder
    WALK_SPECIAL_FOLDERS = 0x20,       // include the recycle bins and the browser cache
    WALK_CONTINUE_ON_ERROR = 0x40,     // remember a failure and go on; a cancel still stops
};

// Called with the root, the relative folder ('/' form, final '/', empty at the top), the name
// (empty for a folder, whose relative folder then ends with its own name), 1 for a folder,
// the two pass-through words and the user word. A result of RESULT_USER_CANCELED stops the
// whole walk; other failures stop it unless WALK_CONTINUE_ON_ERROR is set.
typedef int (*WalkCallback)(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder,
                            uintptr_t passA, uintptr_t passB, uintptr_t user);

// root must be an existing folder path (final '/'); relative is empty or ends with '/'.
// RESULT_PARAMETER_INVALID without a callback, RESULT_DIRECTORY_NOTFOUND when the root is no
// folder or cannot be listed, else the first failure met (or RESULT_USER_CANCELED).
[[nodiscard]] int EnumerateFilesRecursive(const wchar_t* root, const wchar_t* relative, WalkCallback callback,
                                          uintptr_t passA, uintptr_t passB, uint32_t options, uintptr_t user);
// A junction or a folder symbolic link: deleting goes no further than the link itself, since the
// folder it points to belongs to somebody else.
bool IsFolderLink(const wchar_t* path);
// The recycle bins ("recycled", "recycler") and a "temporary internet files" folder that has
// the system attribute; any case.
bool IsSkippedFolder(const wchar_t* path);
// Creates a folder path (final '/') and every missing parent. 0 also when it exists;
// RESULT_PARAMETER_INVALID for no folder path, RESULT_DIRECTORY_CREATE_ERROR when a parent
// cannot be made, RESULT_ERROR when the folder itself cannot.
[[nodiscard]] int CreateDirectoryTree(const wchar_t* path);
// Deletes a folder with everything in it, special folders included. 0 also when it does not
// exist; RESULT_DIRECTORY_DELETE_ERROR when the emptied folder stays.
[[nodiscard]] int DeleteDirectoryTree(const wchar_t* path);

} // namespace Velmorak
