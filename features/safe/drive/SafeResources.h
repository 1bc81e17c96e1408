// CSafeResources: the safe feature's icons, loaded once by the feature and handed to every safe,
// which shows some of its messages with them.
#pragma once
#include <windows.h>

namespace Velmorak {

class CBitmapResource;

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

// Places of the status bitmaps; the hover pictures of the slot buttons are the darkened copies
// of STATUS_OPEN to STATUS_DISPLAY, at the same distance behind them.
enum : int {
    SAFE_BITMAP_STATUS_BIG_OPEN = 0,
    SAFE_BITMAP_STATUS_BIG_CLOSE = 1,
    SAFE_BITMAP_STATUS_OPEN = 2,
    SAFE_BITMAP_STATUS_CLOSE = 3,
    SAFE_BITMAP_STATUS_CREATE = 4,
    SAFE_BITMAP_STATUS_CONFIG = 5,
    SAFE_BITMAP_STATUS_DISPLAY = 6,
    SAFE_BITMAP_DARKENED = 5,   // distance of a darkened copy from its picture
    SAFE_BITMAP_COUNT = 12,
};

struct CSafeResources {
    HICON featureLarge = nullptr;
    HICON featureSmall = nullptr;
    HICON firstGroup[4] = {};    // large: create, closed, -, opened
    HICON trayClosed = nullptr;  // small
    HICON trayOpened = nullptr;  // small
    HICON secondGroup[4] = {};   // small: create, closed, opened, display
    HICON thirdGroup[5] = {};    // large: create, closed, opened, display, change password
    // The feature's pictures (it owns them); an entry stays null when its picture is missing.
    CBitmapResource* statusBitmaps[SAFE_BITMAP_COUNT] = {};
};

} // namespace Safe
} // namespace Velmorak
