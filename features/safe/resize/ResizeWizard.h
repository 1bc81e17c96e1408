// The resize wizard as a secure drive's resize runs it (the drive's seam of SafeResize.h).
#pragma once
#include "features/safe/drive/SafeResize.h"

namespace Velmorak {
namespace Safe {

class CSafeResizeWizard : public ISafeResizeWizard {
public:
    [[nodiscard]] int RunResize(CUI* ui, ISecureDrive* drive, const CSafeSetupRequest& request) override;
};

// Puts the process's one resize wizard in place; again and again changes nothing.
void InstallSafeResizeWizard();

} // namespace Safe
} // namespace Velmorak
