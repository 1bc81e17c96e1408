// The volume behind a mounted drive: a tmpfs of the container's size on the drive's folder, so
// that the drive reports the container's own capacity and use, refuses what does not fit, and
// refuses every write while it is mounted read-only. The host's mount(8) makes it (Wine starts
// Unix programs): the engine needs the right to mount, as the real one needs its driver.
#pragma once
#include <cstdint>
#include <string>

namespace Velmorak {
namespace Kryvol {

// Mounts a volume of sizeKiB on the folder (existing and empty): 0, or KRYVOL_ERROR when the host
// refuses (the reason goes to the debugger output).
[[nodiscard]] int MountOwnVolume(const std::wstring& folder, uint64_t sizeKiB);
// Takes every write right below the folder away and mounts the volume again read-only.
[[nodiscard]] int MakeOwnVolumeReadOnly(const std::wstring& folder);
// Writable again, so that the content can be wiped.
[[nodiscard]] int MakeOwnVolumeWritable(const std::wstring& folder);
// Unmounts the folder's volume, which frees its content with it: 0, also when no volume is
// mounted there; KRYVOL_ERROR when a process still holds something on it.
[[nodiscard]] int UnmountOwnVolume(const std::wstring& folder);
// The same for a volume in use: detached at once and freed when the last user goes.
[[nodiscard]] int DetachOwnVolume(const std::wstring& folder);

} // namespace Kryvol
} // namespace Velmorak
