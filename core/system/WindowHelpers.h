// Small window and font helpers shared by the dialogs and drawn controls.
#pragma once
#include <windows.h>

namespace Velmorak {

// Resizes the window so that its client area is width x height; the window also moves to the
// top of the z-order. SetWindowPos's result.
BOOL SetClientSize(HWND window, int width, int height);
// A new font of the face, height and weight (default character set and quality); the caller
// deletes it.
HFONT CreateSimpleFont(const wchar_t* face, int height, int weight, BOOL italic, BOOL underline);
// True when visual styles are in use for the application.
bool QueryAppThemed();

} // namespace Velmorak
