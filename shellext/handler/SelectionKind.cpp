// Selection kinds and the visibility of commands by kind.
#include "shellext/handler/SelectionKind.h"
#include <sys/stat.h>
#include <cwctype>

namespace Velmorak {

int ClassifySelection(const CShellSelection& selection)
{
    const int files = selection.m_files.GetCount();
    const int folders = selection.m_folders.GetCount();
    const int roots = selection.m_driveRoots.GetCount();
    const int count = files + folders + roots;
    if (count == 0)
        return SELECTION_NONE;
    if (count == 1)
        return roots ? SELECTION_ONE_DRIVE_ROOT : files ? SELECTION_ONE_FILE : SELECTION_ONE_FOLDER;
    if (files && folders)
        return roots ? SELECTION_DRIVE_ROOTS_AND_MORE : SELECTION_FILES_AND_FOLDERS;
    if (files)
        return roots ? SELECTION_DRIVE_ROOTS_AND_MORE : SELECTION_FILES;
    if (folders)
        return roots ? SELECTION_DRIVE_ROOTS_AND_MORE : SELECTION_FOLDERS;
    return SELECTION_DRIVE_ROOTS;
}

bool IsShownForSelection(const CMenuItem& item, int kind)
{
    const bool several = !item.m_singleOnly;
    switch (kind) {
    case SELECTION_ONE_FILE: return item.m_forFiles;
    case SELECTION_FILES: return item.m_forFiles && several;
    case SELECTION_ONE_FOLDER: return item.m_forFolders;
    case SELECTION_FOLDERS: return item.m_forFolders && several;
    case SELECTION_FILES_AND_FOLDERS: return (item.m_forFiles || item.m_forFolders) && several;
    case SELECTION_ONE_DRIVE_ROOT: return item.m_forDriveRoots;
    case SELECTION_DRIVE_ROOTS: return item.m_forDriveRoots && several;
    case SELECTION_DRIVE_ROOTS_AND_MORE:
        return item.m_forFiles && item.m_forFolders && item.m_forDriveRoots && several;
    default: return false;
    }
}

void AddSelectedName(CShellSelection& selection, const wchar_t* name, bool seen[256])
{
    struct _stat status = {};
    if (!name || !*name || _wstat(name, &status) != 0)
        return;
    const bool file = (status.st_mode & _S_IFMT) == _S_IFREG;
    const bool directory = (status.st_mode & _S_IFMT) == _S_IFDIR;
    if (!file && !directory)
        return;
    const wint_t first = towupper(name[0]);
    if (first < 256 && !seen[first]) {
        seen[first] = true;
        selection.m_drives.Add(TStrW(name).Left(2));
    }
    if (file)
        selection.m_files.Add(TStrW(name));
    else if (wcslen(name) == 3)
        selection.m_driveRoots.Add(TStrW(name));
    else
        selection.m_folders.Add(TStrW(name));
}

} // namespace Velmorak
