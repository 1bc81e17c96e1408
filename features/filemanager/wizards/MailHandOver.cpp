// Simple MAPI's MAPISendDocuments, loaded for each hand-over and freed right after it.
#include "features/filemanager/wizards/MailHandOver.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/Library.h"
#include <windows.h>

namespace Velmorak::FileManager {

namespace {

// ULONG FAR PASCAL MAPISendDocuments(ULONG_PTR ulUIParam, LPSTR lpszDelimChar, LPSTR lpszFilePaths,
//                                    LPSTR lpszFileNames, ULONG ulReserved)
using SendDocumentsFn = ULONG(WINAPI*)(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG);

// An ANSI text (as the code page converts it) that is zero-filled before its memory goes.
class CWipedAnsi {
public:
    explicit CWipedAnsi(const wchar_t* text)
        : m_text(size_t(Size(text)))
    {
        if (m_text.Get())
            WideCharToMultiByte(CP_ACP, 0, text, -1, m_text.Get(), int(m_text.Size()), nullptr, nullptr);
    }
    char* Get() { return m_text.Get(); }

private:
    static int Size(const wchar_t* text)
    {
        const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
        return size > 0 ? size : 1;
    }
    CWipedBuffer<char> m_text;
};

// The system folder's copy, never one found by the search order: the program's folder or the
// current folder (Explorer's, when the shell extension calls) could hold another "mapi32.dll".
TStrW SystemMapiPath()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TStrW();
    return MakeSlashDirectoryPath(folder) + L"mapi32.dll";
}

} // namespace

bool IsSimpleMapiInstalled()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows Messaging Subsystem", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return false;
    wchar_t value[8] = {};
    DWORD type = 0, size = sizeof(value) - sizeof(wchar_t);
    const LONG read = RegQueryValueExW(key, L"MAPI", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && lstrcmpW(value, L"1") == 0;
}

int SendFileByMail(const wchar_t* path)
{
    if (!path || !IsFile(path))
        return RESULT_FILE_NOTFOUND;
    const TStrW backslashed = MakeBackslashPath(path);
    CWipedAnsi fullPath(backslashed);
    CWipedAnsi name(GetFileNameComponent(MakeSlashPath(path)));
    if (!fullPath.Get() || !name.Get())
        return RESULT_ERROR;
    if (!IsSimpleMapiInstalled())
        return RESULT_NOT_SUPPORTED;
    CLibrary mapi;
    const TStrW library = SystemMapiPath();
    if (library.IsEmpty() || mapi.Load(library) != RESULT_SUCCESS)
        return RESULT_DLL_LOAD_FAILED;
    auto send = reinterpret_cast<SendDocumentsFn>(
        reinterpret_cast<void*>(GetProcAddress(mapi.Handle(), "MAPISendDocuments")));
    if (!send)
        return RESULT_NOT_SUPPORTED;
    char delimiter[] = ";";
    const ULONG answer = send(0, delimiter, fullPath.Get(), name.Get(), 0);
    if (answer == 0)
        return RESULT_SUCCESS;
    return answer == 1 ? RESULT_USER_CANCELED : RESULT_ERROR;
}

} // namespace Velmorak::FileManager
