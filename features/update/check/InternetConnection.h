// Whether the machine is online, as the automatic update check asks before it fetches anything.
#pragma once
#include <cstdint>

namespace Velmorak {

// Non-zero when an Internet connection is assumed: WinInet's connected state, a modem of an old
// browser that is busy dialling, or an active dial-up connection.
[[nodiscard]] int IsInternetConnected();
// The number of active dial-up connections; 0 without the dial-up library.
uint32_t GetRasConnectionCount();
// (major << 16) | minor of the installed Internet Explorer; 0 when unknown.
uint32_t GetInternetExplorerVersion();
// (minor << 16) | major from the library's DllGetVersion, the build number through build when
// given; 0 when the library, its export or the call fails.
uint32_t GetDllVersion(const wchar_t* dll, uint32_t* build);

} // namespace Velmorak
