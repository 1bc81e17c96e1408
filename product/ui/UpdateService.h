// What CUI::RunProductUpdate needs from the product update (features/): that folder sits above
// this one, so the program installs the implementation at start-up, as it installs the
// diagnostics, and CUI forwards to it.
#pragma once

namespace Velmorak {

class CUI;

class IUpdateService {
public:
    // The update run for the UI service: interactive from the tray menu, silent at start-up.
    // 0 when the wizard finished (an installation ran), else RESULT_USER_CANCELED.
    [[nodiscard]] virtual int RunProductUpdate(CUI& ui, int interactive) = 0;

protected:
    ~IUpdateService() {}
};

// The installed implementation; null until a module installs one, and then
// CUI::RunProductUpdate answers RESULT_NOT_IMPLEMENTED and does nothing.
IUpdateService* GetUpdateService();
// null takes it away again. The caller keeps it alive while it is set.
void SetUpdateService(IUpdateService* service);

} // namespace Velmorak
