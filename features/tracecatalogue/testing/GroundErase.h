// One trace of an application group run as the erase tests check it: through the logging and
// the counting executor first (nothing may change), then for real, with what changed between
// two snapshots of the places the test watches.
#pragma once
#include "core/base/Result.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "tests/ground/Ground.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Velmorak::GroundRuns {

struct CErased {
    std::vector<std::wstring> lines; // of the dry run
    int result = -1;                 // of the real run
    std::vector<std::wstring> changed; // sorted
};

inline std::vector<std::wstring> Sorted(std::vector<std::wstring> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// A single file into a snapshot, as Ground::AddFolder records one.
inline void AddFile(Ground::CSnapshot& snapshot, const std::wstring& path)
{
    if (Ground::Exists(path))
        snapshot[path] = "F0" + Ground::ReadFile(path);
}

// An executor that refuses every erase (and changes nothing): shows which traces answer their
// executor calls' result and which answer 0.
struct CRefusingServant : CTraceServantEraseInfo {
    int EraseFile(const wchar_t*) override { return RESULT_FILE_ACCESSDENIED; }
    int EraseFolder(const wchar_t*, int32_t) override { return RESULT_DIRECTORY_ACCESSDENIED; }
    int EraseRegistryKey(const wchar_t*) override { return RESULT_ACCESSDENIED; }
    int EraseRegistryValue(const wchar_t*, const wchar_t*) override { return RESULT_ACCESSDENIED; }
};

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

inline CErased DryThenReal(ITrace* trace, const std::function<Ground::CSnapshot()>& take)
{
    CErased erased;
    const Ground::CSnapshot before = take();
    erased.lines = DryRun(trace);
    (void)CountSteps(trace);
    EXPECT_EQ(Ground::Differences(before, take()), std::vector<std::wstring>()) << "dry runs change nothing";
    erased.result = RealRun(trace);
    erased.changed = Sorted(Ground::Differences(before, take()));
    return erased;
}

} // namespace Velmorak::GroundRuns
