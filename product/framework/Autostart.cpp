// Run and RunOnce entries for one user or for every loaded profile.
#include "product/framework/Autostart.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/registry/Registry.h"
#include <windows.h>
#include <cwchar>

namespace Velmorak {

const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

void ListSubkeys(HKEY root, const wchar_t* path, TArray<TStrW>& names)
{
    CRegistryKey key;
    if (key.Open(root, path, KEY_READ) != RESULT_SUCCESS)
        return;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        DWORD length = 260;
        if (RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.Add(TStrW(name));
    }
}

int SetValue(HKEY root, const TStrW& path, const wchar_t* valueName, const wchar_t* data, bool enable)
{
    HKEY opened = nullptr;
    LONG status = enable ? RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr)
                         : RegOpenKeyExW(root, path, 0, KEY_SET_VALUE, &opened);
    if (status != ERROR_SUCCESS)
        return RESULT_SUCCESS;  // passed over
    CRegistryKey key;
    key.Attach(opened);
    if (enable)
        status = RegSetValueExW(key.Handle(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                DWORD((wcslen(data) + 1) * sizeof(wchar_t)));
    else if ((status = RegDeleteValueW(key.Handle(), valueName)) == ERROR_FILE_NOT_FOUND)
        status = ERROR_SUCCESS;
    return status == ERROR_SUCCESS ? RESULT_SUCCESS : RESULT_ACCESSDENIED;
}

TStrW Quoted(TStrW path, const wchar_t* tail)
{
    return TStrW(L"\"") + path.Replace(L'/', L'\\') + L"\"" + tail;
}

} // namespace

int SetAutostartEntry(const wchar_t* key, const wchar_t* valueName, const wchar_t* data, bool enable, bool allUsers)
{
    if (!allUsers)
        return SetValue(HKEY_CURRENT_USER, TStrW(key), valueName, data, enable);
    TArray<TStrW> profiles;
    EnumerateLoadedProfiles(profiles);
    int result = RESULT_SUCCESS;
    for (const TStrW& profile : profiles) {
        int written = SetValue(HKEY_USERS, profile + L"\\" + key, valueName, data, enable);
        if (written != RESULT_SUCCESS && result == RESULT_SUCCESS)
            result = written;
    }
    return result;
}

int SetRunOnceEntry(const wchar_t* valueName, bool enable, bool allUsers)
{
    TStrW module = GetModuleFilePath(nullptr);
    HMODULE self = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&SetRunOnceEntry), &self))
        module = GetModuleFilePath(self);
    int dot = module.ReverseFind(L'.');
    if (dot > module.ReverseFind(L'/'))
        module = module.Left(dot);
    return SetAutostartEntry(kRunOnceKey, valueName, Quoted(module + L".exe", L" -firstboot"), enable, allUsers);
}

int SetRunEntry(const wchar_t* valueName, bool enable, bool allUsers)
{
    return SetAutostartEntry(kRunKey, valueName, Quoted(GetExePath(), L" -boot"), enable, allUsers);
}

void EnumerateLoadedProfiles(TArray<TStrW>& profiles)
{
    TArray<TStrW> listed, loaded;
    ListSubkeys(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", listed);
    ListSubkeys(HKEY_USERS, L"", loaded);
    for (const TStrW& id : listed) {
        for (const TStrW& hive : loaded) {
            if (id.Compare(hive) == 0) {
                profiles.Add(id);
                break;
            }
        }
    }
}

} // namespace Velmorak
