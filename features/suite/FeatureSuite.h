// CFeatureSuite: the feature "Suite", the start window that lists every program of the suite,
// and its tray entry. It runs in a process of its own and keeps the resident agent running.
#pragma once
#include "product/feature/FeatureImpl.h"

namespace Velmorak {

class CFeatureSuite : public TFeature<CFeatureSuite> {
public:
    TStrW GetID() override { return TStrW(L"Suite"); }
    // The product's name of the kind.
    TStrW GetName(int kind) override;
    // Runs the start window modally; 0 however it was closed.
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    // The product's icons (the product keeps them).
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    // A new 16 x 16 product icon for the caller.
    HICON GetTrayIcon() override;
    HICON LoadFeatureIcon(bool large) override;
    [[nodiscard]] int StayResident() override { return 1; }
    [[nodiscard]] int GetFeatureNumber() override { return 11; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;

    // The tray entry's command parameter.
    static constexpr int TRAY_COMMAND_OPEN = 100;
};

} // namespace Velmorak
