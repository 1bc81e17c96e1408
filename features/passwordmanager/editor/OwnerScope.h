// COwnerScope: the dialogs of a UI service belong to another window for a while, so that the
// window is disabled under them; the previous owner comes back at the end of the scope.
#pragma once
#include "product/ui/UI.h"

namespace Velmorak {
namespace PasswordManager {

class COwnerScope {
public:
    COwnerScope(CUI& ui, HWND owner) : m_ui(ui), m_previous(ui.GetContext().m_owner) { ui.GetContext().m_owner = owner; }
    ~COwnerScope() { m_ui.GetContext().m_owner = m_previous; }
    COwnerScope(const COwnerScope&) = delete;
    COwnerScope& operator=(const COwnerScope&) = delete;

private:
    CUI& m_ui;
    HWND m_previous;
};

} // namespace PasswordManager
} // namespace Velmorak
