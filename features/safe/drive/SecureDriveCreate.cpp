// A safe's creation: the setup wizard for the drive, then the values that tie its key to the
// container. Nothing is written while the wizard runs.
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "features/safe/drive/MultidriveSafe.h"
#include "features/safe/drive/SafeResize.h"
#include "features/safe/drive/SafeSetup.h"
#include "features/safe/drive/SecureDrive.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

namespace {

ISafeSetupWizard* s_wizard = nullptr;
ISafeResizeWizard* s_resizeWizard = nullptr;

// The longest name a safe may have.
const int kLongestSafeID = 30;

} // namespace

ISafeSetupWizard* GetSafeSetupWizard()
{
    return s_wizard;
}

void SetSafeSetupWizard(ISafeSetupWizard* wizard)
{
    s_wizard = wizard;
}

ISafeResizeWizard* GetSafeResizeWizard()
{
    return s_resizeWizard;
}

void SetSafeResizeWizard(ISafeResizeWizard* wizard)
{
    s_resizeWizard = wizard;
}

TStrW CSecureDrive::GetDefaultContainerTemplate()
{
    return (m_product ? m_product->GetUserApplicationDataDirectory() : TStrW()) + L"<SAFEID/>.kbn";
}

int CSecureDrive::RunSetup(CUI* ui, TArray<TStrW>* files, TArray<TStrW>* names, int askID,
                           const CPredefinedSafe* predefined, CPassword* password)
{
    ISafeSetupWizard* wizard = GetSafeSetupWizard();
    if (!wizard)
        return RESULT_NOT_INSTALLED;
    CSafeSetupRequest request;
    request.engine = m_engine;
    request.product = m_product;
    request.maxSizeMiB = m_maxSizeMiB;
    request.files = files;
    request.names = names;
    request.containerTemplate = GetDefaultContainerTemplate();
    request.askSafeID = askID;
    if (!askID)
        request.safeID = GetID();   // the safe keeps its name
    request.password = *password;
    request.predefined = predefined;
    CSafeSetupOutcome outcome;
    const int result = wizard->RunSetup(ui, request, outcome);
    if (result != RESULT_SUCCESS)
        return result;
    SetContainerFile(outcome.containerPath);
    (void)SetID(outcome.safeID);   // a name no safe may have was refused before
    m_config.SetFirstOpen(1);
    (void)GetPasswordInfo();       // reads the new or reused container's type into the cache
    *password = outcome.password;
    return RESULT_SUCCESS;
}

int CSecureDrive::Create(CUI* ui, TArray<TStrW>*, TArray<TStrW>* files, int askID, TArray<TStrW>* ids,
                         TStrW* outID, CPassword* password)
{
    if (IsAvailable())
        return RESULT_SUCCESS;
    const int result = RunSetup(ui, files, ids, askID, nullptr, password);
    if (result == RESULT_SUCCESS && outID)
        *outID = GetID();
    return result;
}

int CSecureDrive::CreatePredefined(CUI* ui, const CPredefinedSafe* settings, CPassword* password)
{
    TArray<TStrW> devices, files, names;
    if (m_owner)
        (void)m_owner->GetReservedLists(&devices, &files, &names);   // always 0
    if (IsAvailable())
        return RESULT_SUCCESS;
    for (const TStrW& name : names) {
        if (name.ToLower() == settings->name.ToLower())
            return RESULT_FILE_EXISTS;
    }
    // A name no safe may have would leave a container whose key has no "ID": a safe nobody
    // sees and nobody can remove. Refused before anything exists.
    const int named = settings->name.GetLength() > kLongestSafeID ? RESULT_PARAMETER_TOOLONG
                                                                   : ValidateSafeID(settings->name);
    if (named != RESULT_SUCCESS) {
        ui->ErrorDlg(ui->LoadString(L"IDS_EDK_MSG_CREATESAFE_FAILED_EDK"), named);
        return named;
    }
    const int result = RunSetup(ui, &files, &names, 1, settings, password);
    if (result != RESULT_SUCCESS)
        return result;
    if (!settings->device.IsEmpty())
        m_config.SetDevice(settings->device);
    if (!settings->executeOnOpen.IsEmpty())
        m_config.SetExecuteOnOpen(MakeSlashPath(settings->executeOnOpen));
    return RESULT_SUCCESS;
}

} // namespace Safe
} // namespace Velmorak
