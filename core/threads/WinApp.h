// CWinApp: the application object, as far as the message pumps of the framework need it.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace Zuli {
namespace MFC {

// One per program. Its constructor makes it the application object that GetApp returns, so
// the pumps can offer it every message and run its idle work.
class CWinApp {
public:
    CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // Non-zero when the message was handled and must not be translated or dispatched.
    virtual BOOL PreTranslateMessage(MSG* message) { return FALSE; }
    // Called with 0 and then 1 once the queue is empty; the result is not used.
    virtual BOOL OnIdle(LONG count) { return FALSE; }

    // The application object; null before one is constructed and after it is destroyed.
    static CWinApp* GetApp();
};

} // namespace MFC
} // namespace Zuli
} // namespace Velmorak
