// The builder's start: the machine-wide flag, the run's context and chain, the wizard.
#include "features/portablesafe/builder/PortableSafeBuilder.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "features/portablesafe/builder/BuilderTaskChain.h"
#include "product/framework/SingleInstance.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace PortableSafe {

const wchar_t BUILDER_ACTIVE_MAPPING[] = L"WUX_Active";

void RunPortableSafeBuilder(CProduct* product, LiveEncryptionEngine::ILiveEncryptionEngine* engine, CUI* ui)
{
    if (!ui)
        return;
    // Claimed in one step between processes (reading, then writing let two starts both see 0)
    // and given back when the run ends, so that the next start works even while a process that
    // was turned away still holds the mapping open.
    CSingleInstance active(BUILDER_ACTIVE_MAPPING);
    if (!active.IsOpen()) {
        ui->ErrorDlg(LoadStringTableText(L"IDS_WUX_ERR_BUILD_GUARD"), 0);
        return;
    }
    if (!active.TryClaim()) {
        active.Close();   // not held while the message waits for the user
        (void)ui->ShowInformation(LoadStringTableText(L"IDS_WUX_MSG_BUILD_ALREADY_RUNNING"), L"", 0);   // a notice
        return;
    }
    {
        CPortableSafeBuildContext context(product, engine);
        CPortableSafeBuilderTaskChain chain(&context, ui);
        const int result = ui->RunWizard(&chain, L"");
        SetBuilderWindow(nullptr);
        if (result != RESULT_SUCCESS)
            context.Cleanup(ui);
    }
    active.Release();
    active.Close();
}

} // namespace PortableSafe
} // namespace Velmorak
