// The product's key-device sources (the device-change window, the handheld's connection manager,
// the stick runtime) belong to the key-device library: when it makes one, it tells the product
// how to release them, and the product's shutdown does so while COM and the window system still
// serve them. A hook rather than a call, so that a program without key devices links none of
// their sources.
#pragma once

namespace Velmorak {

using KeyDeviceRelease = void (*)();

// The release the key-device library set; null while no source was made.
inline KeyDeviceRelease& KeyDeviceReleaseHook()
{
    static KeyDeviceRelease release = nullptr;
    return release;
}

inline void SetKeyDeviceRelease(KeyDeviceRelease release)
{
    KeyDeviceReleaseHook() = release;
}

} // namespace Velmorak
