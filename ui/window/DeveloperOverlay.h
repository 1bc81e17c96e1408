// The developer overlay: what a middle click on a window does for a developer (the window core
// runs these around telling the UI hook).
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
class CDeveloperConfig;
}

namespace Velmorak::Zuli {

// With the developer setting CopyControlToClipboard the window's text goes to the clipboard,
// unless the window is a password edit.
void CopyTextForDeveloper(HWND window, CDeveloperConfig& developer);
// With the developer setting ShowCoords the point is shown as an internal message.
void ShowCoordinatesForDeveloper(int x, int y, CDeveloperConfig& developer);

// "{0}: {1}": the error number in decimal and the system's text for it.
TStrW FormatWindowCreationError(DWORD error);
// With the developer setting DebugWindowCreation the last error of a failed window creation is
// shown as an internal message.
void ReportWindowCreationFailure(CDeveloperConfig& developer);

// An edit box whose text is hidden behind a password character (or has the password style).
bool IsPasswordEdit(HWND window);

} // namespace Velmorak::Zuli
