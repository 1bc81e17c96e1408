// CLiveEncryptionEngineImpl: the engine operations that need only the engine library, the
// container and the system: initialisation, passwords, mounts, named properties, sizes,
// creation (ContainerFormat.h) and the driver installation count (EngineInstall.h).
#pragma once
#include "features/safe/interface/ILiveEncryptionEngine.h"

namespace Velmorak {
namespace LiveEncryptionEngine {

class CEngineSystem;

// Named properties that record in each container which kind of password protects it.
extern const wchar_t kPasswordTypeProperty[];   // "Password_Type"
extern const wchar_t kPasswordIdProperty[];     // "Password_ID"

class CLiveEncryptionEngineImpl : public ILiveEncryptionEngine {
public:
    CLiveEncryptionEngineImpl() = default;
    ~CLiveEncryptionEngineImpl() override = default;
    CLiveEncryptionEngineImpl(const CLiveEncryptionEngineImpl&) = delete;
    CLiveEncryptionEngineImpl& operator=(const CLiveEncryptionEngineImpl&) = delete;

    void Log(const TStrW& text) override {}
    [[nodiscard]] int Initialize() override;
    [[nodiscard]] int IsDriverReady() override;
    [[nodiscard]] int Install() override;
    [[nodiscard]] int Uninstall() override;
    [[nodiscard]] int GetEngineFiles(TArray<TStrW>& files) override;
    [[nodiscard]] int Format(TStrW path, const CPassword& password, uint32_t sizeMiB, ICBFX* sink) override;
    [[nodiscard]] int CheckPassword(TStrW path, CPassword password) override;
    [[nodiscard]] int ChangePassword(TStrW path, CPassword oldPassword, CPassword newPassword) override;
    [[nodiscard]] int GetPasswordInfo(TStrW path, CPassword& password) override;
    [[nodiscard]] int SetPasswordInfo(TStrW path, CPassword password) override;
    [[nodiscard]] int Mount(TStrW drive, TStrW path, CPassword password, int readOnly) override;
    [[nodiscard]] int Unmount(TStrW drive, int flags) override;
    [[nodiscard]] int UnmountAll() override;
    [[nodiscard]] int IsDriveMounted(TStrW drive) override;
    [[nodiscard]] int IsContainerMounted(TStrW path) override;
    TStrW GetContainerDrive(TStrW path) override;
    [[nodiscard]] int IsVolumeInUse(TStrW drive) override;
    [[nodiscard]] int SetNamedProperty(TStrW path, TStrW name, TStrW value) override;
    [[nodiscard]] int GetNamedProperty(TStrW path, TStrW name, TStrW& value) override;
    [[nodiscard]] int DeleteNamedProperty(TStrW path, TStrW name) override;
    [[nodiscard]] int ClearNamedProperties(TStrW path) override;
    uint32_t GetMinimumContainerSize() override { return 2; }
    uint32_t GetMaximumVolumeSize() override { return 64000; }
    uint32_t GetContainerSizeLimit(const TStrW& drive) override;

    bool IsInitialised() const { return m_initialised != 0; }
    // Tests put recorders in place of format.com, the setup program, the rights and the restart.
    void SetSystem(CEngineSystem* system) { m_system = system; }
    CEngineSystem& GetSystem();

private:
    // RESULT_OBJECT_NOT_INIT before Initialize, RESULT_FILE_NOTFOUND without the container, else 0.
    [[nodiscard]] int ContainerCallResult(const TStrW& path) const;
    // The container path mounted on the drive's letter, '\' form without "\??\"; empty when the
    // engine has none there.
    TStrW MountedContainer(const TStrW& drive);
    // The engine's mask of mounted letters, bit 0 for A:; 0 when the driver does not answer.
    uint32_t MountedMask();

    int32_t m_initialised = 0;
    CEngineSystem* m_system = nullptr;
};

// SHChangeNotify for every event, so Explorer shows drives that came or went (not on Windows 95).
void NotifyShellDrivesChanged();

} // namespace LiveEncryptionEngine
} // namespace Velmorak
