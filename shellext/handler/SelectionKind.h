// What kind of selection Explorer handed over, and which commands a kind shows.
#pragma once
#include "product/feature/ShellSelection.h"
#include <cstddef>
#include <string>
#include <vector>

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
[[nodiscard]] int ClassifySelection(const CShellSelection& selection);
// Whether a command is offered for a selection of the kind, before its feature is asked.
bool IsShownForSelection(const CMenuItem& item, int kind);
// Adds an item Explorer named: a regular file, a drive root ("D:\", a directory of three
// characters) or another folder, and the drive letter of its first character once; a name that
// does not exist or is neither file nor directory is ignored. seen: 256 flags of the upper-cased
// first characters met so far.
void AddSelectedName(CShellSelection& selection, const wchar_t* name, bool seen[256]);
// Whether the product acts on exactly the item the name (length characters) names: a name shorter
// than MAX_PATH (the features' paths hold no more) without a piece that ends in '.' or ' ' (the
// file system drops those, and "a.txt." would open "a.txt").
bool IsNameActedOnExactly(const wchar_t* name, size_t length);
// Reads the names of a CF_HDROP block of size bytes (its DROPFILES header, then the names, wide or
// in the ANSI code page, each ending with a zero, an empty one after the last) in one pass,
// each whole. True with the names in order; false, with none, when the block is malformed or a
// name is one the product cannot act on exactly: such a selection offers no command rather than
// one that would act on another item or leave one out.
bool ReadDroppedNames(const void* block, size_t size, std::vector<std::wstring>& names);

} // namespace Velmorak
