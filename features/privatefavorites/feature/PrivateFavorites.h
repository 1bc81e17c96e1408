// Velmorak::PrivateFavorites::IPrivateFavorites: the private favourites' service, the standalone
// window and the panel that a host window (a browser's band) embeds, and CPrivateFavorites, its
// implementation.
#pragma once
#include "product/ui/UI.h"
#include <windows.h>
#include <exdisp.h>

namespace Velmorak {
namespace PrivateFavorites {

class IPrivateFavorites {
public:
    virtual ~IPrivateFavorites() = default;
    // Shows the standalone window and returns when it is closed (0); when the window is open in
    // this process already, shows it and returns at once.
    [[nodiscard]] virtual int Show(CUI* ui) = 0;
    // A new panel as a hidden child of parent over the store file, opening favourites in the
    // browser (may be null); the host shows, sizes and destroys it. Null on failure.
    virtual HWND CreatePanel(CUI* ui, HWND parent, const wchar_t* storePath, IWebBrowser2* browser) = 0;
    [[nodiscard]] virtual int Reserved2(void*, void*) = 0;
    [[nodiscard]] virtual int Reserved3() = 0;
    [[nodiscard]] virtual int Reserved4(void*) = 0;
};

class CPrivateFavorites : public IPrivateFavorites {
public:
    [[nodiscard]] int Show(CUI* ui) override;
    HWND CreatePanel(CUI* ui, HWND parent, const wchar_t* storePath, IWebBrowser2* browser) override;
    [[nodiscard]] int Reserved2(void*, void*) override { return 0; }
    [[nodiscard]] int Reserved3() override { return 0; }
    [[nodiscard]] int Reserved4(void*) override { return 0; }
};

// The standalone window of this process; null while none is open.
HWND GetOpenPrivateFavoritesWindow();

} // namespace PrivateFavorites
} // namespace Velmorak
