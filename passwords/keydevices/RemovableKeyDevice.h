// CRemovableKeyDevice: a removable drive (USB stick, card, floppy) as key device, and how the
// program tells removable drives from the others: Windows' mounted-device records and Explorer's
// mount points, since USB sticks often report themselves as fixed drives.
#pragma once
#include "core/containers/Array.h"
#include "passwords/keydevices/XMLKeyDevice.h"

namespace Velmorak {

// The key file's name at the drive root.
extern const wchar_t* const KEYDEVICE_FILE_NAME;   // "\velmorak.qyf"

class CRemovableKeyDevice : public CXMLKeyDevice {
public:
    // root: "E:" (a letter and a colon).
    explicit CRemovableKeyDevice(const wchar_t* root);

    // The shell's display name of the drive.
    TStrW GetName() override;
    [[nodiscard]] int IsPresent() override;
    [[nodiscard]] int GetDeviceClass() override { return 5; }
    // 5 for A:, 2 above 10 GiB, else 1.
    [[nodiscard]] int GetMediaKind() override;
    [[nodiscard]] int Lock(const CPassword&) override;
    [[nodiscard]] int Unlock() override;
    // A CD-ROM, or a drive on which a probe file cannot be made.
    [[nodiscard]] int IsWriteProtected() override;
    TStrW GetDisplayPath() override { return m_root; }

    // Written to a hidden temporary file beside it, its length checked, then put in place: the
    // old file stays whole when the medium is full or the write fails (RESULT_FILE_WRITE_ERROR).
    [[nodiscard]] int SaveKeyFile(const TStrW& text) override;
    // 201 only when there is no key file (or no medium); a file that exists and cannot be read
    // gives RESULT_FILE_ACCESSDENIED, so that a store never takes it for a missing one.
    [[nodiscard]] int LoadKeyFile() override;

private:
    TStrW m_root;
};

// The process-wide device of a drive root ("e:" or "E:"): the same object for a letter as long
// as the process runs. Null for anything but a letter and a colon.
CRemovableKeyDevice* GetRemovableKeyDevice(const wchar_t* root);
// Appends the removable drives present now, by letter: the devices of ListRemovableDrives.
[[nodiscard]] int EnumRemovableKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices);
// The roots ("e:") of the removable drives, a to z, CD-ROM drives left out; the count appended.
// allowDriveType: a drive that Windows itself calls removable counts too.
[[nodiscard]] int ListRemovableDrives(TArray<TStrW>& roots, bool allowDriveType);
bool IsRemovableDrive(const wchar_t* root, bool allowDriveType);

// The registry places read (HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, '/' paths).
extern const wchar_t* const MOUNTED_DEVICES_KEY;   // "SYSTEM/MountedDevices"
extern const wchar_t* const MOUNT_POINTS_KEY;      // ".../Explorer/MountPoints2/CPC/Volume/"
// The data word of a mount point that Explorer keeps for removable volumes.
constexpr DWORD MOUNT_POINT_REMOVABLE = 0xB36;

} // namespace Velmorak
