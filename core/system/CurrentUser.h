// The user the process runs for: name, security identifier and administrator rights.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// The logon name; empty when Windows does not tell it. (Not GetUserName: that is the name of a
// Windows macro.)
TStrW GetCurrentUserName();
// The security identifier of the token's user as text ("S-1-5-21-..."); empty when the token
// cannot be read.
TStrW GetCurrentUserSidString();
// Whether the Administrators group counts for the thread's token (its impersonation token, else
// the process's): a group that is there only to deny access does not. Always true on the 95
// line, which knows no rights.
bool IsUserAdmin();

} // namespace Velmorak
