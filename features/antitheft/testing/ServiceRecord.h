// Test support: the anti-theft service as the service manager records it, read with handles that
// close on every path, also when an assertion ends the test before the end of its block.
#pragma once
#include "core/system/ServiceHandle.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include <windows.h>
#include <string>
#include <vector>

namespace Velmorak {
namespace AntiTheftTesting {

struct CServiceRecord {
    bool read = false;  // false when the service or its record could not be read
    DWORD type = 0;
    DWORD start = 0;
    std::wstring program;  // the command line the manager starts
    std::wstring displayName;
    std::wstring account;
};

inline CServiceRecord ReadServiceRecord()
{
    CServiceRecord record;
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return record;
    CServiceHandle service(OpenServiceW(manager.Get(), AntiTheftEngine::kServiceName, SERVICE_QUERY_CONFIG));
    if (!service)
        return record;
    DWORD needed = 0;
    (void)QueryServiceConfigW(service.Get(), nullptr, 0, &needed);  // asks for the size only
    std::vector<BYTE> buffer(needed ? needed : sizeof(QUERY_SERVICE_CONFIGW));
    if (!QueryServiceConfigW(service.Get(), reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()),
                             DWORD(buffer.size()), &needed))
        return record;
    const QUERY_SERVICE_CONFIGW& config = *reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(buffer.data());
    record.read = true;
    record.type = config.dwServiceType;
    record.start = config.dwStartType;
    record.program = config.lpBinaryPathName ? config.lpBinaryPathName : L"";
    record.displayName = config.lpDisplayName ? config.lpDisplayName : L"";
    record.account = config.lpServiceStartName ? config.lpServiceStartName : L"";
    return record;
}

} // namespace AntiTheftTesting
} // namespace Velmorak
