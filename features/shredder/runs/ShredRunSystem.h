// IShredRunSystem: what the shredder's runs ask of the secure-deletion engine and of Windows
// beyond the drive tests: the three engine calls, the administrator test and the free bytes of
// a drive. The module's engine stands behind it; tests put a fake in its place.
#pragma once
#include <cstdint>

namespace Velmorak {
class ICBFX;
}

namespace Velmorak::Shredder {

class IShredRunSystem {
public:
    // kwz_ShredPath, kwz_ShredFolder and kwz_Run (ShredEngine.h).
    [[nodiscard]] virtual int ShredPath(const wchar_t* path, uint8_t scheme, ICBFX* sink) = 0;
    [[nodiscard]] virtual int ShredFolder(const wchar_t* path, uint8_t scheme, ICBFX* sink, int keepRoot) = 0;
    [[nodiscard]] virtual int RunDevice(const wchar_t* device, uint8_t scheme, ICBFX* sink, uint32_t options) = 0;
    virtual bool IsUserAdmin() = 0;
    // All free bytes of the drive ("C:"), not the caller's quota; false when Windows cannot tell.
    virtual bool GetFreeBytes(const wchar_t* device, uint64_t& bytes) = 0;

protected:
    ~IShredRunSystem() = default;
};

// The one the runs of this module use.
IShredRunSystem& GetShredRunSystem();
// Puts another in place (null: the engine's) and answers the one it replaced.
IShredRunSystem* SetShredRunSystem(IShredRunSystem* system);

} // namespace Velmorak::Shredder
