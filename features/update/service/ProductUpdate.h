// CProductUpdate: the update run behind CUI::RunProductUpdate: one run at a time, the user's
// update settings and schedule, the silent check, and the wizard.
#pragma once
#include "features/update/wizard/UpdateWizard.h"
#include "product/ui/UpdateService.h"
#include <cstdint>

namespace Velmorak {

class CProduct;
class CUpdateInformation;

// Values below the configuration path, key "Update", always of HKEY_CURRENT_USER.
extern const wchar_t kUpdateSettingsKey[];
// A check that found the installed version current, or a finished wizard, waits ten days; a
// wizard that ended otherwise one day.
const uint32_t kUpdateWaitCurrent = 864000;
const uint32_t kUpdateWaitRetry = 86400;

class CProductUpdate : public IUpdateService {
public:
    virtual ~CProductUpdate() = default;

    [[nodiscard]] int RunProductUpdate(CUI& ui, int interactive) override;
    // 0 when the wizard is to be shown (startPage says where), else the silent check's result.
    [[nodiscard]] int Prepare(CProduct* product, int interactive, CUpdateInformation& info, int& startPage);

protected:
    // Seams of the run: the user's rights, the connection, the clock (seconds since 1970, UTC).
    virtual bool IsAdministrator();
    virtual bool IsConnected();
    virtual uint32_t Now();
    // Runs the wizard modally for the UI service; 0 finished, 40 cancelled, 1 otherwise.
    [[nodiscard]] virtual int RunWizard(CUI& ui, CUpdateInformation& info, int startPage);
};

// Installs the product update into the UI service.
void InstallUpdateService();

} // namespace Velmorak
