// Tests of the trace base: identity, tick state in the registry, the filtered folder listing,
// and the state writes of an erase pass. Nothing here erases: the passes run against the
// counting executor.
#include "features/tracedestructor/model/Trace.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/registry/RegistryKeyCache.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

class TraceTest : public ::testing::Test {
protected:
    TraceTest() : m_owner(m_key.Sub(L"Product")) {}

    // The group "Windows" with the one trace "TempFiles"; the group owns it.
    CTestTrace* MakeWindowsTempFiles(CTestTrace::Work work = nullptr)
    {
        CTestTrace* trace = nullptr;
        m_group = std::make_unique<CTestGroup>(
            L"Windows", std::vector<CTestGroup::Factory>{[&] { return trace = new CTestTrace(L"TempFiles", TRUE, work); }});
        m_group->Init(&m_owner);
        return trace;
    }
    TStrW StateKey() const { return m_key.Sub(L"Product/TraceDestructor/Traces/Windows_TempFiles"); }
    bool Checked(DWORD* value)
    {
        return RegistryReadDWORD(HKEY_CURRENT_USER, StateKey(), L"Checked", *value) == RESULT_SUCCESS;
    }

    CTestRegistryKey m_key;
    CTestTraceDestructor m_owner;
    std::unique_ptr<CTestGroup> m_group;
};

std::vector<std::wstring> Relative(const TArray<TStrW>& list, const TStrW& root)
{
    std::vector<std::wstring> names;
    for (const TStrW& entry : list)
        names.push_back(std::wstring(entry.GetBuffer()).substr(size_t(root.GetLength())));
    return names;
}

} // namespace

TEST_F(TraceTest, IdTextsAndStateKeyFollowTheGroupName)
{
    CTestTrace* trace = MakeWindowsTempFiles();
    EXPECT_STREQ(trace->GetId().GetBuffer(), L"Windows_TempFiles");
    // Without a string table the text of a key is the key itself.
    EXPECT_STREQ(trace->GetDisplayName().GetBuffer(), L"IDS_TRACE_NAME_WINDOWS_TEMPFILES");
    EXPECT_FALSE(trace->HasDetails());
    EXPECT_STREQ(trace->GetStateKeyPath().GetBuffer(), StateKey().GetBuffer());
    int major = 7, minor = 8;
    EXPECT_TRUE(trace->GetVersion(&major, &minor));
    EXPECT_EQ(major * 10 + minor, 78);
}

TEST_F(TraceTest, TickingWritesAtOnceAndOnlyOnChange)
{
    CTestTrace* trace = MakeWindowsTempFiles();
    DWORD value = 9;
    // Loading an absent state writes nothing.
    EXPECT_FALSE(trace->IsChecked());
    EXPECT_FALSE(Checked(&value));
    trace->SetChecked(TRUE);
    ASSERT_TRUE(Checked(&value));
    EXPECT_EQ(value, 1u);
    // Ticking again writes nothing: a value removed behind the trace's back stays removed.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, ToRegistryKeyPath(StateKey())), ERROR_SUCCESS);
    GetRegistryKeyCache().RemoveKey(StateKey());
    trace->SetChecked(TRUE);
    EXPECT_FALSE(Checked(&value));
    trace->SetChecked(FALSE);
    ASSERT_TRUE(Checked(&value));
    EXPECT_EQ(value, 0u);
}

TEST_F(TraceTest, ErasePassesWriteOnlyAChangedState)
{
    // Every pass (counting, logging, real) saves the state first; a pass over an unchanged
    // trace must leave the registry alone, or a dry run would change it.
    int runs = 0;
    CTestTrace* trace = MakeWindowsTempFiles([&](CTestTrace& self) {
        ++runs;
        self.Step(0);
        return 5;
    });
    CTraceServantEraseInfo counter;
    EXPECT_EQ(trace->EraseTrace(&counter), 5);
    EXPECT_EQ(runs, 1);
    DWORD value = 0;
    EXPECT_FALSE(Checked(&value));
    // A state that differs from the stored one is written, whatever the erase answers.
    trace->SetChecked(TRUE);
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, ToRegistryKeyPath(StateKey())), ERROR_SUCCESS);
    GetRegistryKeyCache().RemoveKey(StateKey());
    EXPECT_EQ(trace->EraseTrace(&counter), 5);
    ASSERT_TRUE(Checked(&value));
    EXPECT_EQ(value, 1u);
}

TEST_F(TraceTest, CountingExecutorCountsWorkOnly)
{
    CTestTrace* trace = MakeWindowsTempFiles([](CTestTrace& self) {
        self.Step(0);
        self.Step(0);
        int simulated = self.IsSimulation();
        delete self.OpenFile(L"C:/x", 0);
        (void)self.Log(L"line", 0, 0);
        return self.EraseFile(L"C:/nothing/here") + simulated * 100;
    });
    CTraceServantEraseInfo counter;
    EXPECT_EQ(trace->EraseTrace(&counter), 100);
    EXPECT_EQ(counter.GetStepCount(), 3);
    EXPECT_EQ(counter.IsCanceled(), 0);
}

TEST_F(TraceTest, CollectMatchingEntries)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.log", "a", 1));
    ASSERT_TRUE(folder.MakeFolder(L"s"));
    ASSERT_TRUE(folder.WriteFile(L"s/b.log", "b", 1));
    CTestTrace* trace = MakeWindowsTempFiles();
    const struct { const wchar_t* mask; int recurse; std::vector<std::wstring> expected; } rows[] = {
        {L"*.log", 1, {L"a.log", L"s/b.log"}},
        {L"*.*", 1, {L"a.log", L"s/", L"s/b.log"}},
        {L"*.*", 0, {L"a.log", L"s/"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        TArray<TStrW> list;
        EXPECT_EQ(trace->CollectMatchingEntries(folder.Path(), row.mask, row.recurse, list), int(row.expected.size()));
        std::vector<std::wstring> names = Relative(list, folder.Path());
        // a folder stands before what was found in it; the order of siblings is the file system's
        auto s = std::find(names.begin(), names.end(), L"s/");
        auto b = std::find(names.begin(), names.end(), L"s/b.log");
        if (s != names.end() && b != names.end()) {
            EXPECT_LT(s - names.begin(), b - names.begin());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, row.expected);
    }
    // A file, a missing folder, an empty or relative folder add nothing.
    TArray<TStrW> list;
    list.Add(TStrW(L"kept"));
    for (const TStrW& path : {folder / L"a.log", folder / L"missing/", TStrW(L""), TStrW(L"s/")})
        EXPECT_EQ(trace->CollectMatchingEntries(path, L"*.*", 1, list), 1);
}

namespace {

// Counts like the weighing executor; answers each file erase with the code its name is given
// (0 otherwise) and records the names asked for.
struct CAnsweringServant : CTraceServantEraseInfo {
    std::map<std::wstring, int> answers;
    std::vector<std::wstring> asked;
    [[nodiscard]] int EraseFile(const wchar_t* path) override
    {
        const std::wstring name = std::wstring(path).substr(std::wstring(path).find_last_of(L'/') + 1);
        asked.push_back(name);
        const auto found = answers.find(name);
        return found == answers.end() ? 0 : found->second;
    }
};

} // namespace

TEST_F(TraceTest, FilteredEraseAnswersTheFirstFailedStep)
{
    CTestFolder folder;
    for (const wchar_t* name : {L"a.log", L"b.log", L"c.log"})
        ASSERT_TRUE(folder.WriteFile(name, "x", 1));
    const struct {
        const char* name;
        std::map<std::wstring, int> answers;
        int expected;
    } rows[] = {
        {"every entry erased", {}, RESULT_SUCCESS},
        {"a failed entry", {{L"b.log", RESULT_FILE_WRITE_ERROR}}, RESULT_FILE_WRITE_ERROR},
        {"nothing there is no failure", {{L"a.log", RESULT_FILE_NOTFOUND}}, RESULT_SUCCESS},
        {"a step that needs a restart shows as such", {{L"c.log", RESULT_NEED_REBOOT}}, RESULT_NEED_REBOOT},
        {"a cancel wins over a failure",
         {{L"a.log", RESULT_FILE_WRITE_ERROR}, {L"b.log", RESULT_USER_CANCELED}, {L"c.log", RESULT_USER_CANCELED}},
         RESULT_USER_CANCELED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // the trace's own way (a folder in any form, '//' collapsed) and the walk below it
        for (int filtered : {1, 0}) {
            CAnsweringServant servant;
            servant.answers = row.answers;
            CTestTrace* trace = MakeWindowsTempFiles([&](CTestTrace& self) {
                const TStrW path = folder.Path();
                return filtered ? self.EraseFolderFiltered(path + L"/", L"*.log")
                                : self.EraseMatchingEntries(path, L"*.log", 1);
            });
            EXPECT_EQ(trace->EraseTrace(&servant), row.expected);
            // every entry is tried, until the first cancel
            const size_t cancels = row.expected == RESULT_USER_CANCELED ? 1 : 0;
            EXPECT_EQ(servant.asked.size(), cancels ? servant.asked.size() : 3u);
            if (cancels) {
                EXPECT_EQ(row.answers.at(servant.asked.back()), RESULT_USER_CANCELED);
            }
        }
    }
}

TEST_F(TraceTest, RegistryStringsAndCacheEntries)
{
    CTestTrace* trace = MakeWindowsTempFiles();
    // Long values (paths, URLs) are read whole, not taken for missing.
    std::wstring text(200, L'p');
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"App"), L"Path", text.c_str()), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(trace->ReadRegistryString(TStrW(L"HKEY_CURRENT_USER/") + m_key.Sub(L"App"), L"Path")), text);
    EXPECT_TRUE(trace->ReadRegistryString(m_key.Sub(L"App"), L"Path").IsEmpty()); // no root word
    EXPECT_TRUE(trace->ReadRegistryString(TStrW(L"HKCU/") + m_key.Sub(L"App"), L"Missing").IsEmpty());

    class CFailingCache : public CTraceServantEraseInfo {
    public:
        int EraseUrlCacheEntry(const wchar_t*) override { return 1; }
    } failing;
    CTraceServantEraseInfo succeeding;
    (void)trace->EraseTrace(&succeeding);
    EXPECT_TRUE(trace->EraseCacheEntry(L"http://x/"));
    (void)trace->EraseTrace(&failing);
    EXPECT_FALSE(trace->EraseCacheEntry(L"http://x/"));
    // An empty application path is no program: installed only through IsInstalledOther.
    EXPECT_TRUE(trace->IsInstalledCached());
    EXPECT_TRUE(trace->GetApplicationFolder().IsEmpty());
}
