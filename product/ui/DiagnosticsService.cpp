// The UI service's diagnostics, forwarded to the implementation the module installed.
#include "product/ui/DiagnosticsService.h"
#include "core/base/Result.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

IDiagnosticsService* g_diagnosticsService = nullptr;

} // namespace

IDiagnosticsService* GetDiagnosticsService()
{
    return g_diagnosticsService;
}

void SetDiagnosticsService(IDiagnosticsService* service)
{
    g_diagnosticsService = service;
}

int CUI::ShowDiagnostics()
{
    IDiagnosticsService* service = GetDiagnosticsService();
    return service ? service->ShowDiagnostics(*this) : RESULT_NOT_INSTALLED;
}

} // namespace Velmorak
