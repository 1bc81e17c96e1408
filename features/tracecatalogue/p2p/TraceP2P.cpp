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
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseFile(folder + L"log.txt")); // the executor reports a missing log
    return steps.Result();
}

TStrW CTraceWarezP2P::GetApplicationPath()
{
    const TStrW folder = GetUninstallFolder(L"warez", L"Uninstall Warez");
    return IsAbsoluteDrivePath(folder) ? folder + L"warez.exe" : TStrW();
}

int CTraceWarezP2PLog::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseFile(folder + L"Data/Except Log.dat"));
    return steps.Result();
}

int CTraceWarezP2PTemp::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseFolder(folder + L"temp", 0));
    return steps.Result();
}

int CTraceWarezP2PSearchHistory::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Warez/Search.History"));
    return steps.Result();
}

int CTraceWarezP2PHistory::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetProgramFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseMatching(*this, folder + L"Data/", L"Share*.dat", 0));
    return steps.Result();
}

TStrW CTraceWinMX::GetApplicationPath()
{
    return FindExePath(L"winmx.exe", L"WinMX", L"CTraceWinMX");
}

} // namespace Velmorak
