// TheftSrv.exe: the anti-theft reporting service's program entry.
#include "theftsrv/Service.h"

int wmain()
{
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    wchar_t name[] = L"Velmorak AntiTheft";
    SERVICE_TABLE_ENTRYW table[] = {{name, &Velmorak::TheftSrv::ServiceMain}, {nullptr, nullptr}};
    StartServiceCtrlDispatcherW(table);
    return 0;
}
