// CFeatureSafe: the feature "Safe". It owns the live-encryption engine object and, once the
// engine is ready, the safe service with the user's safes; it runs the safe window in its own
// process (visible, or hidden to serve the tray), builds the tray menu of the resident instance
// from the remote methods that window serves, and offers to import a predecessor's safes.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/safe/drive/SafeResources.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/engine/LiveEncryptionEngine.h"
#include "product/feature/FeatureImpl.h"

namespace Velmorak {

namespace Safe {
class ISafe;
}

class CFeatureSafe : public TFeature<CFeatureSafe>, public Safe::CSecureDriveEventHandler {
public:
    // Tray commands: the feature's window, a new safe, closing all, and one per listed safe.
    enum : int {
        TRAY_OPEN = 100,
        TRAY_NEW = 101,
        TRAY_CLOSE_ALL = 102,
        TRAY_FIRST_SAFE = 103,
        TRAY_LAST_SAFE = 118,
        TRAY_LISTED_SAFES = 4,
    };
    // The code that answers a request while the engine is not ready.
    static constexpr int RESULT_ENGINE_NOT_READY = 3;

    CFeatureSafe();
    ~CFeatureSafe() override;

    TStrW GetID() override { return TStrW(L"Safe"); }
    // The engine's library as the build places it beside the program, for the setup description.
    [[nodiscard]] int GetMergeModules(TArray<TStrW>& modules) override;
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // 1 when the engine is not ready (nothing added).
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    [[nodiscard]] int OnQuit() override;
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    // "hidden" (exactly so) runs the window hidden; any other entry does nothing.
    [[nodiscard]] int RunEntry(const wchar_t* entry) override;
    [[nodiscard]] int GetEntries(TArray<TStrW>& entries) override;
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    // A new icon for the caller: opened when one of the first four safes is open.
    HICON GetTrayIcon() override;
    // Open safes keep the resident instance, whose tray reaches them.
    [[nodiscard]] int StayResident() override { return 1; }
    [[nodiscard]] int GetFeatureNumber() override { return 4; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // The pictures, and in the resident instance the hidden safe window that serves the tray.
    [[nodiscard]] int OnInit() override;

    // The safe service, made once the engine is ready; null while it is not.
    Safe::ISafe* GetSafe();
    [[nodiscard]] int ShowSafeUI(int startHidden);
    // The predecessor's "Safe" key ('/' form), empty when there is none; safes is the number
    // of its safes.
    TStrW FindPredecessorSafes(int* safes);
    // Moves the predecessor's tree into the product's and then deletes the predecessor's
    // "Enum", but only when everything was moved. 80 without a predecessor.
    [[nodiscard]] int ImportPredecessorConfig();
    Safe::CSafeResources& GetResources() { return m_resources; }
    LiveEncryptionEngine::CLiveEncryptionEngine& GetEngineObject() { return m_engine; }

    void OnDriveOpened(Safe::ISecureDrive* drive) override;
    void OnDriveClosed(Safe::ISecureDrive* drive) override;

protected:
    // Whether the engine can be used, after its own messages; a test replaces it.
    [[nodiscard]] virtual int CheckEngine();

private:
    void LoadResources();
    void BroadcastState();

    LiveEncryptionEngine::CLiveEncryptionEngine m_engine;
    CBitmapResource m_logo;
    Safe::ISafe* m_safe = nullptr;
    Safe::CSafeResources m_resources;
    CBitmapResource m_bitmaps[Safe::SAFE_BITMAP_COUNT];
    int m_engineChecked = 0;
    int m_resourcesLoaded = 0;
};

} // namespace Velmorak
