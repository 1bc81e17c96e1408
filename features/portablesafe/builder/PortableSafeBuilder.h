// RunPortableSafeBuilder: one builder wizard, at most one per machine at a time.
#pragma once

namespace Velmorak {

class CProduct;
class CUI;

namespace LiveEncryptionEngine {
class ILiveEncryptionEngine;
}

namespace PortableSafe {

// The machine-wide flag of a running builder: a four-byte page-file mapping, 1 while a builder
// runs.
extern const wchar_t BUILDER_ACTIVE_MAPPING[];   // "WUX_Active"

// Runs the wizard when no other builder runs (else tells so); also refuses, with an error,
// when the flag cannot be made, since two builders could then share one working folder.
void RunPortableSafeBuilder(CProduct* product, LiveEncryptionEngine::ILiveEncryptionEngine* engine, CUI* ui);

} // namespace PortableSafe
} // namespace Velmorak
