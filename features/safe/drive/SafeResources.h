// CSafeResources: the safe feature's icons, loaded once by the feature and handed to every safe,
// which shows some of its messages with them.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace Safe {

// Places of the icon groups; an entry the feature does not fill stays null.
enum : int {
    SAFE_ICON_CREATE = 0,
    SAFE_ICON_CLOSED = 1,
    SAFE_ICON_OPENED = 3,   // of the first group; place 2 is empty there
};
enum : int {
    SAFE_GROUP_ICON_CREATE = 0,
    SAFE_GROUP_ICON_CLOSED = 1,
    SAFE_GROUP_ICON_OPENED = 2,
    SAFE_GROUP_ICON_DISPLAY = 3,
    SAFE_GROUP_ICON_CHANGEPASSWORD = 4,   // of the third group only
};

struct CSafeResources {
    HICON featureLarge = nullptr;
    HICON featureSmall = nullptr;
    HICON firstGroup[4] = {};    // large: create, closed, -, opened
    HICON trayClosed = nullptr;  // small
    HICON trayOpened = nullptr;  // small
    HICON secondGroup[4] = {};   // small: create, closed, opened, display
    HICON thirdGroup[5] = {};    // large: create, closed, opened, display, change password
};

} // namespace Safe
} // namespace Velmorak
