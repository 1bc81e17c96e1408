// ShowSaveFileDialog: the Windows save dialog for one file name.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace PasswordManager {

// filters: pairs of description and pattern. name: in, the proposed name; out, the chosen one
// ('/' form). The initial folder is used when it exists. 0, or 40 (name emptied) when the user
// cancels or the dialog cannot be shown.
[[nodiscard]] int ShowSaveFileDialog(HWND owner, const wchar_t* title, const TArray<TStrW>& filters,
                                     const wchar_t* initialFolder, const wchar_t* defaultExtension, TStrW& name);
// The flags the dialog is shown with; a hook flag without a hook procedure would make it fail.
DWORD GetSaveFileDialogFlags();

} // namespace PasswordManager
} // namespace Velmorak
