// The UI service's product update, forwarded to the implementation the module installed.
#include "product/ui/UpdateService.h"
#include "core/base/Result.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

IUpdateService* g_updateService = nullptr;

} // namespace

IUpdateService* GetUpdateService()
{
    return g_updateService;
}

void SetUpdateService(IUpdateService* service)
{
    g_updateService = service;
}

int CUI::RunProductUpdate(int mode)
{
    IUpdateService* service = GetUpdateService();
    return service ? service->RunProductUpdate(*this, mode) : RESULT_NOT_IMPLEMENTED;
}

} // namespace Velmorak
