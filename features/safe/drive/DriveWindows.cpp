// Closing the Explorer windows of a drive.
#include "features/safe/drive/DriveWindows.h"
#include "core/threads/MessagePump.h"

namespace Velmorak {
namespace Safe {

namespace {

const DWORD kAnswerTimeoutMs = 5000;
const DWORD kGoneTimeoutMs = 2000;

BOOL CALLBACK CollectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<TArray<HWND, HWND>*>(list)->Add(window);
    return TRUE;
}

bool IsExplorerClass(HWND window)
{
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return lstrcmpW(name, L"CabinetWClass") == 0 || lstrcmpW(name, L"ExploreWClass") == 0;
}

void WaitUntilGone(HWND window)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && GetTickCount() - start < kGoneTimeoutMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpMessages();
    }
}

} // namespace

bool IsDriveWindow(HWND window, const TStrW& letter)
{
    if (letter.IsEmpty() || !IsExplorerClass(window))
        return false;
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    const TStrW text(title);
    const TStrW inParentheses = L"(" + letter + L")";
    const TStrW root = letter + L"\\";
    return text.Find(inParentheses) >= 0 || text.Left(root.GetLength()).Compare(root) == 0;
}

int CloseDriveWindowsOf(const TArray<HWND, HWND>& windows, const TStrW& letter)
{
    int asked = 0;
    for (int i = 0; i < windows.GetCount(); ++i) {
        HWND window = windows[i];
        if (!IsWindow(window) || !IsDriveWindow(window, letter))
            continue;
        ++asked;
        DWORD_PTR answer = 0;
        // a hung Explorer must not hang the program that closes the safe
        if (SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer))
            WaitUntilGone(window);
    }
    return asked;
}

int CloseDriveWindows(const TStrW& letter)
{
    TArray<HWND, HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return CloseDriveWindowsOf(windows, letter);
}

} // namespace Safe
} // namespace Velmorak
