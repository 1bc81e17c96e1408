// Velmorak::IFeatureHost: a feature as the window library uses it. The product framework
// implements it; the dialogs only ask.
#pragma once
#include "core/base/Result.h"
#include <windows.h>

namespace Velmorak {

class CEZMenuItemArray;
class CUIHost;
class IIPCStation;

class IFeatureHost {
public:
    virtual ~IFeatureHost() = default;

    // The feature's station, whose events the feature's dialogs hear.
    virtual IIPCStation* GetIPCStation() = 0;
    // Shows the feature's help at the topic through the given service.
    [[nodiscard]] virtual int ShowHelpTopic(CUIHost* ui, const wchar_t* topic) = 0;
    // Whether a dialog of the feature that has a parent reports itself as the active dialog to
    // a peer that asks; yes unless the feature says otherwise.
    virtual bool ReportsChildDialogs() { return true; }
    // Runs the feature's command with an argument (empty: the feature's main window).
    [[nodiscard]] virtual int ExecuteCommand(const wchar_t* argument) { return 0; }
    // A new icon of the feature, 32 x 32 when large, else 16 x 16, for the caller; null when
    // the feature has none.
    virtual HICON LoadFeatureIcon(bool large) { return nullptr; }

    // The tray menu. The feature appends its entries (icons for the menu to destroy).
    [[nodiscard]] virtual int AddTrayMenuItems(CEZMenuItemArray& items) { return 0; }
    // Runs the command parameter of one of its entries.
    [[nodiscard]] virtual int ExecuteTrayCommand(int command) { return RESULT_NOT_IMPLEMENTED; }
    // A new icon for the tray when the feature is the main one, for the caller; null: the
    // product's.
    virtual HICON GetTrayIcon() { return nullptr; }
};

} // namespace Velmorak
