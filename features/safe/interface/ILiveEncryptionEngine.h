// ILiveEncryptionEngine: the one door to the outside live-encryption engine (kryvolapi), in the
// suite's strings, passwords and result codes. The safe feature and the portable safe builder
// each embed one engine object and hand this interface to everything that works on safes.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CPassword;
class CUI;
class ICBFX;

namespace LiveEncryptionEngine {

// Sizes are MiB. A drive is the text of a letter and a colon ("Y:"); container paths are in '/'
// form and turned into '\' form only for the library. The order of the operations is the
// interface's and stays as it is.
class ILiveEncryptionEngine {
public:
    virtual ~ILiveEncryptionEngine() {}

    // A hook for diagnostics; empty in the product.
    virtual void Log(const TStrW& text) = 0;
    // 0, or RESULT_NOT_INSTALLED when the driver is not ready. Everything that talks to the
    // engine answers RESULT_OBJECT_NOT_INIT until this succeeded.
    [[nodiscard]] virtual int Initialize() = 0;
    // 1 when the driver answers and has the expected version, else 0.
    [[nodiscard]] virtual int IsDriverReady() = 0;
    [[nodiscard]] virtual int Install() = 0;
    [[nodiscard]] virtual int Uninstall() = 0;
    // The engine's libraries, which the portable safe builder copies.
    [[nodiscard]] virtual int GetEngineFiles(TArray<TStrW>& files) = 0;
    [[nodiscard]] virtual int CheckEngine(CUI* ui, int showError) = 0;
    [[nodiscard]] virtual int InstallEngine(CUI* ui, TStrW setupProgram, TStrW question, TStrW adminText) = 0;
    // A new container of the size, with a file system on it where the system needs one made.
    [[nodiscard]] virtual int Format(TStrW path, const CPassword& password, uint32_t sizeMiB, ICBFX* sink) = 0;
    [[nodiscard]] virtual int CheckPassword(TStrW path, CPassword password) = 0;
    [[nodiscard]] virtual int ChangePassword(TStrW path, CPassword oldPassword, CPassword newPassword) = 0;
    // Appends the free letters A: to Z: in ascending order; the new count of the list.
    [[nodiscard]] virtual int GetFreeDriveLetters(TArray<TStrW>& letters) = 0;
    // The container's password type and identifier; a container without them gets "TEXT" and a
    // new identifier written.
    [[nodiscard]] virtual int GetPasswordInfo(TStrW path, CPassword& password) = 0;
    [[nodiscard]] virtual int SetPasswordInfo(TStrW path, CPassword password) = 0;
    [[nodiscard]] virtual int Mount(TStrW drive, TStrW path, CPassword password, int readOnly) = 0;
    [[nodiscard]] virtual int Unmount(TStrW drive, int flags) = 0;
    [[nodiscard]] virtual int UnmountAll() = 0;
    [[nodiscard]] virtual int IsDriveMounted(TStrW drive) = 0;
    [[nodiscard]] virtual int IsContainerMounted(TStrW path) = 0;
    // The drive ("X:") on which the engine holds the container; empty when it holds it nowhere.
    virtual TStrW GetContainerDrive(TStrW path) = 0;
    [[nodiscard]] virtual int IsVolumeInUse(TStrW drive) = 0;
    [[nodiscard]] virtual int SetNamedProperty(TStrW path, TStrW name, TStrW value) = 0;
    [[nodiscard]] virtual int GetNamedProperty(TStrW path, TStrW name, TStrW& value) = 0;
    [[nodiscard]] virtual int DeleteNamedProperty(TStrW path, TStrW name) = 0;
    [[nodiscard]] virtual int ClearNamedProperties(TStrW path) = 0;
    virtual uint32_t GetMinimumContainerSize() = 0;
    virtual uint32_t GetMaximumVolumeSize() = 0;
    virtual uint32_t GetContainerSizeLimit(const TStrW& drive) = 0;
    virtual uint32_t GetMaximumContainerSize(const TStrW& folder) = 0;
    virtual uint32_t GetLargestVolumeSize() = 0;
    virtual uint32_t GetLargestContainerSize() = 0;
    // 0 when a file could be written on the drive, 1 when ten tries failed, RESULT_DEVICE_INVALID
    // when the drive does not exist.
    [[nodiscard]] virtual int WaitForDrive(const TStrW& drive) = 0;
};

} // namespace LiveEncryptionEngine
} // namespace Velmorak
