// CConfigPanelShredMode: the configuration dialog's page on which the user picks the overwrite
// scheme of the shredder: three radio buttons (ids 10 to 12, the id minus 10 is the scheme),
// locked when a policy fixes the scheme. The dialog calls CreatePanelControls when it builds the
// page, HasPanelError and ApplyPanel when the user confirms with OK.
#pragma once
#include "core/registry/Config.h"
#include "ui/form/ControlHandler.h"
#include <cstdint>
#include <memory>

namespace Velmorak {

class IForm;

// What a form reports to the page that built controls into it.
class CPanelEvents {
public:
    virtual ~CPanelEvents() = default;
    virtual void OnControlEvent(int id, WORD code) {}
    virtual void OnControlEventEx(int id, int code, NMHDR* record) {}
};

class CConfigPanelShredMode : public CControlHandlerImpl<CConfigPanelShredMode, CPanelEvents> {
public:
    enum : int { BUTTON_FIRST_SCHEME = 10, SCHEME_COUNT = 3 };

    CConfigPanelShredMode() : m_config(new CConfig()) {}

    // The page reads and writes through its own copy of the product's configuration, taken
    // before the dialog gets the page.
    void TakeConfiguration(const CConfig& product) { m_config.reset(new CConfig(product)); }
    CConfig& GetConfig() { return *m_config; }

    TStrW GetPanelTitle();
    // New icons for the caller.
    HICON GetPanelIcon();
    HICON GetPanelSmallIcon();
    // Builds the controls into the form from the effective settings; the form is kept for the
    // clicks and the apply until the next build.
    [[nodiscard]] int CreatePanelControls(IForm* form);
    [[nodiscard]] int HasPanelError() { return 0; }
    // Writes the shown scheme to the user's own settings, also when a policy locked the
    // buttons: the policy's scheme is then copied there.
    [[nodiscard]] int ApplyPanel();

    uint8_t GetSelectedScheme() const { return m_selected; }

private:
    void OnSchemeClicked();

    std::unique_ptr<CConfig> m_config;
    IForm* m_form = nullptr;
    uint8_t m_selected = 0;
};

} // namespace Velmorak
