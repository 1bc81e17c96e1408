// CFeatureAntiSpyware: the feature "AntiSpyware", which offers the separately installed
// anti-spyware program: its names, picture and icons, a tray entry while the program is
// installed, and a main operation that starts it. It has no window of its own.
#pragma once
#include "core/resources/BitmapResource.h"
#include "product/feature/FeatureImpl.h"
#include <memory>

namespace Velmorak {

class CFeatureAntiSpyware : public TFeature<CFeatureAntiSpyware> {
public:
    TStrW GetID() override { return TStrW(L"AntiSpyware"); }
    TStrW GetName(int kind) override;
    // Starts the program through a copy of the feature's UI service; 0 also when it could not.
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    const CBitmapResource* GetLogoBitmap() override;
    // New icons for the caller on every call.
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 15; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;

    // The tray entry's command parameter.
    static constexpr int TRAY_COMMAND_OPEN = 0;

private:
    CBitmapResource m_logo;
};

} // namespace Velmorak
