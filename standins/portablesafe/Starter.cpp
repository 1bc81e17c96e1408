// Stand-in for the starter program "starter.exe" that a portable safe carries beside its
// container "wux.kbn": it opens the safe on the computer it is started on.
//
//     starter.exe                  asks the password in a small window, loads the engine
//                                  library kryvolapi.dll from its own folder and mounts the
//                                  wux.kbn beside it on the first free drive letter
//     starter.exe /password:<file> takes the password from the first line of the file (UTF-8)
//                                  instead of asking
//     starter.exe /close           unmounts the drive on which that wux.kbn is mounted
//
// What it did goes to the standard output ("mounted X:", "unmounted X:", or the engine's
// result). Exit code: the engine's result, 0 when it succeeded; 1 when the engine cannot be
// loaded or nothing is mounted to close; 40 when the password window is cancelled.
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

#pragma pack(push, 4)
struct EngineDriveInfo {
    uint32_t mask;
    uint16_t paths[26][260];
};
#pragma pack(pop)

using NetMountFn = int(__cdecl*)(const char*, const char*, int*, int*, const char*);
using UnMountFn = int(__cdecl*)(const char*, int*);
using MountedDrivesFn = int(__cdecl*)(EngineDriveInfo*);

constexpr int kCancelled = 40;

std::string Ansi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

void Say(const std::string& line)
{
    printf("%s\n", line.c_str());
    fflush(stdout);
}

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The password from a file: its first line, without the line end, as 8-bit text of the system's
// code page, which is what the engine takes.
bool ReadPasswordFile(const std::wstring& path, std::string& password)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[1024];
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    if (!ok)
        return false;
    std::string utf8(buffer, read);
    utf8 = utf8.substr(0, utf8.find_first_of("\r\n"));
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], size);
    password = Ansi(wide);
    SecureZeroMemory(buffer, sizeof(buffer));
    return true;
}

// ---- the password window

enum { ID_PASSWORD = 100 };

struct PasswordWindow {
    HWND edit = nullptr;
    std::wstring typed;
    bool done = false, accepted = false;
};

LRESULT CALLBACK PasswordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<PasswordWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        if (!state)
            break;
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            state->accepted = LOWORD(wParam) == IDOK;
            if (state->accepted) {
                wchar_t text[256] = {};
                GetWindowTextW(state->edit, text, 256);
                state->typed = text;
                SecureZeroMemory(text, sizeof(text));
            }
            state->done = true;
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (state)
            state->done = true;
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A small window "Portable safe" with a password box, OK and Cancel.
bool AskPassword(std::string& password)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PasswordProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"PortableSafeStarter";
    RegisterClassW(&windowClass);
    PasswordWindow state;
    HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, windowClass.lpszClassName, L"Portable safe",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 300,
                                  130, nullptr, nullptr, instance, nullptr);
    if (!window)
        return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(&state));
    HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    HWND label = CreateWindowExW(0, L"STATIC", L"Password:", WS_CHILD | WS_VISIBLE, 10, 12, 270, 16, window, nullptr,
                                 instance, nullptr);
    state.edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD |
                                 ES_AUTOHSCROLL, 10, 30, 270, 22, window, HMENU(ID_PASSWORD), instance, nullptr);
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 62, 80,
                              24, window, HMENU(IDOK), instance, nullptr);
    HWND cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200, 62, 80, 24, window,
                                  HMENU(IDCANCEL), instance, nullptr);
    for (HWND control : {label, state.edit, ok, cancel})
        SendMessageW(control, WM_SETFONT, WPARAM(font), TRUE);
    SetFocus(state.edit);
    MSG message;
    while (!state.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
            SendMessageW(window, WM_COMMAND, IDOK, 0);
            continue;
        }
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    password = Ansi(state.typed);
    SecureZeroMemory(&state.typed[0], state.typed.size() * sizeof(wchar_t));
    return state.accepted;
}

std::wstring FirstFreeDrive()
{
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        const wchar_t root[] = {letter, L':', L'\\', 0};
        if (!(used & (1u << (letter - L'A'))) && GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR)
            return std::wstring(root, 2);
    }
    return std::wstring();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring folder = OwnFolder();
    const std::wstring container = folder + L"wux.kbn";
    HMODULE engine = LoadLibraryExW((folder + L"kryvolapi.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!engine) {
        Say("no engine beside the starter");
        return 1;
    }
    auto netMount = reinterpret_cast<NetMountFn>(reinterpret_cast<void*>(GetProcAddress(engine, "NETMount")));
    auto unMount = reinterpret_cast<UnMountFn>(reinterpret_cast<void*>(GetProcAddress(engine, "UnMount")));
    auto mountedDrives =
        reinterpret_cast<MountedDrivesFn>(reinterpret_cast<void*>(GetProcAddress(engine, "GetMountedDrives")));
    if (!netMount || !unMount || !mountedDrives) {
        Say("the engine lacks its functions");
        return 1;
    }
    std::wstring passwordFile;
    bool close = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (_wcsicmp(argument.c_str(), L"/close") == 0)
            close = true;
        else if (_wcsnicmp(argument.c_str(), L"/password:", 10) == 0)
            passwordFile = argument.substr(10);
    }

    if (close) {
        // the drive whose container is ours; the engine names it in its "\??\" form
        static EngineDriveInfo info;
        if (mountedDrives(&info) != 0)
            return 1;
        const std::wstring wanted = L"\\??\\" + container;
        for (int letter = 0; letter < 26; ++letter) {
            if (!(info.mask & (1u << letter)))
                continue;
            const std::wstring path(reinterpret_cast<const wchar_t*>(info.paths[letter]));
            if (_wcsicmp(path.c_str(), wanted.c_str()) != 0)
                continue;
            const char drive[] = {char('A' + letter), ':', 0};
            int flags = 1;
            const int result = unMount(drive, &flags);
            Say(result == 0 ? std::string("unmounted ") + drive : "unmount failed: " + std::to_string(result));
            return result;
        }
        Say("not mounted");
        return 1;
    }

    std::string password;
    if (!passwordFile.empty() ? !ReadPasswordFile(passwordFile, password) : !AskPassword(password))
        return passwordFile.empty() ? kCancelled : 1;
    const std::wstring drive = FirstFreeDrive();
    if (drive.empty()) {
        Say("no free drive letter");
        return 1;
    }
    int reserved = 0, flags = 0;
    const std::string driveText = Ansi(drive);
    const int result = netMount(driveText.c_str(), Ansi(container).c_str(), &reserved, &flags, password.c_str());
    SecureZeroMemory(&password[0], password.size());
    Say(result == 0 ? "mounted " + driveText : "mount failed: " + std::to_string(result));
    return result;
}
