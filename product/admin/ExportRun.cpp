// The export run.
#include "product/admin/ExportRun.h"
#include "core/base/Result.h"
#include "product/admin/PolicyExport.h"
#include "product/admin/SetupDescription.h"
#include "product/framework/CommandLine.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

int RunExportCommand(CXMLProduct& product, const TArray<TStrW>& arguments)
{
    // with this mode the writers' queries create the features without initialising them
    product.SetRunMode(RUNMODE_NONE);
    DispatchSwitches(arguments, [&product](const wchar_t* name, const TArray<TStrW>& parameters) {
        return product.ParseCommandLine(name, parameters);
    });
    if (int result = product.CheckChannelLoaded())
        return result;
    // a listed feature without factory is left out of the files, as it is of the program
    (void)product.InstantiateFeatures();
    if (!product.GetExportPath().IsEmpty())
        return WriteSetupDescription(product, product.GetExportPath());
    if (!product.GetPolicyTemplatePath().IsEmpty())
        return WritePolicyTemplateFile(product, product.GetPolicyTemplatePath());
    return RESULT_SUCCESS;
}

} // namespace Velmorak
