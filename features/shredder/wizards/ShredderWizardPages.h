// The wizards of the shredder, as the feature's wizard entries run them.
#pragma once
#include "features/shredder/feature/ShredderWizards.h"

namespace Velmorak::Shredder {

IShredderWizards& GetShredderWizardPages();

} // namespace Velmorak::Shredder
