#include "passwords/keydevices/RemovableKeyDevice.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/File.h"
#include "core/registry/Registry.h"
#include <cstring>
#include <cwctype>
#include <memory>
#include <shellapi.h>
#include <vector>

namespace Velmorak {

const wchar_t* const KEYDEVICE_FILE_NAME = L"\\velmorak.qyf";
const wchar_t* const MOUNTED_DEVICES_KEY = L"SYSTEM/MountedDevices";
const wchar_t* const MOUNT_POINTS_KEY = L"Software/Microsoft/Windows/CurrentVersion/Explorer/MountPoints2/CPC/Volume/";

namespace {

const wchar_t* const kTemporarySuffix = L".new";

struct CValue {
    DWORD m_type = 0;
    std::vector<unsigned char> m_bytes;
    bool operator==(const CValue& other) const { return m_type == other.m_type && m_bytes == other.m_bytes; }
};

// The type and bytes of a value; false when the key or value is missing.
bool ReadValue(HKEY root, const wchar_t* path, const wchar_t* name, CValue& value)
{
    CRegistryKey key;
    if (key.Open(root, path, KEY_QUERY_VALUE) != RESULT_SUCCESS)
        return false;
    DWORD size = 0;
    if (RegQueryValueExW(key.Handle(), name, nullptr, &value.m_type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    value.m_bytes.assign(size, 0);
    return RegQueryValueExW(key.Handle(), name, nullptr, &value.m_type, size ? value.m_bytes.data() : nullptr,
                            &size) == ERROR_SUCCESS;
}

TStrW UpperRoot(const wchar_t* root)
{
    TStrW upper(root ? root : L"");
    upper.MakeUpper();
    return upper;
}

// The mounted-device record of the drive as UTF-16 text; one U+0001 for the floppy letters,
// which never have one.
TStrW GetMountedDeviceText(const wchar_t* root)
{
    TStrW upper = UpperRoot(root);
    if (upper.Compare(L"A:") == 0 || upper.Compare(L"B:") == 0)
        return TStrW(L"\x0001");
    CValue value;
    TStrW name = TStrW(L"\\DosDevices\\") + upper;
    if (!ReadValue(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, name, value))
        return TStrW();
    std::vector<wchar_t> text(value.m_bytes.size() / sizeof(wchar_t) + 1, 0);
    if (!value.m_bytes.empty())
        memcpy(text.data(), value.m_bytes.data(), (text.size() - 1) * sizeof(wchar_t));
    // the record may hold zeros; everything up to its end counts
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == 0)
            text[i] = L' ';
    return TStrW(text.data());
}

// "Volume{...}": the "\??\" name whose record is the drive letter's.
TStrW GetVolumeNameOfDrive(const wchar_t* root)
{
    TArray<TStrW> names;
    if (RegistryReadValues(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, &names) == 0)
        return TStrW();
    TStrW upper = UpperRoot(root);
    CValue drive;
    bool found = false;
    for (int i = 0; i < names.GetCount() && !found; ++i) {
        const TStrW& name = names[i];
        if (name.StartsWith(TStrW(L"\\DosDevices\\")) && name.Mid(12).Compare(upper) == 0)
            found = ReadValue(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, name, drive);
    }
    if (!found)
        return TStrW();
    for (int i = 0; i < names.GetCount(); ++i) {
        const TStrW& name = names[i];
        CValue volume;
        if (name.StartsWith(TStrW(L"\\??\\")) && ReadValue(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, name, volume) &&
            volume == drive)
            return name.Mid(4);
    }
    return TStrW();
}

// The first data word of Explorer's mount point of the volume; false when there is none.
bool ReadMountPointsWord(const TStrW& volumeName, DWORD& word)
{
    // "Volume{guid}" -> "{guid}": the braced identifier names the key
    int brace = volumeName.Find(L"{");
    TStrW id = brace >= 0 ? volumeName.Mid(brace) : volumeName.Mid(6);
    CValue value;
    if (!ReadValue(HKEY_CURRENT_USER, TStrW(MOUNT_POINTS_KEY) + id, L"Data", value) || value.m_bytes.size() < 4)
        return false;
    word = DWORD(value.m_bytes[0]) | DWORD(value.m_bytes[1]) << 8 | DWORD(value.m_bytes[2]) << 16 |
           DWORD(value.m_bytes[3]) << 24;
    return true;
}

UINT DriveType(const wchar_t* root)
{
    return GetDriveTypeW(UpperRoot(root) + L"\\");
}

TStrW KeyFilePath(const TStrW& root)
{
    return root + KEYDEVICE_FILE_NAME;
}

struct CDriveMap {
    std::unique_ptr<CRemovableKeyDevice> m_devices[26];
    CDriveMap()
    {
        for (int i = 0; i < 26; ++i) {
            wchar_t root[] = {wchar_t(L'A' + i), L':', 0};
            m_devices[i].reset(new CRemovableKeyDevice(root));
        }
    }
};

} // namespace

bool IsRemovableDrive(const wchar_t* root, bool allowDriveType)
{
    if (!IsDevice(root))
        return false;
    if (GetMountedDeviceText(root).Find(L"RemovableMedia") >= 0)
        return true;
    TStrW volume = GetVolumeNameOfDrive(root);
    DWORD word = 0;
    if (!volume.IsEmpty() && ReadMountPointsWord(volume, word) && word == MOUNT_POINT_REMOVABLE)
        return true;
    return allowDriveType && DriveType(root) == DRIVE_REMOVABLE;
}

int ListRemovableDrives(TArray<TStrW>& roots, bool allowDriveType)
{
    int count = 0;
    for (wchar_t letter = L'a'; letter <= L'z'; ++letter) {
        wchar_t root[] = {letter, L':', 0};
        if (IsRemovableDrive(root, allowDriveType) && DriveType(root) != DRIVE_CDROM) {
            roots.Add(TStrW(root));
            ++count;
        }
    }
    return count;
}

CRemovableKeyDevice* GetRemovableKeyDevice(const wchar_t* root)
{
    static CDriveMap map;
    if (!root || !std::iswalpha(root[0]) || root[1] != L':' || root[2] != 0)
        return nullptr;
    wchar_t letter = wchar_t(std::towupper(root[0]));
    if (letter < L'A' || letter > L'Z')
        return nullptr;
    return map.m_devices[letter - L'A'].get();
}

int EnumRemovableKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices)
{
    TArray<TStrW> roots;
    (void)ListRemovableDrives(roots, false);  // the count is not needed: the roots are
    for (int i = 0; i < roots.GetCount(); ++i)
        if (CRemovableKeyDevice* device = GetRemovableKeyDevice(roots[i]))
            devices.Add(device);
    return RESULT_SUCCESS;
}

CRemovableKeyDevice::CRemovableKeyDevice(const wchar_t* root) : m_root(UpperRoot(root)) {}

TStrW CRemovableKeyDevice::GetName()
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(m_root + L"\\", 0, &info, sizeof(info), SHGFI_DISPLAYNAME))
        return TStrW();
    return TStrW(info.szDisplayName);
}

int CRemovableKeyDevice::IsPresent()
{
    return IsDevice(m_root) ? 1 : 0;
}

int CRemovableKeyDevice::GetMediaKind()
{
    if (m_root.Compare(L"A:") == 0)
        return KEYDEVICE_MEDIA_FLOPPY;
    double total = 0;
    (void)GetDeviceSpaceInfo(m_root, &total, nullptr, nullptr, nullptr, nullptr);   // 0 when it cannot tell
    return total > 10737418240.0 ? KEYDEVICE_MEDIA_EXTERNAL_DRIVE : KEYDEVICE_MEDIA_REMOVABLE;
}

int CRemovableKeyDevice::Lock(const CPassword&)
{
    return RESULT_NOT_IMPLEMENTED;
}

int CRemovableKeyDevice::Unlock()
{
    return RESULT_NOT_IMPLEMENTED;
}

int CRemovableKeyDevice::IsWriteProtected()
{
    return IsDeviceReadOnly(m_root, true) ? 1 : 0;
}

int CRemovableKeyDevice::SaveKeyFile(const TStrW& text)
{
    TStrW path = KeyFilePath(m_root);
    TStrW temporary = path + kTemporarySuffix;
    TStrA bytes = text.ToUTF8();
    const DWORD size = DWORD(bytes.GetLength());
    bool written = false;
    {
        CFile file;
        if (!file.Open(temporary, FILE_OPEN_READ | FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ | FILE_OPEN_CREATE_ALWAYS |
                                      FILE_OPEN_HIDDEN))
            return RESULT_FILE_WRITE_ERROR;
        DWORD done = 0;
        written = (size == 0 || file.Write(bytes.GetBuffer(), size, &done, nullptr)) && done == size &&
                  FlushFileBuffers(file.Handle()) != FALSE;
        written = file.Close() && written;
    }
    if (written && MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return RESULT_SUCCESS;
    DeleteFileW(temporary);
    return RESULT_FILE_WRITE_ERROR;
}

int CRemovableKeyDevice::LoadKeyFile()
{
    TStrW path = KeyFilePath(m_root);
    // Existence is asked directly: a full medium reports no free space like a missing one, and
    // taking its key file for absent would let a store replace it.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? RESULT_FILE_ACCESSDENIED
                                                                                : RESULT_FILE_NOTFOUND;
    }
    CFile file;
    if (!file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING | FILE_OPEN_HIDDEN))
        return RESULT_FILE_ACCESSDENIED;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Handle(), &size) || size.QuadPart > 16 * 1024 * 1024)
        return RESULT_FILE_ACCESSDENIED;
    if (size.QuadPart == 0)
        return RESULT_FILE_NOTFOUND;   // holds no password: a store writes a new file
    CWipedBuffer<char> bytes(size_t(size.QuadPart) + 1);
    DWORD done = 0;
    if (!bytes.Get() || !file.Read(bytes.Get(), DWORD(size.QuadPart), &done, nullptr) || done != DWORD(size.QuadPart))
        return RESULT_FILE_ACCESSDENIED;
    return SetFileBytes(bytes.Get(), size_t(done)) ? RESULT_SUCCESS : RESULT_MEMORY_LOW;
}

} // namespace Velmorak
