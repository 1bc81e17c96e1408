// Velmorak::IProductFrameworkCoreObject: what the product, its channel and its features share:
// reference counting, an identifier, the interface version and their installer merge modules.
#pragma once
#include "core/base/Reference.h"
#include "core/containers/Array.h"

namespace Velmorak {

class IProductFrameworkCoreObject : public IReference {
public:
    // 64; the UI service reports another version to developers.
    [[nodiscard]] virtual int GetInterfaceVersion() = 0;
    virtual TStrW GetID() = 0;
    // Release; true when that destroyed the object.
    virtual bool ReleaseLast() = 0;
    // Appends the installer merge modules the object needs.
    [[nodiscard]] virtual int GetMergeModules(TArray<TStrW>& modules) = 0;
};

} // namespace Velmorak
