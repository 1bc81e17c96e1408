// Velmorak::AntiTheft::CConfigPanelAntiTheft: the anti-theft page of the configuration dialog. It
// shows whether reporting is switched on, as the service says (and when the service is missing or
// stopped, that), and on OK stores an administrator's change and forwards it to the service.
#pragma once
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/engine/AntiTheftConfigItems.h"
#include "product/config/XMLConfigPanel.h"
#include <memory>

namespace Velmorak {
namespace AntiTheft {

class CConfigPanelAntiTheft : public CXMLConfigPanel<CConfigPanelAntiTheft> {
public:
    enum : int {
        ID_LABELENABLESERVICE = 0,
        ID_CHECKENABLESERVICE = 1,
        ID_LABELSERVICESTATE = 2,
    };

    CConfigPanelAntiTheft();

    void Bind(CConfig* config) { m_configItems.m_bEnableService.Bind(config); }
    CAntiTheftConfigItems& GetConfigItems() { return m_configItems; }
    AntiTheftEngine::IAntiTheftEngine& GetEngine() { return *m_engine; }

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    TStrW GetDialogName() override;
    void FillTagMap(CTagMap& tags) override;
    void CreateControls() override;
    void Apply() override;

protected:
    // Whether the user may change the setting; a seam for the tests.
    virtual bool IsAdministrator();
    // Tests hand in an engine of their own; the panel owns it.
    void SetEngine(AntiTheftEngine::IAntiTheftEngine* engine) { m_engine.reset(engine); }

private:
    CUI* GetUI();

    CAntiTheftConfigItems m_configItems;
    std::unique_ptr<AntiTheftEngine::IAntiTheftEngine> m_engine;
    // Whether the service ran and could be switched when the page was built.
    bool m_switchable = false;
};

} // namespace AntiTheft
} // namespace Velmorak
