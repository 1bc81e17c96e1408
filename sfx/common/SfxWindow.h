// The stub's small window functions: texts of resources, controls and windows, child
// rectangles and fonts, the save and folder dialogs, and the clipboard.
#pragma once
#include <windows.h>
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

// The string resource, up to 32,000 bytes; "" when there is none.
CSfxString LoadResString(UINT id, HINSTANCE instance);
// The control's text, up to 65,535 bytes.
CSfxString GetDlgItemString(HWND window, int id);
// The window's text as UTF-8 in buffer, cut to whole characters within size - 1 bytes and
// terminated; the bytes written. On Windows 9x and NT 4 the text is read through the 8-bit call
// and converted from the ANSI code page, elsewhere through the UTF-16 call.
int GetWindowTextUtf8(HWND window, char* buffer, int size);
// The window's rectangle in its parent's client coordinates (screen coordinates without one).
RECT GetChildRect(HWND window);
// WM_SETFONT (without redraw) to every child window that is not a popup.
void SetFontOnChildren(HWND window, HFONT font);

// The save dialog (long names, Explorer style, no change of directory, no read-only box, a
// prompt before overwriting). filters: pairs of a description and its patterns. 0 and the chosen
// path in '/' form, 40 when cancelled.
[[nodiscard]] int BrowseSaveFile(HWND owner, const char* title, const CSfxStringArray& filters, const char* initialFolder,
                   const char* defaultExtension, CSfxString& file);
// The folder browser for file-system folders, starting at folder when it exists; 0 and the
// choice with a final '/' in folder, 1 when nothing valid was chosen.
[[nodiscard]] int BrowseFolder(HWND owner, const char* title, CSfxString& folder);

// Replaces the clipboard's content with the text as CF_TEXT: 1 when the clipboard refuses.
[[nodiscard]] int CopyTextToClipboard(const char* text);
// The same for a UTF-16 text: CF_UNICODETEXT as it stands and, for programs that read only
// that, CF_TEXT in the ANSI code page.
[[nodiscard]] int CopyTextToClipboard(const wchar_t* text);

} // namespace Sfx
} // namespace Velmorak
