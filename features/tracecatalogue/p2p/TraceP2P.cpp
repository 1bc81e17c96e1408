// The traces of the groups "OverNet", "WarezP2P" and "WinMX".
#include "features/tracecatalogue/p2p/TraceP2P.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"

namespace Velmorak {

void CTraceGroupOverNet::CreateTraces()
{
    AddTrace(new CTraceOverNetLog);
}

void CTraceGroupWarezP2P::CreateTraces()
{
    AddTrace(new CTraceWarezP2PLog);
    AddTrace(new CTraceWarezP2PTemp);
    AddTrace(new CTraceWarezP2PSearchHistory);
    AddTrace(new CTraceWarezP2PHistory);
}

void CTraceGroupWinMX::CreateTraces()
{
    AddTrace(new CTraceWinMXLog);
}

TStrW CTraceOverNet::GetApplicationPath()
{
    return FindExePath(L"overnet.exe", L"overnet", L"CTraceOverNet");
}

int CTraceOverNetLog::Erase()
{
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        (void)EraseFile(folder + L"log.txt"); // the executor reports a missing log
    return 0;
}

TStrW CTraceWarezP2P::GetApplicationPath()
{
    const TStrW folder = GetUninstallFolder(L"warez", L"Uninstall Warez");
    return IsAbsoluteDrivePath(folder) ? folder + L"warez.exe" : TStrW();
}

int CTraceWarezP2PLog::Erase()
{
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        (void)EraseFile(folder + L"Data/Except Log.dat");
    return 0;
}

int CTraceWarezP2PTemp::Erase()
{
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        (void)EraseFolder(folder + L"temp", 0);
    return 0;
}

int CTraceWarezP2PSearchHistory::Erase()
{
    (void)EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Warez/Search.History");
    return 0;
}

int CTraceWarezP2PHistory::Erase()
{
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        (void)EraseMatchingEntries(folder + L"Data/", L"Share*.dat", 0);
    return 0;
}

TStrW CTraceWinMX::GetApplicationPath()
{
    return FindExePath(L"winmx.exe", L"WinMX", L"CTraceWinMX");
}

} // namespace Velmorak
