// CFeaturePortableSafe: the feature "PortableSafe", the builder of portable safes. It owns the
// live-encryption engine the builder creates and mounts safes with, checks at start that the
// engine is usable, runs the builder wizard as its main user interface in a process of its own,
// and points a second start of the feature at the open wizard.
#pragma once
#include "core/ipc/IPCStationEvents.h"
#include "core/resources/BitmapResource.h"
#include "features/safe/engine/LiveEncryptionEngine.h"
#include "product/feature/FeatureImpl.h"

namespace Velmorak {

class CFeaturePortableSafe : public TFeature<CFeaturePortableSafe> {
public:
    enum : int { TRAY_OPEN = 100 };

    CFeaturePortableSafe();
    ~CFeaturePortableSafe() override;

    TStrW GetID() override { return TStrW(L"PortableSafe"); }
    // The engine's library as the build places it beside the program, for the setup description.
    [[nodiscard]] int GetMergeModules(TArray<TStrW>& modules) override;
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The builder; 0 whatever it ended with.
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 5; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // The engine check: 0 at once while installing or without a run; else 0 when the engine is
    // usable, RESULT_EXPECTED_ERROR after the user was told.
    [[nodiscard]] int OnInit() override;

    LiveEncryptionEngine::CLiveEncryptionEngine& GetEngineObject() { return m_engine; }

private:
    // Answers a second start's window query with the open builder wizard.
    class CWindowAnswer : public CIPCStationEventHandler {
    public:
        [[nodiscard]] int OnQueryDialogWindow(IIPCStation*, HWND, uint32_t* window) override;
    };

    LiveEncryptionEngine::CLiveEncryptionEngine m_engine;
    CBitmapResource m_logo;
    CWindowAnswer m_windowAnswer;
    int m_answering = 0;
};

} // namespace Velmorak
