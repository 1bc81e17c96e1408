// CFeatureTraceDestructor: the feature "TraceDestructor", which erases the traces programs and
// Windows leave behind. It names the feature, writes the two built-in presets for a new user,
// offers the one-click erase (tray item, command-line entry "oneclickerase" and a setup
// shortcut, all switched by a product property) and hands the rest to its controller, which it
// initialises on first use.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/feature/TraceDestructorConfigPage.h"
#include "product/feature/FeatureImpl.h"
#include <memory>

namespace Velmorak {

class CEZMenuItemArray;

class CFeatureTraceDestructor : public TFeature<CFeatureTraceDestructor> {
public:
    // The tray commands.
    enum : int { COMMAND_ONECLICK = 0, COMMAND_OPEN = 1 };

    CFeatureTraceDestructor() = default;
    ~CFeatureTraceDestructor() override;

    TStrW GetID() override { return TStrW(L"TraceDestructor"); }
    // Writes the built-in presets; a failed write is not reported, the product goes on.
    [[nodiscard]] int OnFirstTimeInit() override;
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetStartMenuShortcuts(TArray<CShortcutRecord>& records) override;
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    [[nodiscard]] int RunEntry(const wchar_t* entry) override;
    [[nodiscard]] int GetEntries(TArray<TStrW>& entries) override;
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 3; }
    // The resident agent stays while an automatic erase on browser exit is switched on.
    [[nodiscard]] int StayResident() override;
    // The agent's tick: the browser watch of the controller.
    void OnTimer() override;
    // The settings page of the controller, in the configuration dialog.
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;

    // The controller, initialised with this feature.
    CTraceDestructor& GetController();
    // The product property "TraceDestructor_bIsOneClickDestructionActivated" (default on).
    bool IsOneClickActivated();

protected:
    // Tests put a controller with their own groups here.
    virtual std::unique_ptr<CTraceDestructor> CreateController();

private:
    std::unique_ptr<CTraceDestructor> m_controller;
    std::unique_ptr<CTraceDestructorConfigPage> m_page;
    CBitmapResource m_logo;
};

// The preset of the first-time initialisation by its name key, below the configuration path:
// one REG_DWORD per trace id, the key created even when no value can be written.
void WriteBuiltInPreset(const CConfig& configuration, const wchar_t* nameKey);

} // namespace Velmorak
