// The resize wizard run for a safe: context and chain on the stack.
#include "features/safe/resize/ResizeWizard.h"
#include "features/safe/resize/ResizePages.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

int CSafeResizeWizard::RunResize(CUI* ui, ISecureDrive* drive, const CSafeSetupRequest& request)
{
    CSafeResizeContext context(request.engine, request.maxSizeMiB, request.files, request.names,
                               request.containerTemplate, request.product, drive);
    CSafeResizeTaskChain chain(&context, ui);
    const int result = ui->RunWizard(&chain, L"");
    // however the wizard ended, the safe it opened does not stay open
    (void)context.CloseOldSafeIfOpened(ui);
    return result;
}

void InstallSafeResizeWizard()
{
    static CSafeResizeWizard wizard;
    SetSafeResizeWizard(&wizard);
}

} // namespace Safe
} // namespace Velmorak
