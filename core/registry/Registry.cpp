// Registry values below a root key and a '/' key path.
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "core/containers/Array.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/RegistryKeyCache.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <cstring>

namespace Velmorak {

int CRegistryKey::Open(HKEY root, const wchar_t* path, REGSAM access)
{
    Close();
    HKEY key = nullptr;
    m_lastOSError = RegOpenKeyExW(root, ToRegistryKeyPath(path), 0, access, &key);
    if (m_lastOSError != ERROR_SUCCESS)
        return RESULT_ERROR;
    m_key = key;
    return RESULT_SUCCESS;
}

int CRegistryKey::Create(HKEY root, const wchar_t* path)
{
    Close();
    HKEY key = nullptr;
    m_lastOSError = RegCreateKeyExW(root, ToRegistryKeyPath(path), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                    nullptr, &key, nullptr);
    if (m_lastOSError != ERROR_SUCCESS)
        return RESULT_ERROR;
    m_key = key;
    return RESULT_SUCCESS;
}

void CRegistryKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = nullptr;
}

void CRegistryKey::Attach(HKEY key)
{
    Close();
    m_key = key;
}

HKEY CRegistryKey::Detach()
{
    HKEY key = m_key;
    m_key = nullptr;
    return key;
}

TStrW ToRegistryKeyPath(const wchar_t* path)
{
    TStrW s = RemoveTrailingSlash(path).Replace(L'/', L'\\');
    while (s.Find(L"\\\\") >= 0)
        s = s.Replace(L"\\\\", L"\\");
    return s;
}

int RegistryOpenKey(const wchar_t* path, HKEY root, HKEY* key, REGSAM access)
{
    CRegistryKey k;
    if (k.Open(root, path, access) != RESULT_SUCCESS)
        return RESULT_ERROR;
    *key = k.Detach();
    return RESULT_SUCCESS;
}

int RegistryCreateKey(HKEY root, const wchar_t* path, HKEY* key)
{
    CRegistryKey k;
    if (k.Create(root, path) != RESULT_SUCCESS)
        return k.LastOSError() == ERROR_ACCESS_DENIED ? RESULT_FILE_ACCESSDENIED : RESULT_ERROR;
    if (key)
        *key = k.Detach();
    else
        RegFlushKey(k.Handle());
    return RESULT_SUCCESS;
}

namespace {

// Type and size of a value; false when the key or the value is missing.
bool QueryValue(HKEY key, const wchar_t* name, DWORD* type, DWORD* bytes)
{
    LONG rc = RegQueryValueExW(key, name, nullptr, type, nullptr, bytes);
    return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

// Reads a value of the expected type into a wiping buffer of its size. The value may grow
// between the size query and the read (another process writes it), so a short buffer is
// tried again with the new size.
int ReadValueBytes(HKEY root, const wchar_t* path, const wchar_t* name, DWORD expected,
                   CWipedBuffer<unsigned char>& data, DWORD* length, size_t slack)
{
    CRegistryKey key;
    if (key.Open(root, path, KEY_READ) != RESULT_SUCCESS)
        return RESULT_ERROR;
    DWORD type = 0, bytes = 0;
    if (!QueryValue(key.Handle(), name, &type, &bytes) || type != expected)
        return RESULT_ERROR;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!data.Reset(size_t(bytes) + slack))
            return RESULT_MEMORY_LOW;
        DWORD got = bytes;
        LONG rc = RegQueryValueExW(key.Handle(), name, nullptr, &type, data.Get(), &got);
        if (rc == ERROR_MORE_DATA) {
            bytes = got;
            continue;
        }
        if (rc != ERROR_SUCCESS || type != expected)
            return RESULT_ERROR;
        *length = got;
        return RESULT_SUCCESS;
    }
    return RESULT_ERROR;
}

} // namespace

int RegistryReadString(HKEY root, const wchar_t* path, const wchar_t* name, TStrW& text)
{
    // Room for a terminator that the stored value may lack.
    CWipedBuffer<unsigned char> data(0);
    DWORD length = 0;
    int rc = ReadValueBytes(root, path, name, REG_SZ, data, &length, 2 * sizeof(wchar_t));
    if (rc != RESULT_SUCCESS)
        return rc;
    text = reinterpret_cast<const wchar_t*>(data.Get());
    return RESULT_SUCCESS;
}

int RegistryReadDWORD(HKEY root, const wchar_t* path, const wchar_t* name, DWORD& value)
{
    CRegistryKey key;
    if (key.Open(root, path, KEY_READ) != RESULT_SUCCESS)
        return RESULT_ERROR;
    DWORD type = 0, number = 0, bytes = sizeof(number);
    if (RegQueryValueExW(key.Handle(), name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof(number))
        return RESULT_ERROR;
    value = number;
    return RESULT_SUCCESS;
}

int RegistryReadBinary(HKEY root, const wchar_t* path, const wchar_t* name, CWipedBuffer<unsigned char>& data)
{
    CWipedBuffer<unsigned char> read(0);
    DWORD length = 0;
    data.Release();
    if (ReadValueBytes(root, path, name, REG_BINARY, read, &length, 0) != RESULT_SUCCESS)
        return RESULT_ERROR;
    // The value may have shrunk after its size was asked: keep exactly what was read.
    if (length && !data.Reset(length))
        return RESULT_ERROR;
    if (length)
        memcpy(data.Get(), read.Get(), length);
    return RESULT_SUCCESS;
}

DWORD RegistryGetValueType(HKEY root, const wchar_t* path, const wchar_t* name)
{
    CRegistryKey key;
    DWORD type = 0, bytes = 0;
    if (key.Open(root, path, KEY_READ) != RESULT_SUCCESS || !QueryValue(key.Handle(), name, &type, &bytes))
        return 0;
    return type;
}

bool RegistryValueExists(HKEY root, const wchar_t* path, const wchar_t* name)
{
    CRegistryKey key;
    DWORD type = 0, bytes = 0;
    return key.Open(root, path, KEY_READ) == RESULT_SUCCESS && QueryValue(key.Handle(), name, &type, &bytes);
}

int RegistryReadVariant(HKEY root, const wchar_t* path, const wchar_t* name, CVariant& value)
{
    DWORD type = RegistryGetValueType(root, path, name);
    if (type == REG_SZ) {
        TStrW text;
        int rc = RegistryReadString(root, path, name, text);
        if (rc == RESULT_SUCCESS)
            value.SetString(text);
        return rc;
    }
    if (type == REG_DWORD) {
        DWORD number = 0;
        int rc = RegistryReadDWORD(root, path, name, number);
        if (rc == RESULT_SUCCESS)
            value.SetLong(int32_t(number));
        return rc;
    }
    CWipedBuffer<unsigned char> data(0);
    int rc = RegistryReadBinary(root, path, name, data);
    if (rc == RESULT_SUCCESS)
        value.SetBinary(data.Get(), int(data.Size()));
    return rc;
}

namespace {

int WriteValue(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type, const void* bytes, DWORD size)
{
    CRegistryKeyCache& cache = GetRegistryKeyCache();
    const CRegistryKeyCache::CUse use(cache); // no other thread closes the key while it is written
    // A cached key deleted meanwhile (by the configuration tool, another process) takes no
    // values: it is dropped and the key created again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HKEY key = nullptr;
        bool cached = false;
        if (int opened = cache.OpenOrCreateKey(root, path, &key, &cached))
            return opened;
        LONG rc = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size);
        if (!cached) {
            RegFlushKey(key);
            RegCloseKey(key);
        }
        if (rc == ERROR_SUCCESS)
            return RESULT_SUCCESS;
        if (rc == ERROR_ACCESS_DENIED)
            return RESULT_FILE_ACCESSDENIED;
        if (!cached || rc != ERROR_KEY_DELETED)
            return RESULT_ERROR;
        cache.RemoveKey(path);
    }
    return RESULT_ERROR;
}

} // namespace

int RegistryWriteString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text)
{
    if (!text)
        text = L"";
    DWORD size = DWORD((wcslen(text) + 1) * sizeof(wchar_t));
    return WriteValue(root, path, name, REG_SZ, text, size);
}

int RegistryWriteDWORD(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value)
{
    return WriteValue(root, path, name, REG_DWORD, &value, sizeof(value));
}

int RegistryWriteBinary(HKEY root, const wchar_t* path, const wchar_t* name, const void* bytes, DWORD count)
{
    return WriteValue(root, path, name, REG_BINARY, bytes, count);
}

int RegistryReadValues(HKEY root, const wchar_t* path, TArray<TStrW>* names)
{
    CRegistryKey key;
    if (key.Open(root, path, KEY_READ) != RESULT_SUCCESS)
        return 0;
    // A name buffer of MAX_PATH would end the listing at the first longer name: the key says
    // how long its longest name is.
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key.Handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    CWipedBuffer<wchar_t> name(size_t(longest) + 1);
    if (!name.Get())
        return 0;
    if (names)
        names->RemoveAll();
    int count = 0;
    for (DWORD index = 0;; ++index) {
        DWORD length = longest + 1;
        if (RegEnumValueW(key.Handle(), index, name.Get(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (names)
            names->Add(TStrW(name.Get()));
        ++count;
    }
    return count;
}

int DeleteConfigKeyTree(HKEY root, const wchar_t* path)
{
    TStrW native = ToRegistryKeyPath(path);
    while (!native.IsEmpty() && native.GetBuffer()[0] == L'\\')
        native = native.Mid(1);
    if (native.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    if (root == HKEY_CURRENT_USER)
        GetRegistryKeyCache().RemoveKeyTree(path);
    const DWORD rc = SHDeleteKeyW(root, native);
    if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND)
        return RESULT_SUCCESS;
    return rc == ERROR_ACCESS_DENIED ? RESULT_FILE_ACCESSDENIED : RESULT_ERROR;
}

HKEY ParseRegistryPath(const wchar_t* name, TStrW& rest)
{
    static const struct { const wchar_t* word; HKEY root; } roots[] = {
        {L"HKCU", HKEY_CURRENT_USER},        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKLM", HKEY_LOCAL_MACHINE},       {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKCR", HKEY_CLASSES_ROOT},        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKEY_USERS", HKEY_USERS},         {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    };
    TArray<TStrW> words;
    TStrW path = ToRegistryKeyPath(name);
    rest.Empty();
    if (path.IsEmpty() || words.Split(path, L"\\", 1) <= 0)
        return nullptr;
    for (const auto& r : roots) {
        if (words[0].Compare(r.word) == 0) {
            words.RemoveAt(0);
            rest = words.Join(L"\\");
            return r.root;
        }
    }
    rest = path;
    return nullptr;
}

TStrW GetUserShellFoldersValue(const wchar_t* valueName)
{
    TStrW text;
    if (RegistryReadString(HKEY_CURRENT_USER, L"SOFTWARE/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders",
                           valueName, text) != RESULT_SUCCESS)
        return TStrW();
    return text;
}

TStrW ChooseUserDesktopDir(const wchar_t* shellDesktop)
{
    // The desktop's own value: this used to read "Start Menu", which put desktop files there.
    return ChooseUserShellFolder(shellDesktop, L"Desktop");
}

TStrW GetUserDesktopDir()
{
    return ChooseUserDesktopDir(GetShellFolderDir(CSIDL_DESKTOPDIRECTORY));
}

} // namespace Velmorak
