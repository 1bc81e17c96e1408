// The three ways the catalogue's erase tests run a trace: through the logging executor (the
// dry-run lines as the main dialog's list shows them), for real, and counted.
#pragma once
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "ui/testing/TestForm.h"
#include "core/files/Path.h"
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

inline int RealRun(ITrace* trace)
{
    CTraceServant servant;
    (void)servant.BeginTrace(trace);
    const int result = trace->EraseTrace(&servant);
    (void)servant.EndTrace(trace, result);
    return result;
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
    (void)trace->EraseTrace(&counter);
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
