// CLiveEncryptionEngine: the engine object that the safe feature and the portable safe builder
// embed. Adds to the library operations those that need the UI service, drive letters or the
// size policy, and the start routine that makes the engine ready.
#pragma once
#include "features/safe/engine/LiveEncryptionEngineImpl.h"

namespace Velmorak {
namespace LiveEncryptionEngine {

class CLiveEncryptionEngine : public CLiveEncryptionEngineImpl {
public:
    CLiveEncryptionEngine() = default;
    ~CLiveEncryptionEngine() override = default;

    [[nodiscard]] int CheckEngine(CUI* ui, int showError) override;
    [[nodiscard]] int InstallEngine(CUI* ui, TStrW setupProgram, TStrW question, TStrW adminText) override;
    [[nodiscard]] int GetFreeDriveLetters(TArray<TStrW>& letters) override;
    uint32_t GetMaximumContainerSize(const TStrW& folder) override;
    uint32_t GetLargestVolumeSize() override;
    uint32_t GetLargestContainerSize() override;
    [[nodiscard]] int WaitForDrive(const TStrW& drive) override;

    // The features' start routine: 0 when the engine is ready, and then GetEngine hands it out.
    // RESULT_NOT_INSTALLED when the engine's libraries are missing ("Could not load kryvol.dll"
    // shown when showMessages is set), else CheckEngine's answer; RESULT_NEED_REBOOT after the
    // restart was asked for.
    [[nodiscard]] int EnsureReady(CUI* ui, int showMessages);
    // The engine for the safes; null until EnsureReady has run.
    ILiveEncryptionEngine* GetEngine() const { return m_engine; }

private:
    ILiveEncryptionEngine* m_engine = nullptr;
};

// The drives a: to z: that exist, appended in lower case; the number appended.
[[nodiscard]] int EnumerateDrives(TArray<TStrW>& drives);

} // namespace LiveEncryptionEngine
} // namespace Velmorak
