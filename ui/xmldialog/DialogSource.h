// Finding the text of a dialog description by its name.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CZipResources;

// The description of a dialog name, searched in this order:
// 1. a loose file whose path, relative to the program folder, is the name;
// 2. the resource archives (a loose "res/XMLDIALOG/<name>.qyd" beside the program wins over the
//    archive entries);
// 3. an "XMLDIALOG" resource of the program module.
// Only the program folder is searched, never the current folder: a description planted where
// the program happens to be started must not change its windows. Absolute names and names
// that climb out with ".." are therefore refused for step 1. Empty when found nowhere.
TStrW LoadDialogSource(const wchar_t* name);
// The same over a given list of archives, whose folder stands in for the program folder.
TStrW LoadDialogSource(const wchar_t* name, CZipResources& resources);

// A stored description as text: UTF-16 after a 0xFEFF byte-order mark, otherwise 8-bit text
// (UTF-8 or the system code page).
TStrW DecodeDialogText(const void* data, size_t size);

// The archive path of a description: "res/XMLDIALOG/<name>.qyd".
TStrW MakeDialogResourcePath(const wchar_t* name);

} // namespace Velmorak
