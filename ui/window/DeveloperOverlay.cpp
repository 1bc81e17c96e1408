// The developer overlay.
#include "ui/window/DeveloperOverlay.h"
#include "core/registry/DeveloperConfig.h"
#include "core/system/Guid.h"
#include "core/placeholders/Placeholder.h"
#include "ui/window/WindowText.h"
#include <cwchar>

namespace Velmorak::Zuli {

bool IsPasswordEdit(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // the system's edit, or one of the library's superclasses of it ("EDIT:" and a UUID)
    bool edit = _wcsicmp(name, L"Edit") == 0 || _wcsnicmp(name, L"EDIT:", 5) == 0;
    if (!edit)
        return false;
    return (GetWindowLongW(window, GWL_STYLE) & ES_PASSWORD) || SendMessageW(window, EM_GETPASSWORDCHAR, 0, 0);
}

void CopyTextForDeveloper(HWND window, CDeveloperConfig& developer)
{
    // a password never leaves its box through the developer's clipboard
    if (developer.IsCopyControlToClipboard() && !IsPasswordEdit(window)) {
        TStrW text = GetWindowTextString(window);
        CopyTextToClipboard(text.IsEmpty() ? L"" : text.GetBuffer());
    }
}

void ShowCoordinatesForDeveloper(int x, int y, CDeveloperConfig& developer)
{
    if (developer.IsShowCoords()) {
        TStrW coordinates = FormatText(L"x: {0}, y: {1}", MakeArgsFromNumbers(x, y));
        ShowInternalMessageWith(developer, L"%s", coordinates.GetBuffer());
    }
}

TStrW FormatWindowCreationError(DWORD error)
{
    TStrW number;
    number.Format(L"%lu", error);
    TArray<TStrW> args;
    args.Add(number);
    args.Add(GetSystemErrorText(error));
    return FormatText(L"{0}: {1}", args);
}

void ReportWindowCreationFailure(CDeveloperConfig& developer)
{
    if (developer.IsDebugWindowCreation()) {
        TStrW report = FormatWindowCreationError(GetLastError());
        ShowInternalMessageWith(developer, L"%s", report.GetBuffer());
    }
}

} // namespace Velmorak::Zuli
