// Which key devices a product uses: the elements of its description, each on by default. The
// product (CProduct) answers; the key-device list makes the sources it names (KeyDeviceList.h).
#pragma once

namespace Velmorak {

class IKeyDeviceSupport {
public:
    // Non-zero when the product keeps passwords on a handheld over ActiveSync, on CodeMeter
    // sticks, on removable drives.
    [[nodiscard]] virtual int SupportsActiveSyncKeyDevice() = 0;
    [[nodiscard]] virtual int SupportsCodeMeterKeyDevice() = 0;
    [[nodiscard]] virtual int SupportsRemovableKeyDevice() = 0;

protected:
    ~IKeyDeviceSupport() = default;
};

} // namespace Velmorak
