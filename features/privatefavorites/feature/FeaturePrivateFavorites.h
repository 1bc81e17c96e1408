// CFeaturePrivateFavorites: the feature "PrivateFavorites", browser favourites kept in an encrypted
// store: its standalone window in a process of its own, and a favourites panel in every browser
// window that the browser plug-in's band asks for.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/privatefavorites/feature/PrivateFavorites.h"
#include "product/feature/FeatureImpl.h"

namespace Velmorak {

class CFeaturePrivateFavorites : public TFeature<CFeaturePrivateFavorites> {
public:
    enum : int { TRAY_OPEN = 0 };

    TStrW GetID() override { return TStrW(L"PrivateFavorites"); }
    // Kinds 0, 1 and 6 the short name, every other the full one.
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The standalone window; returns when it is closed.
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // Command 0 starts the feature in a process of its own.
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    [[nodiscard]] int SupportsBrowserPlugin() override { return 1; }
    [[nodiscard]] int SupportsShellExtension() override { return 0; }
    [[nodiscard]] int SupportsMailOperations() override { return 0; }
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 9; }
    // A favourites panel of the per-user store for the browser window.
    HWND CreateBandWindow(HWND parent, IWebBrowser2* browser) override;

    PrivateFavorites::IPrivateFavorites& GetService() { return m_service; }

private:
    // The feature's context with its product.
    void MakeContext(CUI& ui);

    PrivateFavorites::CPrivateFavorites m_service;
    CBitmapResource m_logo;
};

} // namespace Velmorak
