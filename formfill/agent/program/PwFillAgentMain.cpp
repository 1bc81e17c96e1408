// PwFillAgent.exe: the form-fill agent that the password manager starts while form filling is
// on. A background program without a window of its own besides its station.
#include "formfill/agent/AgentMain.h"
#include <objbase.h>
#include <ole2.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    // the browsers' objects and events need an apartment with a message loop: this thread's
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    const int code = Velmorak::FormFill::RunFillAgent();
    OleUninitialize();
    return code;
}
