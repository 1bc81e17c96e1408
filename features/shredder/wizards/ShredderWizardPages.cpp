// The shredder's three chains run through the UI service's wizard.
#include "features/shredder/wizards/ShredderWizardPages.h"
#include "features/shredder/feature/Shredder.h"
#include "features/shredder/wizards/ShredderPages.h"
#include "core/base/Result.h"
#include "product/ui/UI.h"

namespace Velmorak::Shredder {

namespace {

IShredder* s_current = nullptr;

class CShredderWizards : public IShredderWizards {
public:
    CTaskChain* CreateShredFileTaskChain(IShredder&, int withFileSelection) override
    {
        return new CShredFileTaskChain(withFileSelection);
    }
    CTaskChain* CreateShredFreespaceTaskChain(IShredder&) override { return new CShredFreespaceTaskChain(); }
    CTaskChain* CreateShredderTaskChain(IShredder&, int freeSpaceActivated) override
    {
        return new CShredderTaskChain(freeSpaceActivated);
    }
    int RunShredderWizard(IShredder& shredder, CUI& ui, int freeSpaceActivated) override
    {
        int result = 0;
        TArray<TStrW> devices;
        {
            CShredderTaskChain chain(freeSpaceActivated);
            result = ui.RunWizard(&chain, L"");
            // A failed file run closes the wizard as normally as one that succeeded; its finish
            // page has named the failure, and the wipe of the free space was not offered.
            if (chain.m_shredFiles.HasRun() && chain.m_shredFiles.GetResult() != RESULT_SUCCESS)
                return chain.m_shredFiles.GetResult();
            if (result != 0 || !chain.m_filesFinish.GetFreeSpaceOption())
                return result;
            devices = chain.m_filesFinish.GetDeviceList();
        }
        (void)shredder.SetDeviceList(devices); // the lists are kept in memory and always taken
        return RunFreeSpaceWizard(shredder, ui);
    }
    int RunFreeSpaceWizard(IShredder&, CUI& ui) override
    {
        CShredFreespaceTaskChain chain;
        return ui.RunWizard(&chain, L"");
    }
    int RunShredFilesProgress(IShredder&, CUI& ui) override
    {
        CShredFileTaskChain chain(0);
        (void)ui.RunWizard(&chain, L""); // the run's own result is the answer
        return chain.m_shredFiles.GetResult();
    }
};

CShredderWizards s_wizards;

} // namespace

IShredderWizards& GetShredderWizardPages()
{
    return s_wizards;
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
