// The secure-deletion engine behind crypto/'s shredding interface: the encrypted-file code
// shreds through IShredder and knows nothing of this library; a module that links the engine
// installs it once at start-up.
#pragma once
#include "crypto/fileops/Shredder.h"

namespace Velmorak {

class CEngineShredder : public IShredder {
public:
    // kwz_ShredPath with one pass of random data.
    [[nodiscard]] int ShredFile(const wchar_t* path, ICBFX* sink) override;
    // kwz_ShredFolder with the wipe mode and keepRoot; countOnly only counts.
    [[nodiscard]] int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly, int keepRoot) override;
};

// Makes the module's engine the one crypto/'s shredding calls reach.
void InstallShredEngine();

} // namespace Velmorak
