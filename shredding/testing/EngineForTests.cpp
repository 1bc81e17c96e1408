// Installs the secure-deletion engine before any test runs, as a module's start-up does.
#include "shredding/EngineShredder.h"

namespace {

struct CInstall {
    CInstall() { Velmorak::InstallShredEngine(); }
} g_install;

} // namespace
