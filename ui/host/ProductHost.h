// Velmorak::IProductHost: the product as the window library uses it. The product framework
// implements it; the dialogs only ask.
#pragma once
#include "core/text/Str.h"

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
    virtual int ShowAbout(CUIHost* ui) = 0;
    // Shows the help at the topic through the given service (the product's own when null).
    virtual int ShowHelp(CUIHost* ui, const wchar_t* topic) = 0;

    // What the tool bars of described dialogs ask; a product without them has none.
    // The web address of an area such as "logo"; empty when there is none.
    virtual TStrW GetWebUrl(const wchar_t* area) { return TStrW(); }
    // Shows the configuration dialog over the parent; its result.
    virtual int ShowConfiguration(HWND parent) { return 0; }
    // Whether the id is one of the product's feature ids (compared exactly).
    virtual bool HasFeatureID(const wchar_t* id) { return false; }
    // The feature of the id, created on demand; null when the product cannot provide it.
    virtual IFeatureHost* FindFeature(const wchar_t* id) { return nullptr; }
    // The display title of a feature of a kind (PRODUCT_NAME_...).
    virtual TStrW GetFeatureTitle(const wchar_t* id, int kind) { return TStrW(); }
};

} // namespace Velmorak
