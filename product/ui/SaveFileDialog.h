// The system's save-as dialogue, as the features ask for a new file's path, and the filter list
// it is given.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>
#include <commdlg.h>

namespace Velmorak {

// Every entry followed by a NUL character and one more NUL at the end, newly allocated for the
// caller to free with delete[]; null for a null list.
wchar_t* BuildFileDialogFilter(TArray<TStrW>* filters);

// path: in, the proposed file; out, the chosen one in '/' form. The initial folder counts only
// when it exists. 0 a path was chosen; 40 cancelled or failed, path emptied.
[[nodiscard]] int ShowSaveFileDialog(HWND owner, TStrW title, TArray<TStrW>* filters, TStrW* initialFolder,
                                     TStrW* defaultExtension, TStrW* path);

// What shows the dialogue: GetSaveFileNameW unless a test put an answer of its own in place.
using SaveFileNameFunction = BOOL(WINAPI*)(OPENFILENAMEW* ofn);
// Puts a replacement in place (null: the system's) and answers the one replaced.
SaveFileNameFunction SetSaveFileNameFunction(SaveFileNameFunction function);

} // namespace Velmorak
