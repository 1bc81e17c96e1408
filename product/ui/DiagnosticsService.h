// What CUI::ShowDiagnostics needs from the diagnostics report and its dialog (features/): that
// folder sits above this one, so the program installs the implementation at start-up, as it
// installs the password pages, and CUI forwards to it.
#pragma once

namespace Velmorak {

class CUI;

class IDiagnosticsService {
public:
    // Runs the diagnostics dialog modally for the UI service; the dialog's result.
    [[nodiscard]] virtual int ShowDiagnostics(CUI& ui) = 0;

protected:
    ~IDiagnosticsService() {}
};

// The installed implementation; null until a module installs one, and then
// CUI::ShowDiagnostics answers RESULT_NOT_INSTALLED and shows nothing.
IDiagnosticsService* GetDiagnosticsService();
// null takes it away again. The caller keeps it alive while it is set.
void SetDiagnosticsService(IDiagnosticsService* service);

} // namespace Velmorak
