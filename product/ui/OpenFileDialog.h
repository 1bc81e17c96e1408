// The system's open-file dialog and folder browser, as the wizards and panels ask for paths.
// Both sit behind one replaceable answerer: tests put a scripted one in place, as a modal system
// dialog cannot be driven from the test's thread.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class IOpenFileDialog {
public:
    // The chosen files (several when multiSelect), in the form Windows gives them; 0, or
    // RESULT_USER_CANCELED when the user chose nothing.
    [[nodiscard]] virtual int ShowOpenFileDialog(HWND owner, const wchar_t* filter, int multiSelect, TArray<TStrW>& files) = 0;
    // A chosen folder; 0, or RESULT_USER_CANCELED.
    [[nodiscard]] virtual int BrowseForFolder(HWND owner, const wchar_t* title, TStrW& folder) = 0;

protected:
    ~IOpenFileDialog() = default;
};

// The dialogs of Windows unless a replacement is in place.
IOpenFileDialog& GetOpenFileDialog();
// Puts a replacement in place (null: the system's) and answers the one replaced.
IOpenFileDialog* SetOpenFileDialog(IOpenFileDialog* dialog);

[[nodiscard]] inline int ShowOpenFileDialog(HWND owner, const wchar_t* filter, int multiSelect, TArray<TStrW>& files)
{
    return GetOpenFileDialog().ShowOpenFileDialog(owner, filter, multiSelect, files);
}

} // namespace Velmorak
