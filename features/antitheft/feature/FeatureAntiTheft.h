// CFeatureAntiTheft: the feature "AntiTheft", the front end of the reporting service TheftSrv. It
// puts the service in place at installation and removes it at uninstallation, makes sure it
// runs when the feature starts, warns once per start when the tracking service has declared this
// version out of date, and offers its configuration page and a tray entry.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/feature/ConfigPanelAntiTheft.h"
#include "product/feature/FeatureImpl.h"
#include <memory>

namespace Velmorak {

class CFeatureAntiTheft : public TFeature<CFeatureAntiTheft> {
public:
    // The tray entry's command parameter.
    static constexpr int TRAY_COMMAND_OPEN = 0;

    CFeatureAntiTheft();

    TStrW GetID() override { return TStrW(L"AntiTheft"); }
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    // The service installed from the program folder, started and told where to report, then
    // switched on: 0 or the preparation's code. A missing service program is shown as an error
    // that names where it was looked for.
    [[nodiscard]] int OnInstall() override;
    // The service's program (TheftSrv.exe), installed into the program folder.
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The service stopped and removed: 0, also when it is gone already.
    [[nodiscard]] int OnUninstall() override;
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 14; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // The start check: the service made to run, the deprecation warning. Always 0.
    [[nodiscard]] int OnInit() override;

    AntiTheftEngine::IAntiTheftEngine* GetEngine() { return m_engine.get(); }
    AntiTheft::CConfigPanelAntiTheft& GetConfigPanel() { return m_panel; }

protected:
    // Tests hand in an engine of their own; the feature owns it.
    void SetEngine(AntiTheftEngine::IAntiTheftEngine* engine) { m_engine.reset(engine); }

private:
    std::unique_ptr<AntiTheftEngine::IAntiTheftEngine> m_engine;
    AntiTheft::CConfigPanelAntiTheft m_panel;
    CBitmapResource m_logo;
};

} // namespace Velmorak
