// The update run: the running-run mapping, the settings, the schedule and the check.
#include "features/update/service/ProductUpdate.h"
#include "core/base/Result.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/system/CurrentUser.h"
#include "core/system/MemoryMapping.h"
#include "core/text/DebugTrace.h"
#include "features/update/check/InternetConnection.h"
#include "features/update/check/UpdateInformation.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <ctime>

namespace Velmorak {

const wchar_t kUpdateSettingsKey[] = L"Update";

namespace {

const wchar_t kRunningMapping[] = L"Velmorak_UpdateWizard_Running";

// The 32-bit value of the mapping that every update run of the logon shares: 1 while a run is
// active. The run that set it puts it back at its end, so a process that merely looked at it
// meanwhile cannot leave it set.
class CRunningFlag {
public:
    CRunningFlag()
    {
        // without the mapping a run goes on as if no other were active
        (void)m_mapping.Create(kRunningMapping, 4);
    }
    ~CRunningFlag()
    {
        if (m_claimed)
            InterlockedExchange(Value(), 0);
    }
    CRunningFlag(const CRunningFlag&) = delete;
    CRunningFlag& operator=(const CRunningFlag&) = delete;

    // False when another run holds it.
    bool Claim()
    {
        if (!Value())
            return true;
        m_claimed = InterlockedCompareExchange(Value(), 1, 0) == 0;
        return m_claimed;
    }

private:
    volatile LONG* Value() const { return static_cast<volatile LONG*>(m_mapping.Data()); }

    CMemoryMapping m_mapping;
    bool m_claimed = false;
};

TStrW SettingsPath(CProduct* product)
{
    return product->GetConfigurationPath() + L"/" + kUpdateSettingsKey;
}

DWORD ReadSetting(CProduct* product, const wchar_t* name, DWORD defaultValue)
{
    DWORD value = 0;
    return RegistryReadDWORD(HKEY_CURRENT_USER, SettingsPath(product), name, value) == RESULT_SUCCESS ? value
                                                                                                      : defaultValue;
}

void WriteNextCheck(CProduct* product, uint32_t day)
{
    // a schedule that cannot be stored only makes the next start check again
    (void)RegistryWriteDWORD(HKEY_CURRENT_USER, SettingsPath(product), L"NextCheck", day);
}

void ShowRefusal(CUI& ui, int interactive, const wchar_t* textId)
{
    if (interactive)
        ui.ErrorDlg(ui.LoadString(textId), 0);
}

} // namespace

bool CProductUpdate::IsAdministrator()
{
    return IsUserAdmin();
}

bool CProductUpdate::IsConnected()
{
    return IsInternetConnected() != 0;
}

uint32_t CProductUpdate::Now()
{
    return uint32_t(time(nullptr));
}

int CProductUpdate::RunWizard(CUI& ui, CUpdateInformation& info, int startPage)
{
    return RunUpdateWizard(ui, info, startPage);
}

int CProductUpdate::Prepare(CProduct* product, int interactive, CUpdateInformation& info, int& startPage)
{
    startPage = UPDATE_WIZARD_FROM_WELCOME;
    if (interactive || ReadSetting(product, L"AlwaysCheck", 0) == 0)
        return RESULT_SUCCESS;
    if (int result = info.CheckForUpdate(product, nullptr)) {
        // nobody sees the silent check: its trace line is what tells a missing update key
        // (914) or a failed fetch from "no update"
        if (result == RESULT_UPDATE_KEY_MISSING)
            DebugTrace(L"Update check: %i, this build has no update key and cannot check for updates", {result});
        else
            DebugTrace(L"Update check: %i", {result});
        return result;
    }
    startPage = UPDATE_WIZARD_FROM_AVAILABLE;
    return RESULT_SUCCESS;
}

int CProductUpdate::RunProductUpdate(CUI& ui, int interactive)
{
    CProduct* product = ui.GetProductObject();
    if (!product)
        return RESULT_USER_CANCELED;
    CRunningFlag running;
    if (!running.Claim()) {
        ShowRefusal(ui, interactive, L"IDS_PRODUCTUPDATE_DUPLICATEUPDATE");
        return RESULT_USER_CANCELED;
    }
    if (!interactive && GetDeveloperConfig().IsDisableUpdateService())
        return RESULT_USER_CANCELED;
    if (!IsAdministrator()) {
        ShowRefusal(ui, interactive, L"IDS_DLG_UPDATE_NOADMIN");
        return RESULT_USER_CANCELED;
    }
    if (!interactive && ReadSetting(product, L"Disable", 0) != 0)
        return RESULT_USER_CANCELED;
    const uint32_t now = Now();
    const uint32_t today = now - now % 86400;   // the UTC midnight that began the day
    if (!interactive && (today < ReadSetting(product, L"NextCheck", 0) || !IsConnected()))
        return RESULT_USER_CANCELED;

    CUpdateInformation info;
    int startPage = UPDATE_WIZARD_FROM_WELCOME;
    const int prepared = Prepare(product, interactive, info, startPage);
    if (prepared == RESULT_UPDATE_NOT_NECCESSARY)
        WriteNextCheck(product, today + kUpdateWaitCurrent);
    if (prepared != RESULT_SUCCESS)
        return RESULT_USER_CANCELED;
    const int result = RunWizard(ui, info, startPage);
    WriteNextCheck(product, today + (result == RESULT_SUCCESS ? kUpdateWaitCurrent : kUpdateWaitRetry));
    return result;
}

void InstallUpdateService()
{
    static CProductUpdate service;
    SetUpdateService(&service);
}

} // namespace Velmorak
