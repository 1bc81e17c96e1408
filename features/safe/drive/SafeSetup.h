// What a secure drive's creation asks of the setup wizard, which sits above the drive in its
// own library: the collection installs the wizard when it is built, and CSecureDrive::Create and
// CreatePredefined reach it through this seam.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include <cstdint>

namespace Velmorak {

class CProduct;
class CUI;

namespace LiveEncryptionEngine {
class ILiveEncryptionEngine;
}

namespace Safe {

// The administrator's safe as the policies describe it, read once by the collection: the drive
// library cannot read the policy items itself.
struct CPredefinedSafe {
    TStrW name;
    uint32_t sizeMiB = 0;
    // The container ('/' form); empty: the proposal of the setup wizard.
    TStrW path;
    // "Device" and "ExecuteOnOpen" to write after the creation; empty ones are left unwritten.
    TStrW device;
    TStrW executeOnOpen;
};

// What the wizard starts from. The lists are the caller's and outlive the run.
struct CSafeSetupRequest {
    LiveEncryptionEngine::ILiveEncryptionEngine* engine = nullptr;
    CProduct* product = nullptr;
    uint32_t maxSizeMiB = 0;
    TArray<TStrW>* files = nullptr;
    TArray<TStrW>* names = nullptr;
    TStrW containerTemplate;
    int askSafeID = 1;
    TStrW safeID;
    CPassword password;
    // null: the full wizard; else the short one of the administrator's safe.
    const CPredefinedSafe* predefined = nullptr;
};

// What a finished wizard leaves: the name, the container ('/' form) and the password.
struct CSafeSetupOutcome {
    TStrW safeID;
    TStrW containerPath;
    CPassword password;
};

class ISafeSetupWizard {
public:
    // 0 and the outcome once the wizard finished; otherwise its result (40 cancelled or
    // aborted), after the container this run made was removed and the user told.
    [[nodiscard]] virtual int RunSetup(CUI* ui, const CSafeSetupRequest& request, CSafeSetupOutcome& outcome) = 0;

protected:
    ~ISafeSetupWizard() {}
};

// The installed wizard; null until one is installed, and then a creation answers
// RESULT_NOT_INSTALLED.
ISafeSetupWizard* GetSafeSetupWizard();
// null takes it away again. The caller keeps it alive while it is set.
void SetSafeSetupWizard(ISafeSetupWizard* wizard);

} // namespace Safe
} // namespace Velmorak
