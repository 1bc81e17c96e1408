// The file manager's file dialog and folder browser: the system's dialogs with the window's
// titles, filter lists and starting folder, their answers in the '/' form.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace FileManager {

struct CFileDialogRequest {
    HWND owner = nullptr;
    TStrW title;
    TStrW defaultExtension;
    // Three strings per filter (display text, pattern, identifier): the filter lists of the items.
    TArray<TStrW> filters;
    // Its name fills the name box; its folder, when it exists, is where the dialog starts.
    TStrW initialPath;
    // Where the dialog starts when the initial path names no existing folder.
    TStrW initialFolder;
    bool open = true;
    bool mustExist = false;
    bool multiSelect = false;
    bool overwritePrompt = false;
};

// 0 with the chosen paths and the folder they are in; of a multiple selection only the names
// that still exist are kept. 40 when cancelled or when the dialog failed.
[[nodiscard]] int ShowFileDialog(const CFileDialogRequest& request, TArray<TStrW>& paths, TStrW& folder);
// 0 with the chosen folder (final '/'), 221 when it does not exist, 40 when cancelled. prompt
// stands above the tree; a title that is not empty replaces the dialog's own.
[[nodiscard]] int BrowseForFolder(HWND owner, const wchar_t* title, const wchar_t* prompt, const wchar_t* initialFolder,
                    bool newFolderButton, TStrW& folder);
// A menu text as a dialog title: without its "&" and "...".
TStrW MenuTextAsTitle(const wchar_t* text);

} // namespace FileManager
} // namespace Velmorak
