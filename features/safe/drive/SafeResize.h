// What a secure drive's resize asks of the resize wizard, which sits above the drive in a library
// of its own: the collection installs the wizard when it is built, and ISecureDrive::Resize
// reaches it through this seam.
#pragma once
#include "features/safe/drive/SafeSetup.h"

namespace Velmorak {
namespace Safe {

class ISecureDrive;

class ISafeResizeWizard {
public:
    // Runs the wizard on a closed safe whose container exists. The request carries the engine,
    // the product, the limits, the reserved lists and the container template; the drive is the
    // safe. 0 finished, 40 cancelled, otherwise the wizard's result.
    [[nodiscard]] virtual int RunResize(CUI* ui, ISecureDrive* drive, const CSafeSetupRequest& request) = 0;

protected:
    ~ISafeResizeWizard() {}
};

// The installed wizard; null until one is installed, and then a resize answers
// RESULT_NOT_INSTALLED.
ISafeResizeWizard* GetSafeResizeWizard();
// null takes it away again. The caller keeps it alive while it is set.
void SetSafeResizeWizard(ISafeResizeWizard* wizard);

} // namespace Safe
} // namespace Velmorak
