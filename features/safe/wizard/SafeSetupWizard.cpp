// The setup wizard run for a creation: context and chain on the stack, the outcome read back.
#include "features/safe/wizard/SafeSetupWizard.h"
#include "core/base/Result.h"
#include "features/safe/wizard/SafeSetupPages.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

int CSafeSetupWizard::RunSetup(CUI* ui, const CSafeSetupRequest& request, CSafeSetupOutcome& outcome)
{
    CSafeSetupContext context(request.engine, request.maxSizeMiB, request.files, request.names,
                              request.containerTemplate, request.product);
    context.m_askSafeID = request.askSafeID;
    context.m_reuseExisting = 0;
    context.SetSafeID(request.safeID);
    context.SetPassword(request.password);
    int result;
    if (request.predefined) {
        CSafeSetupTaskChain chain(&context, ui, request.predefined);
        result = ui->RunWizard(&chain, L"");
    } else {
        CSafeSetupTaskChain chain(&context, ui);
        result = ui->RunWizard(&chain, L"");
    }
    if (result != RESULT_SUCCESS) {
        context.OnCanceled(ui);
        return result;
    }
    outcome.safeID = context.GetSafeID();
    outcome.containerPath = context.GetContainerPath();
    outcome.password = context.GetPassword();
    return RESULT_SUCCESS;
}

void InstallSafeSetupWizard()
{
    static CSafeSetupWizard wizard;
    SetSafeSetupWizard(&wizard);
}

} // namespace Safe
} // namespace Velmorak
