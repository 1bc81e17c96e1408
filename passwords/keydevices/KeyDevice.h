// IKeyDevice and IKeyDevice2: a removable medium, handheld or stick that keeps the passwords of
// the user's safes, so that plugging it in opens them without typing.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CPassword;

// What IKeyDevice2::GetMediaKind answers; the key-device pages choose texts and icons by it.
enum : int {
    KEYDEVICE_MEDIA_UNKNOWN = 0,
    KEYDEVICE_MEDIA_REMOVABLE = 1,
    KEYDEVICE_MEDIA_EXTERNAL_DRIVE = 2,   // a removable drive above 10 GiB
    KEYDEVICE_MEDIA_SMART_CARD = 3,       // no kind gives it
    KEYDEVICE_MEDIA_MOBILE = 4,
    KEYDEVICE_MEDIA_FLOPPY = 5,
    KEYDEVICE_MEDIA_CODEMETER = 6,
};

class IKeyDevice {
public:
    virtual TStrW GetName() = 0;
    // Non-zero while the device is attached and usable.
    [[nodiscard]] virtual int IsPresent() = 0;
    // Stores the password's text under its identifier (CPassword::GetID).
    [[nodiscard]] virtual int StorePassword(const CPassword& password) = 0;
    // Fills the text of the password whose identifier is set.
    [[nodiscard]] virtual int ReadPassword(CPassword& password) = 0;
    virtual ~IKeyDevice() {}
};

class IKeyDevice2 : public IKeyDevice {
public:
    // Capability bits: 5 for removable drives, 0 for the others.
    [[nodiscard]] virtual int GetDeviceClass() = 0;
    [[nodiscard]] virtual int GetMediaKind() = 0;
    [[nodiscard]] virtual int Lock(const CPassword& access) = 0;
    [[nodiscard]] virtual int Unlock() = 0;
    // Appends the identifier of every stored password.
    [[nodiscard]] virtual int EnumPasswords(TArray<TStrW>& ids) = 0;
    [[nodiscard]] virtual int DeletePassword(const wchar_t* id) = 0;
    // Non-zero when the device cannot take a new password.
    [[nodiscard]] virtual int IsWriteProtected() = 0;
    // The drive root ("E:") of a removable drive; empty for the others.
    virtual TStrW GetDisplayPath() = 0;
};

} // namespace Velmorak
