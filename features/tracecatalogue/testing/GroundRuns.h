// The three ways the catalogue's erase tests run a trace: through the logging executor (the
// dry-run lines as the main dialog's list shows them), for real, and counted.
#pragma once
#include "features/tracedestructor/erase/WalkTracesThread.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "ui/testing/TestForm.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace Velmorak::GroundRuns {

inline std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

// A shell folder in '/' form with its final '/', or empty.
inline std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, TRUE))
        return std::wstring();
    return Text(MakeSlashDirectoryPath(path));
}

inline std::vector<std::wstring> DryRun(ITrace* trace)
{
    TestWindows::CPlainForm form;
    RECT r = {0, 0, 300, 200};
    EXPECT_NE(nullptr, form.Create(nullptr, &r, L"dry run", WS_POPUP));
    form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    form.AddListControl(264, FORM_LIST_REPORT_PLAIN);
    CTraceServantDebugTrace logging;
    logging.SetForm(&form);
    logging.SetListId(264);
    (void)trace->EraseTrace(&logging); // the lines are what counts
    std::vector<std::wstring> lines;
    HWND list = form.GetControlWindow(264);
    for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i)
        lines.push_back(ListItemText(list, i, 0));
    DestroyWindow(form.GetHandle());
    return lines;
}

// The real executor on the erase run's walk thread, as the product erases: that thread, not
// the test's, is where the traces reach COM and the rest of the system.
class CWalkRun : public CTestTraceDestructor {
public:
    CWalkRun() : CTestTraceDestructor(L"Software/GroundRuns/") {}
    [[nodiscard]] int EraseTraces(ITraceServant* servant, const TArray<ITrace*, ITrace*>& traces) override
    {
        (void)servant->BeginTrace(traces[0]); // always 0
        const int result = traces[0]->EraseTrace(servant);
        (void)servant->EndTrace(traces[0], result); // no handler cancels in a test
        return result;
    }
};

class CWalkRunThread : public CWalkTracesThread {
public:
    explicit CWalkRunThread(ITraceDestructor* owner) : CWalkTracesThread(owner) {}
    ~CWalkRunThread() override { CloseHandle(m_done); }
    HANDLE m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int m_result = -1;

protected:
    void OnResult(int result) override
    {
        m_result = result;
        SetEvent(m_done);
    }
};

// The trace on the walk thread against the executor given, as the product erases.
inline int WalkRun(ITrace* trace, CTraceServant& servant)
{
    CWalkRun owner;
    CWalkRunThread walk(&owner);
    TArray<ITrace*, ITrace*> traces;
    (void)traces.Add(trace); // the index is not needed
    if (!walk.StartWalk(&servant, traces))
        return -1;
    // the test's thread keeps its windows served while the walk runs, as the dialog's does
    while (MsgWaitForMultipleObjects(1, &walk.m_done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    walk.StopWalk(); // the walk has returned: only joins the thread
    servant.RemoveHandler(&walk);
    return walk.m_result;
}

inline int RealRun(ITrace* trace)
{
    CTraceServant servant;
    return WalkRun(trace, servant);
}

// The real executor with the developer switch "SimulateErase" on, read below developerKey
// (a key of HKEY_CURRENT_USER in '/' form that the test may write).
inline int SimulatedRun(ITrace* trace, const wchar_t* developerKey)
{
    CDeveloperConfig developer(developerKey);
    developer.WriteDWORD(HKEY_CURRENT_USER, L"", L"Debug", 1);
    developer.WriteDWORD(HKEY_CURRENT_USER, L"", L"SimulateErase", 1);
    CTraceServant servant(developer);
    EXPECT_EQ(servant.IsSimulation(), 1);
    return WalkRun(trace, servant);
}

// Dry-run lines as the logging executor writes them.
inline std::wstring FileLine(const std::wstring& path)
{
    return L"EraseFile(\"" + path + L"\")";
}
inline std::wstring FolderLine(const std::wstring& path, int keepFolders)
{
    return L"EraseFolder(\"" + path + L"\"," + std::to_wstring(keepFolders) + L")";
}
inline std::wstring KeyLine(const std::wstring& key)
{
    return L"EraseRegistryKey(\"" + key + L"\")";
}
inline std::wstring ValueLine(const std::wstring& key, const std::wstring& name)
{
    return L"EraseRegistryValue(\"" + key + L"\",\"" + name + L"\")";
}
inline std::wstring IniLine(const std::wstring& path, const wchar_t* section, const std::wstring& key)
{
    return L"SetIniStringValue(\"" + path + L"\",\"" + section + L"\",\"" + key + L"\",\"\")";
}

// A list in sorted order, for lines and changes that come in the order a folder lists them.
inline std::vector<std::wstring> Sorted(std::vector<std::wstring> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

inline int CountSteps(ITrace* trace)
{
    CTraceServantEraseInfo counter;
    (void)trace->EraseTrace(&counter); // counting: nothing happens, every call is a step
    return counter.GetStepCount();
}

// One group as the catalogue creates it, on a test configuration.
template <class GROUP>
struct TGroupFixture {
    explicit TGroupFixture(const wchar_t* product) : owner(product)
    {
        groups.SetOwner(&owner);
        groups.AddGroup(new GROUP);
    }
    CTrace* Find(const wchar_t* id)
    {
        for (ITraceGroup* group : groups.GetGroups())
            for (ITrace* trace : *group->GetTraces())
                if (trace->GetId() == id)
                    return static_cast<CTrace*>(trace);
        return nullptr;
    }
    CTestTraceDestructor owner;
    CAllTraceApplicationGroups groups;
};

} // namespace Velmorak::GroundRuns
