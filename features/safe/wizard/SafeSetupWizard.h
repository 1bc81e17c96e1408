// The setup wizard as a secure drive's creation runs it (the drive's seam of SafeSetup.h).
#pragma once
#include "features/safe/drive/SafeSetup.h"

namespace Velmorak {
namespace Safe {

class CSafeSetupWizard : public ISafeSetupWizard {
public:
    [[nodiscard]] int RunSetup(CUI* ui, const CSafeSetupRequest& request, CSafeSetupOutcome& outcome) override;
};

// Puts the process's one setup wizard in place; again and again changes nothing.
void InstallSafeSetupWizard();

} // namespace Safe
} // namespace Velmorak
