// The mounts of one user: a record per mount in its working folder, shared by every process of
// the user, kept alive by the engine process, and saved back after a crash at the next load.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct EngineDriveInfo;

namespace Velmorak {
namespace Kryvol {

// Checks the password, unpacks the container onto a volume of its own size (OwnVolume.h) in a
// new working folder, read-only when asked, and gives that drive folder the letter. Results as NETMount's.
[[nodiscard]] int Mount(wchar_t letter, const std::wstring& container, const char* password, bool readOnly);
// Packs the drive back into its container (not for a read-only mount), takes the letter away,
// wipes the drive and unmounts its volume, and wipes the working folder. KRYVOL_DRIVE_BUSY while a file on the drive is open;
// KRYVOL_DRIVE_INVALID when nothing is mounted on the letter.
[[nodiscard]] int Unmount(wchar_t letter);
// Fills the mask and the container paths ("\??\" in front).
void ListMounts(EngineDriveInfo& info);
// True when the container (full path) is mounted on some letter.
bool IsMounted(const std::wstring& container);

// Runs body with the records of the working area locked and answers its result (KRYVOL_ERROR
// when the lock cannot be had): a write of a container's header takes the lock that an
// unmount's save holds, so that neither writes over the other.
[[nodiscard]] int WithMountTableLocked(const std::function<int()>& body);

// Once per process, before the first engine call: when no engine process runs, the working
// folders that a crash left are packed back into their containers and wiped.
void RecoverOnce();

// The one way the engine destroys plaintext: the wipe of a working folder (final '\' optional).
[[nodiscard]] int WipeWorkingFolder(const std::wstring& folder);

// Full path of a container as the records keep it.
std::wstring FullContainerPath(const std::wstring& path);

} // namespace Kryvol
} // namespace Velmorak
