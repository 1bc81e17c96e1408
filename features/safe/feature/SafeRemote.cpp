// Remote calls of the safes' methods over the product station.
#include "features/safe/feature/SafeRemote.h"
#include "core/ipc/IPCMessage.h"
#include "core/ipc/RPC.h"

namespace Velmorak {
namespace Safe {

namespace {

// A call nobody answers leaves the out values as they were, and the tray acts on them alone.
template <class T>
T AskOut(CRPC* station, const wchar_t* method)
{
    T value = 0;
    CIPCMessage call(method, station);
    call.AddOut(value);
    (void)call.Send();   // see the comment above: the out value stays as it was
    return value;
}

void CallPlain(CRPC* station, const wchar_t* method)
{
    CIPCMessage call(method, station);
    (void)call.Send();   // see AskOut
}

} // namespace

unsigned long CSafeRemote::GetDriveState()
{
    return AskOut<unsigned long>(m_station, L"Safe.GetDriveState");
}

int CSafeRemote::CanCreateNewDrive()
{
    return AskOut<int>(m_station, L"Safe.CanCreateNewDrive");
}

int CSafeRemote::CanCloseAllDrives()
{
    return AskOut<int>(m_station, L"Safe.CanCloseAllDrives");
}

unsigned long CSafeRemote::GetDriveCount()
{
    return AskOut<unsigned long>(m_station, L"Safe.GetDriveCount");
}

TStrW CSafeRemote::GetDriveName(unsigned long index)
{
    wchar_t buffer[512] = {};
    CIPCMessage call(L"Safe.GetDriveName", m_station);
    call.AddIn(index);
    call.AddTextBuffer(buffer, sizeof(buffer));
    (void)call.Send();   // see AskOut
    buffer[511] = 0;
    return TStrW(buffer);
}

unsigned long CSafeRemote::GetSpecificDriveState(unsigned long index)
{
    unsigned long state = 0;
    CIPCMessage call(L"Safe.GetSpecificDriveState", m_station);
    call.AddIn(index);
    call.AddOut(state);
    (void)call.Send();   // see AskOut
    return state;
}

void CSafeRemote::OpenCloseDrive(unsigned long index)
{
    CIPCMessage call(L"Safe.OpenCloseDrive", m_station);
    call.AddIn(index);
    (void)call.Send();   // see AskOut
}

void CSafeRemote::CreateNewDrive()
{
    CallPlain(m_station, L"Safe.CreateNewDrive");
}

void CSafeRemote::CloseAllDrives()
{
    CallPlain(m_station, L"Safe.CloseAllDrives");
}

} // namespace Safe
} // namespace Velmorak
