// One trace of an application group run as the erase tests check it: through the logging and
// the counting executor first (nothing may change), then for real, with what changed between
// two snapshots of the places the test watches.
#pragma once
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "tests/ground/Ground.h"
#include <functional>
#include <string>
#include <vector>

namespace Velmorak::GroundRuns {

struct CErased {
    std::vector<std::wstring> lines; // of the dry run
    int result = -1;                 // of the real run
    std::vector<std::wstring> changed; // sorted
};

// A single file into a snapshot, as Ground::AddFolder records one.
inline void AddFile(Ground::CSnapshot& snapshot, const std::wstring& path)
{
    if (Ground::Exists(path))
        snapshot[path] = "F0" + Ground::ReadFile(path);
}

// An executor that refuses every erase (and changes nothing): shows which traces answer their
// executor calls' result and which answer 0.
struct CRefusingServant : CTraceServantEraseInfo {
    [[nodiscard]] int EraseFile(const wchar_t*) override { return RESULT_FILE_ACCESSDENIED; }
    [[nodiscard]] int EraseFolder(const wchar_t*, int32_t) override { return RESULT_DIRECTORY_ACCESSDENIED; }
    [[nodiscard]] int EraseRegistryKey(const wchar_t*) override { return RESULT_ACCESSDENIED; }
    [[nodiscard]] int EraseRegistryValue(const wchar_t*, const wchar_t*) override { return RESULT_ACCESSDENIED; }
};

// A file as a running program may hold it: open, shared for reading only, so the executor can
// read it but every write, replace or delete it tries is refused.
class CHeldFile {
public:
    explicit CHeldFile(const std::wstring& path)
        : m_file(CreateFileW(MakeBackslashPath(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    bool IsHeld() const { return bool(m_file); }

private:
    CKernelHandle m_file;
};

// currentFolder: the runs take place with it as the current folder, where a relative path
// would land; the current folder is "C:\\" again afterwards.
inline CErased DryThenReal(ITrace* trace, const std::function<Ground::CSnapshot()>& take,
                           const wchar_t* currentFolder = nullptr)
{
    CErased erased;
    const Ground::CSnapshot before = take();
    if (currentFolder) {
        EXPECT_TRUE(SetCurrentDirectoryW(currentFolder));
    }
    erased.lines = DryRun(trace);
    (void)CountSteps(trace); // the weight is not asked here
    EXPECT_EQ(Ground::Differences(before, take()), std::vector<std::wstring>()) << "dry runs change nothing";
    erased.result = RealRun(trace);
    if (currentFolder) {
        EXPECT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    }
    erased.changed = Sorted(Ground::Differences(before, take()));
    return erased;
}

// One trace of a group's table: the lines of its dry run and what its real run changes.
struct CEraseRow {
    const wchar_t* id;
    std::vector<std::wstring> lines;
    std::vector<std::wstring> changed;
};

// Every row's trace installed, its dry-run lines as the row says (in any order with
// anyLineOrder, for entries that come in the order a folder lists them), its real run 0 with
// the changes of the row.
template <class FIXTURE>
void CheckEraseRows(FIXTURE& group, const std::vector<CEraseRow>& rows,
                    const std::function<Ground::CSnapshot()>& take, bool anyLineOrder = false)
{
    for (const CEraseRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.id)));
        ITrace* trace = group.Find(row.id);
        ASSERT_NE(trace, nullptr);
        EXPECT_TRUE(trace->IsInstalled());
        CErased run = DryThenReal(trace, take);
        EXPECT_EQ(anyLineOrder ? Sorted(run.lines) : run.lines, anyLineOrder ? Sorted(row.lines) : row.lines);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.changed, Sorted(row.changed));
    }
}

} // namespace Velmorak::GroundRuns
