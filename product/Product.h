// Velmorak::CProduct: the product as the window library uses it. The product framework
// implements it; the dialogs only ask.
#pragma once
#include "core/Str.h"

namespace Velmorak {

class CUI;
class IIPCStation;

// The kinds of the product's display names that the window library asks for.
enum : int {
    PRODUCT_NAME_FULL = 2,
};

class CProduct {
public:
    virtual ~CProduct() = default;

    // The sender of the product's station events, to which dialogs attach their handler.
    virtual IIPCStation* GetUIFramework() = 0;
    // The display name of a kind.
    virtual TStrW GetName(int kind) = 0;
    virtual bool IsBeta() = 0;
    // Shows the About dialog through the given service (the product's own when null).
    virtual int ShowAbout(CUI* ui) = 0;
    // Shows the help at the topic through the given service (the product's own when null).
    virtual int ShowHelp(CUI* ui, const wchar_t* topic) = 0;
};

} // namespace Velmorak
