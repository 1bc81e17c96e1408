// Installing and removing the engine's driver under Wine's service manager, and the questions
// around the installation.
#include "features/safe/install/EngineInstall.h"
#include "features/safe/testing/SafeEngineTest.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;

class EngineInstall : public CEngineTest {};

TEST_F(EngineInstall, Placeholder) {}

} // namespace
} // namespace Velmorak
