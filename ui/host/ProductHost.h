// Velmorak::IProductHost: the product as the window library uses it. The product framework
// implements it; the dialogs only ask.
#pragma once
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class IFeatureHost;
class CUIHost;
class IIPCStation;

// The kinds of the product's display names and of its features' titles.
enum : int {
    PRODUCT_NAME_TINY = 0,
    PRODUCT_NAME_SHORT = 1,
    PRODUCT_NAME_FULL = 2,
    PRODUCT_NAME_DESKTOP = 3,
    PRODUCT_NAME_IEPTITLE = 4,
    PRODUCT_NAME_SUITE = 5,
    PRODUCT_NAME_TOOLBAR = 6,   // the title of tool bar buttons
    PRODUCT_NAME_MAINWINDOW = 7,
    PRODUCT_NAME_TAIL = 8,
    PRODUCT_NAME_SHORTTAIL = 9,
    PRODUCT_NAME_PLAIN = 10,
    PRODUCT_NAME_INFO = 11,
    PRODUCT_NAME_SETUP = 12,
};

class IProductHost {
public:
    virtual ~IProductHost() = default;

    // The sender of the product's station events, to which dialogs attach their handler.
    virtual IIPCStation* GetUIFramework() = 0;
    // The display name of a kind.
    virtual TStrW GetName(int kind) = 0;
    virtual bool IsBeta() = 0;
    // Shows the About dialog through the given service (the product's own when null).
    [[nodiscard]] virtual int ShowAbout(CUIHost* ui) = 0;
    // Shows the help at the topic through the given service (the product's own when null).
    [[nodiscard]] virtual int ShowHelp(CUIHost* ui, const wchar_t* topic) = 0;

    // What the tool bars of described dialogs ask; a product without them has none.
    // The web address of an area such as "logo"; empty when there is none.
    virtual TStrW GetWebUrl(const wchar_t* area) { return TStrW(); }
    // Shows the configuration dialog over the parent; its result.
    [[nodiscard]] virtual int ShowConfiguration(HWND parent) { return 0; }
    // Whether the id is one of the product's feature ids (compared exactly).
    virtual bool HasFeatureID(const wchar_t* id) { return false; }
    // The feature of the id, created on demand; null when the product cannot provide it.
    virtual IFeatureHost* FindFeature(const wchar_t* id) { return nullptr; }
    // The display title of a feature of a kind (PRODUCT_NAME_...).
    virtual TStrW GetFeatureTitle(const wchar_t* id, int kind) { return TStrW(); }

    // What the resident frame and its tray menu ask.
    // The tray icon and the tray menu's sidebar bitmap; both stay the product's. Null: none.
    virtual HICON GetSystemTrayIcon() { return nullptr; }
    virtual HBITMAP GetSystemTrayMenuBitmap() { return nullptr; }
    // The product's name with its version of a level (1: the major version title).
    virtual TStrW GetVerboseName(int level) { return GetName(PRODUCT_NAME_FULL); }
    // The feature ids in the description's order.
    [[nodiscard]] virtual int GetFeatureIDs(TArray<TStrW>& ids) { return 0; }
    // Empty when the product names no main feature.
    virtual TStrW GetMainFeatureID() { return TStrW(); }
    [[nodiscard]] virtual int GetNumberProperty(const wchar_t* name, int defaultValue) { return defaultValue; }
    [[nodiscard]] virtual int IsUpdateAllowed() { return 0; }
    // The product's UI service runs the update wizard.
    [[nodiscard]] virtual int RunProductUpdate(int mode) { return RESULT_NOT_IMPLEMENTED; }
    // Every second while the program runs resident.
    virtual void Tick() {}
    // 1 when the resident program may end by itself (no feature keeps it), else 0.
    [[nodiscard]] virtual int MayQuit() { return 0; }
    // Asks whether to quit through the service (the product's own when null) and quits on yes:
    // 1 when the program quits, else 0.
    [[nodiscard]] virtual int AskQuit(CUIHost* ui) { return 0; }
    // Ends the program's message loop after the features agreed.
    [[nodiscard]] virtual int Quit() { return 0; }
};

} // namespace Velmorak
