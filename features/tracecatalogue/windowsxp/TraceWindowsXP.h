// The group "WindowsXP": settings of Windows XP that contact outside servers (error reports,
// time synchronisation, the media player's data), negotiated authentication, and the firewall
// log. Two traces change services of the service manager themselves.
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupWindowsXP : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"WindowsXP"); }

protected:
    void CreateTraces() override;
};

// Installed on Windows XP Home and Professional only.
class CTraceWindowsXP : public CTrace {
public:
    BOOL IsInstalled() override;
};

// The outcome of a trace made of several writes and service changes: RESULT_USER_CANCELED once
// cancelled, else RESULT_ADMIN_REQUIRED when any step was refused for lack of rights (the
// executor's RESULT_FILE_ACCESSDENIED, the service manager's access errors), else RESULT_ERROR
// when any step failed, else 0.
class CTraceStepResults {
public:
    void Add(int result);
    [[nodiscard]] int Get() const;

private:
    bool m_canceled = false;
    bool m_denied = false;
    bool m_failed = false;
};

class CTraceWindowsXPSendErrorProtocols : public CTraceWindowsXP {
public:
    TStrW GetName() override { return TStrW(L"SendErrorProtocols"); }
    [[nodiscard]] int Erase() override;

    // One progress step each; under simulation nothing is touched and 0 returned (the start
    // below is simulated by its caller). 0, RESULT_ADMIN_REQUIRED when the service manager
    // refused for lack of rights, RESULT_ERROR or RESULT_TIME_OUT otherwise.
    [[nodiscard]] int SetServiceStartType(const wchar_t* serviceName, DWORD startType);
    [[nodiscard]] int StopNamedService(const wchar_t* serviceName);
    // Stops an open service and waits for it to leave the pending states.
    [[nodiscard]] static int StopService(SC_HANDLE service, int tries);
};

class CTraceWindowsXPTimeSync : public CTraceWindowsXPSendErrorProtocols {
public:
    TStrW GetName() override { return TStrW(L"TimeSync"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsXPAuthentification : public CTraceWindowsXP {
public:
    TStrW GetName() override { return TStrW(L"Authentification"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsXPWMPSendData : public CTraceWindowsXP {
public:
    TStrW GetName() override { return TStrW(L"WMPSendData"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsXPFirewallLogs : public CTraceWindowsXP {
public:
    TStrW GetName() override { return TStrW(L"FirewallLogs"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
