// Stand-in for ActiveSync's remote API (rapi.dll): the Ce* calls the handheld key device makes,
// over a folder that plays the handheld's file system and an INI file that plays its registry.
// For tests under Wine only. What it is told comes from the process environment, read at each
// call, so a test changes the handheld's state as it goes:
//   VELMORAK_HANDHELD_ROOT         the handheld's root folder; missing or absent: not connected
//   VELMORAK_HANDHELD_SILENT       "1": CeRapiInitEx never signals its event (a hung connection)
//   VELMORAK_HANDHELD_WRITE_LIMIT  bytes a file may hold; a write beyond it fails, disk full
//   VELMORAK_HANDHELD_REGISTRY     INI file: section = key path below HKEY_LOCAL_MACHINE,
//                                  entries = string values
#include "passwords/keydevices/ActiveSyncApi.h"
#include <string>

using namespace Velmorak::ActiveSync;

namespace {

HANDLE g_initEvent = nullptr;
bool g_initialised = false;

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

std::wstring Root()
{
    std::wstring root = Environment(L"VELMORAK_HANDHELD_ROOT");
    DWORD attributes = root.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(root.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? root : std::wstring();
}

bool Connected()
{
    return g_initialised && !Root().empty();
}

// The handheld's absolute path ("\folder\file") in the root folder; empty for a path that would
// leave it.
std::wstring HostPath(LPCWSTR path)
{
    if (!path || path[0] != L'\\')
        return std::wstring();
    std::wstring relative(path + 1);
    if (relative.find(L':') != std::wstring::npos || relative.find(L'/') != std::wstring::npos)
        return std::wstring();
    for (size_t start = 0; start <= relative.size();) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos)
            end = relative.size();
        std::wstring part = relative.substr(start, end - start);
        if (part == L"." || part == L"..")
            return std::wstring();
        start = end + 1;
    }
    return Root() + L"\\" + relative;
}

struct CeKey {
    std::wstring section;
};

} // namespace

extern "C" {

HRESULT WINAPI CeRapiInitEx(RapiInit* init)
{
    if (!init || init->cbSize != sizeof(RapiInit))
        return E_INVALIDARG;
    if (!g_initEvent)
        g_initEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(g_initEvent);
    init->heRapiInit = g_initEvent;
    g_initialised = !Root().empty();
    init->hrRapiInit = g_initialised ? S_OK : HRESULT(0x80004005);
    if (Environment(L"VELMORAK_HANDHELD_SILENT") != L"1")
        SetEvent(g_initEvent);
    return S_OK;
}

HRESULT WINAPI CeRapiInit()
{
    RapiInit init = {sizeof(init), nullptr, S_OK};
    HRESULT result = CeRapiInitEx(&init);
    return FAILED(result) ? result : init.hrRapiInit;
}

HRESULT WINAPI CeRapiUninit()
{
    g_initialised = false;
    if (g_initEvent) {
        CloseHandle(g_initEvent);
        g_initEvent = nullptr;
    }
    return S_OK;
}

HRESULT WINAPI CeRapiGetError()
{
    return Connected() ? S_OK : HRESULT(0x80004005);
}

HANDLE WINAPI CeCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                           DWORD attributes, HANDLE)
{
    std::wstring path = Connected() ? HostPath(name) : std::wstring();
    if (path.empty()) {
        SetLastError(Connected() ? ERROR_INVALID_NAME : ERROR_NOT_READY);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
}

BOOL WINAPI CeCloseHandle(HANDLE handle)
{
    return CloseHandle(handle);
}

BOOL WINAPI CeReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED)
{
    return ReadFile(file, buffer, size, read, nullptr);
}

BOOL WINAPI CeWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    std::wstring limitText = Environment(L"VELMORAK_HANDHELD_WRITE_LIMIT");
    if (!limitText.empty()) {
        const DWORD limit = DWORD(wcstoul(limitText.c_str(), nullptr, 10));
        const DWORD position = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
        const DWORD room = position < limit ? limit - position : 0;
        if (size > room) {
            DWORD done = 0;
            if (room)
                WriteFile(file, buffer, room, &done, nullptr);
            if (written)
                *written = done;
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
    }
    return WriteFile(file, buffer, size, written, nullptr);
}

DWORD WINAPI CeSetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    return SetFilePointer(file, distance, distanceHigh, method);
}

BOOL WINAPI CeSetEndOfFile(HANDLE file)
{
    return SetEndOfFile(file);
}

DWORD WINAPI CeGetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    return GetFileSize(file, sizeHigh);
}

BOOL WINAPI CeCreateDirectory(LPCWSTR name, LPSECURITY_ATTRIBUTES)
{
    std::wstring path = Connected() ? HostPath(name) : std::wstring();
    if (path.empty()) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    return CreateDirectoryW(path.c_str(), nullptr);
}

// Listing is not played: no handheld file is ever found.
BOOL WINAPI CeFindAllFiles(LPCWSTR, DWORD, LPDWORD count, LPVOID* found)
{
    if (count)
        *count = 0;
    if (found)
        *found = nullptr;
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

HRESULT WINAPI CeRapiFreeBuffer(LPVOID buffer)
{
    LocalFree(buffer);
    return S_OK;
}

LONG WINAPI CeRegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!Connected())
        return ERROR_NOT_READY;
    if (key != HKEY_LOCAL_MACHINE || !subKey || !result)
        return ERROR_INVALID_PARAMETER;
    std::wstring registry = Environment(L"VELMORAK_HANDHELD_REGISTRY");
    wchar_t probe[4] = {};
    if (registry.empty() || GetPrivateProfileSectionW(subKey, probe, 4, registry.c_str()) == 0)
        return ERROR_FILE_NOT_FOUND;
    *result = reinterpret_cast<HKEY>(new CeKey{subKey});
    return ERROR_SUCCESS;
}

LONG WINAPI CeRegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (!key || !size)
        return ERROR_INVALID_PARAMETER;
    std::wstring registry = Environment(L"VELMORAK_HANDHELD_REGISTRY");
    wchar_t value[1024] = {};
    const wchar_t* const missing = L"\x01missing";
    GetPrivateProfileStringW(reinterpret_cast<CeKey*>(key)->section.c_str(), name ? name : L"", missing, value, 1024,
                             registry.c_str());
    if (wcscmp(value, missing) == 0)
        return ERROR_FILE_NOT_FOUND;
    const DWORD bytes = DWORD((wcslen(value) + 1) * sizeof(wchar_t));
    if (type)
        *type = REG_SZ;
    if (!data) {
        *size = bytes;
        return ERROR_SUCCESS;
    }
    if (*size < bytes) {
        *size = bytes;
        return ERROR_MORE_DATA;
    }
    memcpy(data, value, bytes);
    *size = bytes;
    return ERROR_SUCCESS;
}

LONG WINAPI CeRegCloseKey(HKEY key)
{
    delete reinterpret_cast<CeKey*>(key);
    return ERROR_SUCCESS;
}

} // extern "C"
