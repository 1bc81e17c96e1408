// The wizards the feature starts, and the process's current shredder.
#include "features/shredder/feature/ShredderWizards.h"
#include "core/base/Result.h"
#include "features/shredder/feature/Shredder.h"

namespace Velmorak::Shredder {

namespace {

// Until the wizards are there: no chain, and every run answers that it is not implemented.
class CNoWizards : public IShredderWizards {
public:
    CTaskChain* CreateShredFileTaskChain(IShredder&, int) override { return nullptr; }
    CTaskChain* CreateShredFreespaceTaskChain(IShredder&) override { return nullptr; }
    CTaskChain* CreateShredderTaskChain(IShredder&, int) override { return nullptr; }
    int RunShredderWizard(IShredder&, CUI&, int) override { return RESULT_NOT_IMPLEMENTED; }
    int RunFreeSpaceWizard(IShredder&, CUI&) override { return RESULT_NOT_IMPLEMENTED; }
    int RunShredFilesProgress(IShredder&, CUI&) override { return RESULT_NOT_IMPLEMENTED; }
};

CNoWizards s_none;
IShredderWizards* s_wizards = &s_none;
IShredder* s_current = nullptr;

} // namespace

IShredderWizards& GetShredderWizards()
{
    return *s_wizards;
}

IShredderWizards* SetShredderWizards(IShredderWizards* wizards)
{
    IShredderWizards* previous = s_wizards == &s_none ? nullptr : s_wizards;
    s_wizards = wizards ? wizards : &s_none;
    return previous;
}

IShredder* GetCurrentShredder()
{
    return s_current;
}

void SetCurrentShredder(IShredder* shredder)
{
    s_current = shredder;
}

} // namespace Velmorak::Shredder
