// The checks every folder passes before it joins the shredder's list, whether it came through
// the add-folder button or was dropped on the list: a drive root is refused, and a folder of
// Windows (the Windows folder and everything below it, the profiles folder itself) is added only
// when the user confirms.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
class CUI;
}

namespace Velmorak::Shredder {

// The folders the question protects, in '/' form ending with '/'; empty when unknown.
struct CSystemFolders {
    TStrW m_windows;
    TStrW m_profiles;
};

// The folders of this system (tests put their own in place with SetSystemFoldersForTests).
CSystemFolders GetSystemFolders();
// Null restores the system's folders.
void SetSystemFoldersForTests(const CSystemFolders* folders);

// True for "X:/" (either separator, either case).
bool IsDriveRootPath(const wchar_t* path);
// Whether adding the folder needs the question: on the Windows folder or below it, or on the
// profiles folder itself (a single profile below it is the user's own business). Compared
// without regard to letter case, as a prefix of whole folder names, on the long canonical form
// of both sides, so that "c:\WINDOWS", "C:/Windows/" and the 8.3 name are all the same folder.
bool IsProtectedSystemFolder(const wchar_t* folder, const CSystemFolders& folders);

// 1 when the folder may be added; 0 when it was refused (the user was told) or the user said No.
[[nodiscard]] int ConfirmFolderToAdd(CUI& ui, const wchar_t* folder);

} // namespace Velmorak::Shredder
