// What kind of selection Explorer handed over, and which commands a kind shows.
#pragma once
#include "product/feature/ShellSelection.h"

namespace Velmorak {

enum : int {
    SELECTION_NONE = 0,
    SELECTION_ONE_FILE = 1,
    SELECTION_FILES = 2,
    SELECTION_ONE_FOLDER = 3,
    SELECTION_FOLDERS = 4,
    SELECTION_FILES_AND_FOLDERS = 5,
    SELECTION_ONE_DRIVE_ROOT = 6,
    SELECTION_DRIVE_ROOTS = 7,
    SELECTION_DRIVE_ROOTS_AND_MORE = 8,
};

// The kind of the selection's files, folders and drive roots (its drive letters do not count).
int ClassifySelection(const CShellSelection& selection);
// Whether a command is offered for a selection of the kind, before its feature is asked.
bool IsShownForSelection(const CMenuItem& item, int kind);
// Adds an item Explorer named: a regular file, a drive root ("D:\", a directory of three
// characters) or another folder, and the drive letter of its first character once; a name that
// does not exist or is neither file nor directory is ignored. seen: 256 flags of the upper-cased
// first characters met so far.
void AddSelectedName(CShellSelection& selection, const wchar_t* name, bool seen[256]);

} // namespace Velmorak
