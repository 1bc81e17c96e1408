// The wizards the feature starts: the shredder's own unless others were put in place.
#include "features/shredder/feature/ShredderWizards.h"
#include "features/shredder/wizards/ShredderWizardPages.h"

namespace Velmorak::Shredder {

namespace {

IShredderWizards* s_wizards = nullptr;

} // namespace

IShredderWizards& GetShredderWizards()
{
    return s_wizards ? *s_wizards : GetShredderWizardPages();
}

IShredderWizards* SetShredderWizards(IShredderWizards* wizards)
{
    IShredderWizards* previous = s_wizards;
    s_wizards = wizards;
    return previous;
}

} // namespace Velmorak::Shredder
