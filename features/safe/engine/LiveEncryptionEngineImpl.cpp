// The engine operations over the engine library: checks before each call, the mapping of the
// library's results, the ANSI copies that are wiped right after each call.
#include "features/safe/engine/LiveEncryptionEngineImpl.h"
#include "features/safe/format/ContainerFormat.h"
#include "features/safe/install/EngineInstall.h"
#include "features/safe/interface/EngineSystem.h"
#include "features/safe/interface/EngineText.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/system/Guid.h"
#include "core/system/KernelHandle.h"
#include "core/system/WindowsVersion.h"
#include "core/text/TextConversion.h"
#include "crypto/keys/Password.h"
#include "kryvolapi.h"
#include <memory>
#include <new>
#include <shlobj.h>
#include <winioctl.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

const wchar_t kPasswordTypeProperty[] = L"Password_Type";
const wchar_t kPasswordIdProperty[] = L"Password_ID";

namespace {

const wchar_t kTextPasswordType[] = L"TEXT";
// The library's property buffer holds 255 characters and the terminator.
const uint32_t kPropertyBufferSize = 256;
const int kPropertyNameMax = 256;
const int kPropertyValueMax = 255;

// "\??\" marks the engine's paths as NT object names.
TStrW WithoutObjectPrefix(TStrW path)
{
    return path.Replace(L"\\??\\", L"");
}

// The engine's table of mounts; null when there is no memory for it.
std::unique_ptr<EngineDriveInfo> ReadMountedDrives()
{
    std::unique_ptr<EngineDriveInfo> info(new (std::nothrow) EngineDriveInfo());
    if (info)
        (void)GetMountedDrives(info.get());   // the block stays empty when the engine says nothing
    return info;
}

bool IsDriveLetter(wchar_t c)
{
    return c >= L'A' && c <= L'Z';
}

// The checks every named-property call makes first; 0 when the call may go to the engine.
int PropertyArgumentsResult(const TStrW& path, const TStrW& name)
{
    if (!IsFile(path))
        return RESULT_FILE_NOTFOUND;
    if (name.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    return name.GetLength() > kPropertyNameMax ? RESULT_PARAMETER_TOOLONG : RESULT_SUCCESS;
}

TStrW DriveOfLetter(int index)
{
    const wchar_t name[] = {wchar_t(L'A' + index), L':', 0};
    return TStrW(name);
}

} // namespace

CEngineSystem& CLiveEncryptionEngineImpl::GetSystem()
{
    return m_system ? *m_system : GetDefaultEngineSystem();
}

int CLiveEncryptionEngineImpl::Initialize()
{
    if (!IsDriverReady())
        return RESULT_NOT_INSTALLED;
    (void)SetContainerProtection(0);   // the engine's answer changes nothing for the product
    m_initialised = 1;
    return RESULT_SUCCESS;
}

int CLiveEncryptionEngineImpl::IsDriverReady()
{
    const int status = GetDriverStatus();
    if (status != 0) {
        Log(StrFormat(L"GetDriverStatus returned %i", status));
        ShowInternalMessage(L"GetFormatDriverStatus() = %i", status);
        return 0;
    }
    const int version = GetDriverVersion();
    if (version != KRYVOL_DRIVER_VERSION) {
        Log(StrFormat(L"GetDriverVersion returned %i", version));
        return 0;
    }
    return 1;
}

int CLiveEncryptionEngineImpl::Install()
{
    return InstallEngineDriver(*this, GetSystem());
}

int CLiveEncryptionEngineImpl::Uninstall()
{
    return UninstallEngineDriver(*this, GetSystem());
}

int CLiveEncryptionEngineImpl::GetEngineFiles(TArray<TStrW>& files)
{
    files.RemoveAll();
    files.Add(TStrW(L"kryvol.dll"));
    files.Add(TStrW(L"kryvolapi.dll"));
    return RESULT_SUCCESS;
}

int CLiveEncryptionEngineImpl::Format(TStrW path, const CPassword& password, uint32_t sizeMiB, ICBFX* sink)
{
    return FormatContainer(*this, GetSystem(), path, password, sizeMiB, sink);
}

int CLiveEncryptionEngineImpl::ContainerCallResult(const TStrW& path) const
{
    if (!m_initialised)
        return RESULT_OBJECT_NOT_INIT;
    return IsFile(path) ? RESULT_SUCCESS : RESULT_FILE_NOTFOUND;
}

int CLiveEncryptionEngineImpl::CheckPassword(TStrW path, CPassword password)
{
    const int usable = ContainerCallResult(path);
    if (usable != RESULT_SUCCESS)
        return usable;
    CEngineText text(EnginePasswordText(password.GetPassword()));
    if (text.IsEmpty())
        return RESULT_ENCRYPTION_PASSWORD;
    CEngineText file(MakeBackslashPath(path));
    const int result = CheckACLVolumePassword(file.Get(), text.Get());
    text.Wipe();
    switch (result) {
    case KRYVOL_OK:
        return RESULT_SUCCESS;
    case KRYVOL_ERROR:
        return RESULT_FILE_ACCESSDENIED;
    case KRYVOL_WRONG_PASSWORD:
        return RESULT_ENCRYPTION_PASSWORD;
    default:
        ShowInternalMessage(L"ACLENGINE: ACL_CheckPassword: CheckACLVolumePassword returned %i", result);
        return RESULT_ERROR;
    }
}

int CLiveEncryptionEngineImpl::ChangePassword(TStrW path, CPassword oldPassword, CPassword newPassword)
{
    const int usable = ContainerCallResult(path);
    if (usable != RESULT_SUCCESS)
        return usable;
    CEngineText oldText(EnginePasswordText(oldPassword.GetPassword()));
    if (oldText.IsEmpty())
        return RESULT_ENCRYPTION_PASSWORD;
    const TStrW newPlain = EnginePasswordText(newPassword.GetPassword());
    if (newPlain.IsEmpty())
        return RESULT_ENCRYPTION_PASSWORD;
    // A new password that has no exact ANSI form would open the container under other texts too.
    CEngineText newText(newPlain, ENGINE_TEXT_LOSSLESS);
    if (!newText.IsValid())
        return RESULT_PASSWORD_INVALID;
    CEngineText file(MakeBackslashPath(path));
    // The engine wants the old password twice and the constant 1 last.
    const int result = ChangeACLVolumePassword(file.Get(), oldText.Get(), oldText.Get(), newText.Get(), 1);
    oldText.Wipe();
    newText.Wipe();
    if (result != KRYVOL_OK) {
        ShowInternalMessage(L"ACLENGINE: ACL_ChangePassword: ChangeACLVolumePassword returned %i", result);
        return RESULT_ERROR;
    }
    (void)SetPasswordInfo(path, newPassword);   // the password changed; the record follows when it can
    return RESULT_SUCCESS;
}

int CLiveEncryptionEngineImpl::GetPasswordInfo(TStrW path, CPassword& password)
{
    TStrW type;
    if (GetNamedProperty(path, kPasswordTypeProperty, type) != RESULT_SUCCESS || type.IsEmpty()) {
        type = kTextPasswordType;
        (void)SetNamedProperty(path, kPasswordTypeProperty, type);   // read again next time if this failed
    }
    password.SetType(type);
    TStrW id;
    int result = RESULT_SUCCESS;
    if (GetNamedProperty(path, kPasswordIdProperty, id) != RESULT_SUCCESS || id.IsEmpty()) {
        // the container's identifier for good: key devices store its password under it
        id = NewGuidString(false);
        result = SetNamedProperty(path, kPasswordIdProperty, id);
    }
    password.SetID(id);
    return result;
}

int CLiveEncryptionEngineImpl::SetPasswordInfo(TStrW path, CPassword password)
{
    const int result = SetNamedProperty(path, kPasswordTypeProperty, password.GetType());
    if (result != RESULT_SUCCESS)
        return result;
    return SetNamedProperty(path, kPasswordIdProperty, password.GetID());
}

int CLiveEncryptionEngineImpl::Mount(TStrW drive, TStrW path, CPassword password, int readOnly)
{
    if (!m_initialised)
        return RESULT_OBJECT_NOT_INIT;
    const int status = GetDriverStatus();
    if (status != 0) {
        ShowInternalMessage(L"ACLENGINE: ACL_Mount: GetMountDriverStatus returned %i", status);
        return RESULT_ERROR;
    }
    drive.MakeUpper();
    if (!IsDeviceName(drive))
        return RESULT_DEVICE_INVALID;
    // Asked before the letter's existence: a letter the engine serves exists too, and only this
    // container on it is "already mounted". Another container there must never read as success,
    // or a caller would go on to format someone else's safe.
    if (IsDriveMounted(drive))
        return CompareNoCase(MountedContainer(drive), MakeBackslashPath(path)) == 0 ? RESULT_SUCCESS
                                                                                    : RESULT_DEVICE_INUSE;
    if (IsDevice(drive))
        return RESULT_DEVICE_INUSE;
    if (!IsFile(path))
        return RESULT_FILE_NOTFOUND;
    const int checked = CheckPassword(path, password);
    if (checked != RESULT_SUCCESS)
        return checked;

    int result;
    {
        CEngineText driveText(drive);
        CEngineText file(MakeBackslashPath(path));
        CEngineText text(EnginePasswordText(password.GetPassword()));
        int reserved = 0;   // the engine's; not read back
        int flags = readOnly;
        result = NETMount(driveText.Get(), file.Get(), &reserved, &flags, text.Get());
    }
    switch (result) {
    case KRYVOL_OK:
        break;
    case KRYVOL_WRONG_PASSWORD:
        return RESULT_ENCRYPTION_PASSWORD;
    case KRYVOL_COMPRESSED:
        return RESULT_DEVICE_COMPRESSION;
    case KRYVOL_DRIVE_INVALID:
        return RESULT_DEVICE_INVALID;
    case KRYVOL_DRIVE_IN_USE:
        return RESULT_DEVICE_INUSE;
    case KRYVOL_CONTAINER_REFUSED:
        return IsDeviceNetwork(GetPathDrive(path)) ? RESULT_DEVICE_NETWORK : RESULT_DEVICE_INVALID;
    default:
        return RESULT_ERROR;
    }
    if (!readOnly)
        (void)WaitForDrive(drive);   // a drive slow to answer is still mounted
    NotifyShellDrivesChanged();
    return RESULT_SUCCESS;
}

int CLiveEncryptionEngineImpl::Unmount(TStrW drive, int flags)
{
    if (!m_initialised)
        return RESULT_OBJECT_NOT_INIT;
    drive.MakeUpper();
    if (!IsDeviceName(drive))
        return RESULT_DEVICE_ERROR;
    const int status = GetDriverStatus();
    if (status != 0) {
        ShowInternalMessage(L"ACLENGINE: ACL_Unmount: GetDriverStatus returned %i", status);
        return RESULT_ERROR;
    }
    if (!IsDriveMounted(drive))
        return RESULT_SUCCESS;
    int result;
    {
        CEngineText driveText(drive);
        result = UnMount(driveText.Get(), &flags);
    }
    if (result == KRYVOL_OK) {
        NotifyShellDrivesChanged();
        return RESULT_SUCCESS;
    }
    if (result == KRYVOL_DRIVE_BUSY)
        return RESULT_DEVICE_INUSE;
    ShowInternalMessage(L"ACLENGINE: ACL_Unmount: UnMount returned %i", result);
    return RESULT_ERROR;
}

int CLiveEncryptionEngineImpl::UnmountAll()
{
    if (!m_initialised)
        return RESULT_OBJECT_NOT_INIT;
    const int status = GetDriverStatus();
    if (status != 0) {
        ShowInternalMessage(L"ACLENGINE: ACL_UnMount: GetDriverStatus returned %i", status);
        return RESULT_ERROR;
    }
    const uint32_t mask = MountedMask();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const int result = Unmount(DriveOfLetter(i), 1);
        if (result != RESULT_SUCCESS)
            return result;   // the drives after it stay mounted
    }
    return RESULT_SUCCESS;
}

uint32_t CLiveEncryptionEngineImpl::MountedMask()
{
    std::unique_ptr<EngineDriveInfo> info = ReadMountedDrives();
    return info ? info->mask : 0;
}

TStrW CLiveEncryptionEngineImpl::MountedContainer(const TStrW& drive)
{
    const wchar_t letter = drive.IsEmpty() ? 0 : wchar_t(towupper(drive[0]));
    std::unique_ptr<EngineDriveInfo> info = ReadMountedDrives();
    if (!info || !IsDriveLetter(letter) || !(info->mask & (1u << (letter - L'A'))))
        return TStrW();
    wchar_t path[261] = {};
    static_assert(sizeof(info->paths[0]) == 260 * sizeof(wchar_t), "260 UTF-16 characters per letter");
    memcpy(path, info->paths[letter - L'A'], sizeof(info->paths[0]));   // not terminated when full
    return WithoutObjectPrefix(TStrW(path));
}

int CLiveEncryptionEngineImpl::IsDriveMounted(TStrW drive)
{
    if (!m_initialised || GetDriverStatus() != 0)
        return 0;
    drive.MakeUpper();
    const wchar_t letter = drive.IsEmpty() ? 0 : drive[0];
    if (!IsDriveLetter(letter))
        return 0;
    return (MountedMask() >> (letter - L'A')) & 1 ? 1 : 0;
}

int CLiveEncryptionEngineImpl::IsContainerMounted(TStrW path)
{
    return GetContainerDrive(path).IsEmpty() ? 0 : 1;
}

TStrW CLiveEncryptionEngineImpl::GetContainerDrive(TStrW path)
{
    if (!m_initialised || GetDriverStatus() != 0)
        return TStrW();
    const TStrW wanted = MakeBackslashPath(path);
    const uint32_t mask = MountedMask();
    for (int i = 0; i < 26; ++i) {
        if ((mask & (1u << i)) && CompareNoCase(MountedContainer(DriveOfLetter(i)), wanted) == 0)
            return DriveOfLetter(i);
    }
    return TStrW();
}

int CLiveEncryptionEngineImpl::IsVolumeInUse(TStrW drive)
{
    if (GetWindowsPlatform() == 0x10000 || !IsDevice(drive))
        return 0;
    const CKernelHandle volume(CreateFileW(TStrW(L"\\\\.\\") + drive, GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!volume)
        return 0;
    DWORD returned = 0;
    int inUse = 1;
    if (DeviceIoControl(volume.Get(), FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr)) {
        DeviceIoControl(volume.Get(), FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr);
        inUse = 0;
    }
    return inUse;
}

int CLiveEncryptionEngineImpl::SetNamedProperty(TStrW path, TStrW name, TStrW value)
{
    const int usable = PropertyArgumentsResult(path, name);
    if (usable != RESULT_SUCCESS)
        return usable;
    // The engine hands values back in 256 bytes with their terminator: a longer one would come
    // back cut and unterminated.
    if (value.GetLength() > kPropertyValueMax)
        return RESULT_PARAMETER_TOOLONG;
    CEngineText file(MakeBackslashPath(path));
    CEngineText nameText(name);
    CEngineText valueText(value);
    uint32_t length = uint32_t(value.GetLength());
    const int result = ACLSetNamedProperty(file.Get(), nameText.Get(), valueText.Get(), &length);
    if (result != KRYVOL_OK) {
        ShowInternalMessage(L"ACLSetNamedProperty returned %i", result);
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

int CLiveEncryptionEngineImpl::GetNamedProperty(TStrW path, TStrW name, TStrW& value)
{
    value.Empty();
    const int usable = PropertyArgumentsResult(path, name);
    if (usable != RESULT_SUCCESS)
        return usable;
    CEngineText file(path);   // as given: the engine has always been asked this way
    CEngineText nameText(name);
    char buffer[kPropertyBufferSize] = {};
    uint32_t size = kPropertyBufferSize;
    const int result = ACLGetNamedProperty(file.Get(), nameText.Get(), buffer, &size);
    buffer[kPropertyBufferSize - 1] = 0;   // a full buffer is read as 255 characters, never beyond
    if (result == KRYVOL_OK)
        value = FromEngineText(buffer);
    WipeMemory(buffer, sizeof(buffer));
    if (result == KRYVOL_OK || result == KRYVOL_PROPERTY_ABSENT)
        return RESULT_SUCCESS;
    ShowInternalMessage(L"ACLGetNamedProperty returned %i", result);
    return RESULT_ERROR;
}

int CLiveEncryptionEngineImpl::DeleteNamedProperty(TStrW path, TStrW name)
{
    const int usable = PropertyArgumentsResult(path, name);
    if (usable != RESULT_SUCCESS)
        return usable;
    CEngineText file(MakeBackslashPath(path));
    CEngineText nameText(name);
    const int result = ACLDeleteNamedProperty(file.Get(), nameText.Get());
    if (result == KRYVOL_OK || result == KRYVOL_PROPERTY_ABSENT)
        return RESULT_SUCCESS;
    ShowInternalMessage(L"ACLDeleteNamedProperty returned %i", result);
    return RESULT_ERROR;
}

int CLiveEncryptionEngineImpl::ClearNamedProperties(TStrW path)
{
    if (!IsFile(path))
        return RESULT_FILE_NOTFOUND;
    CEngineText file(MakeBackslashPath(path));
    const int result = ACLClearAllNamedProperties(file.Get());
    if (result != KRYVOL_OK) {
        ShowInternalMessage(L"ACLDeleteAllProperties returned %i", result);
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

uint32_t CLiveEncryptionEngineImpl::GetContainerSizeLimit(const TStrW& drive)
{
    // Only the systems that format the new drive themselves (format.com) know the larger sizes.
    const int version = GetWindowsVersion();
    const bool formatsItself = version == WINVER_CODE_2000 || version == WINVER_CODE_XP_HOME ||
                               version == WINVER_CODE_XP_PRO || version == WINVER_CODE_2003;
    if (!formatsItself)
        return 2000;
    const TStrW fileSystem = IsDevice(drive) ? GetDeviceFileSystemName(drive) : TStrW();
    return fileSystem.Compare(L"NTFS") == 0 ? GetMaximumVolumeSize() : 4000;
}

void NotifyShellDrivesChanged()
{
    const int version = GetWindowsVersion();
    if (version == WINVER_CODE_95 || version == WINVER_CODE_95_OSR2)
        return;
    SHChangeNotify(SHCNE_ALLEVENTS, 0, nullptr, nullptr);
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
