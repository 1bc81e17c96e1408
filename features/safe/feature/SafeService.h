// CSafe: the safe feature's service. It owns the collection of the user's safes, runs the safe
// window over it and hands out the settings of one safe.
#pragma once
#include "features/safe/feature/SafeRootPanel.h"
#include "features/safe/window/Safe.h"

namespace Velmorak {

class CProduct;

namespace Safe {

class CMultidriveSafe;

class CSafe : public ISafe {
public:
    CSafe() = default;
    ~CSafe() override;
    CSafe(const CSafe&) = delete;
    CSafe& operator=(const CSafe&) = delete;

    [[nodiscard]] int Initialize(CFeature* feature, LiveEncryptionEngine::ILiveEncryptionEngine* engine,
                   CSafeResources* resources) override;
    IMultidriveSafe* GetMultidriveSafe() override;
    [[nodiscard]] int ShowSafeWindow(CUI* ui, int startHidden) override;
    // Until the settings panels of one safe exist: RESULT_NOT_IMPLEMENTED after the safe was
    // found; 1 when there is none.
    [[nodiscard]] int MaintainSafe(CUI* ui, TStrW id) override;
    // The product's switch for the feature's root page.
    [[nodiscard]] int IsConfigPanelShown() override;
    // The root page, where the product's switch asks for it (by default it does not). 0.
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;

private:
    int m_initialized = 0;
    CMultidriveSafe* m_collection = nullptr;
    CProduct* m_product = nullptr;
    CFeature* m_feature = nullptr;
    CConfigPanelSafe m_rootPanel;
};

} // namespace Safe
} // namespace Velmorak
