// The process-wide pointer to the application object.
#include "core/threads/WinApp.h"

namespace Velmorak {
namespace Zuli {
namespace MFC {

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* CWinApp::GetApp()
{
    return g_app;
}

} // namespace MFC
} // namespace Zuli
} // namespace Velmorak
