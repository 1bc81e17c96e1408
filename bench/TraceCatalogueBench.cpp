// The catalogue's erases timed for bench/run-tracecatalogue.sh (in a throw-away prefix only):
//   temp        Windows_TempFiles through the controller's erase (counting pass, then the real
//               executor) over the temp folder the script filled; prints "count_seconds" (the
//               counting pass alone, as the erase run's weighing) and "seconds" (the whole erase)
//   registry N  builds the MRU set (RecentDocs 5,000 values in 200 subkeys, OpenSaveMRU 200 x 26
//               values, UserAssist 10,000 values), erases it through the Explorer traces, builds it
//               again and deletes the same keys with bare RegDeleteTreeW; N rounds, prints
//               "traces_seconds" and "bare_seconds" (sums over the rounds)
#include "bench/BenchTiming.h"
#include "core/registry/RegistryKeyCache.h"
#include "features/tracecatalogue/explorer/TraceExplorer.h"
#include "features/tracecatalogue/windows/TraceWindows.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

const wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";

// Only the groups a run needs, on a configuration of its own.
class CBenchTraceDestructor : public CTraceDestructor {
protected:
    void CreateBuiltInGroups(CAllTraceApplicationGroups& groups) override
    {
        groups.AddGroup(new CTraceGroupWindows);
        groups.AddGroup(new CTraceGroupExplorer);
    }
};

ITrace* Find(CTraceDestructor& controller, const wchar_t* id)
{
    for (ITrace* trace : controller.GetAllTraces())
        if (trace->GetId() == id)
            return trace;
    return nullptr;
}

void PutValues(const std::wstring& key, int count, const wchar_t* prefix)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr))
        return;
    for (int i = 0; i < count; ++i) {
        wchar_t name[32], data[96];
        swprintf(name, 32, L"%ls%d", prefix, i);
        swprintf(data, 96, L"C:\\Documents\\report-%06d.doc", i);
        RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), DWORD((wcslen(data) + 1) * 2));
    }
    RegCloseKey(handle);
}

void BuildMruSet()
{
    const std::wstring explorer(kExplorer);
    for (int k = 0; k < 200; ++k) // 200 x 25 = 5,000 values
        PutValues(explorer + L"RecentDocs\\.ext" + std::to_wstring(k), 25, L"");
    for (int k = 0; k < 200; ++k) // 200 x 26 values
        PutValues(explorer + L"ComDlg32\\OpenSaveMRU\\ext" + std::to_wstring(k), 26, L"v");
    PutValues(explorer + L"UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count", 10000, L"HRZR_");
}

int EraseTemp()
{
    CBenchTraceDestructor controller;
    if (controller.InitGroups(CConfig(L"Software/VelmorakBench")))
        return 1;
    ITrace* trace = Find(controller, L"Windows_TempFiles");
    TArray<ITrace*, ITrace*> traces;
    traces.Add(trace);
    double start = Bench::Now();
    CTraceServantEraseInfo counter;
    (void)trace->EraseTrace(&counter);
    printf("count_seconds %.3f\nsteps %d\n", Bench::Now() - start, counter.GetStepCount());
    CTraceServant servant;
    start = Bench::Now();
    const int result = controller.EraseTraces(&servant, traces);
    printf("seconds %.3f\nresult %d\n", Bench::Now() - start, result);
    return 0;
}

int EraseRegistry(int rounds)
{
    CBenchTraceDestructor controller;
    if (controller.InitGroups(CConfig(L"Software/VelmorakBench")))
        return 1;
    TArray<ITrace*, ITrace*> traces;
    for (const wchar_t* id :
         {L"Explorer_RecentlyUsedDocuments", L"Explorer_OpenSaveMRU", L"Explorer_RecentlyRunAppsStartMenu"})
        traces.Add(Find(controller, id));
    // declared by the headers only from Vista on; the XP build finds it at run time
    using DeleteTree = LONG(WINAPI*)(HKEY, const wchar_t*);
    const auto deleteTree =
        reinterpret_cast<DeleteTree>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDeleteTreeW")));
    if (!deleteTree)
        return 1;
    double ours = 0, bare = 0;
    for (int round = 0; round < rounds; ++round) {
        BuildMruSet();
        CTraceServant servant;
        double start = Bench::Now();
        (void)controller.EraseTraces(&servant, traces); // the recent folder may be missing
        ours += Bench::Now() - start;
        GetRegistryKeyCache().Clear();
        BuildMruSet();
        start = Bench::Now();
        for (const wchar_t* key : {L"RecentDocs", L"ComDlg32\\OpenSaveMRU", L"UserAssist"})
            deleteTree(HKEY_CURRENT_USER, (std::wstring(kExplorer) + key).c_str());
        bare += Bench::Now() - start;
    }
    printf("traces_seconds %.3f\nbare_seconds %.3f\n", ours, bare);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && !wcscmp(argv[1], L"temp"))
        return EraseTemp();
    if (argc >= 2 && !wcscmp(argv[1], L"registry"))
        return EraseRegistry(argc >= 3 ? _wtoi(argv[2]) : 3);
    fprintf(stderr, "usage: tracecatalogue_bench temp | registry [rounds]\n");
    return 2;
}
