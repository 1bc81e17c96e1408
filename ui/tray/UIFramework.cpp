#include "ui/tray/UIFramework.h"

namespace Velmorak::Zuli {

HWND CUIFramework::Create()
{
    return CWnd::Create(nullptr, nullptr, L"UIFramework", WS_POPUP);
}

} // namespace Velmorak::Zuli
