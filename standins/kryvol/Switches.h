// The test switches of the stand-in engine, read from the environment at every call so a test
// can change them while it runs.
#pragma once
#include <cstdint>
#include <string>

namespace Velmorak {
namespace Kryvol {

// KRYVOL_STANDIN_DRIVER_STATUS     GetDriverStatus's answer (default 0)
// KRYVOL_STANDIN_DRIVER_VERSION    GetDriverVersion's answer (default kryvol.dll's, 0x1325)
// KRYVOL_STANDIN_NETMOUNT_RESULT   a nonzero value NETMount answers without mounting (9, 17, 35)
// KRYVOL_STANDIN_UNMOUNT_RESULT    a nonzero value UnMount answers without unmounting (14)
// KRYVOL_STANDIN_CREATE_DELAY_MS   a pause per percent of CreateNewVolume, for slow creations
// KRYVOL_STANDIN_ITERATIONS        PBKDF2 iterations of new keys (default 200000)
// KRYVOL_STANDIN_WORKAREA          folder of the working folders (default: the user's local
//                                  application data + "\Kryvol\Work")
// Numbers are decimal or 0x hexadecimal; present reports whether the variable is set.
int64_t SwitchNumber(const wchar_t* name, int64_t fallback, bool* present = nullptr);
// The working area as an absolute DOS path without final backslash, created when missing;
// empty when it cannot be made.
std::wstring WorkArea();

} // namespace Kryvol
} // namespace Velmorak
