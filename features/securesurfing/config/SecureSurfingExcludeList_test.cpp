// The exclude list's change from a page: which way the list goes, and that a failing step of
// the agent's client leaves the list as it was and is reported, never taken for a change.
#include "features/securesurfing/config/SecureSurfingExcludeList.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The agent's client over a list in memory; each step can be made to fail.
class CListAccess : public IExcludeListAccess {
public:
    int Lock() override
    {
        locked = lockResult == RESULT_SUCCESS;
        return Step("lock", lockResult);
    }
    int Unlock() override
    {
        locked = false;
        return Step("unlock", unlockResult);
    }
    int GetExcludeList(TArray<TStrW>& sites) override
    {
        sites.RemoveAll();
        for (const auto& site : list)
            sites.Add(TStrW(site.c_str()));
        return Step("get", getResult);
    }
    int SetExcludeList(const TArray<TStrW>& sites) override
    {
        const int result = Step("set", setResult);
        if (result == RESULT_SUCCESS) {
            list.clear();
            for (int i = 0; i < sites.GetCount(); ++i)
                list.push_back(sites[i].GetBuffer());
        }
        setResult = RESULT_SUCCESS; // the undo goes through
        return result;
    }
    int UpdateConfig() override { return Step("update", updateResult); }

    std::vector<std::wstring> list;
    std::vector<std::string> steps;
    bool locked = false;
    int lockResult = RESULT_SUCCESS, unlockResult = RESULT_SUCCESS, getResult = RESULT_SUCCESS,
        setResult = RESULT_SUCCESS, updateResult = RESULT_SUCCESS;

private:
    int Step(const char* name, int result)
    {
        steps.push_back(name);
        return result;
    }
};

} // namespace

// Added when missing, removed (every copy) when present; under the lock, saved for the agent.
TEST(SurfExcludeList, AddsAndRemovesTheSiteUnderTheLock)
{
    CListAccess access;
    access.list = {L"other.example"};
    ExcludeChange change = EXCLUDE_REMOVED;
    TStrW site;
    ASSERT_EQ(ToggleExcludedSite(access, L"http://user:secret@www.example.com/a/b?c", change, site), RESULT_SUCCESS);
    EXPECT_EQ(change, EXCLUDE_ADDED);
    EXPECT_STREQ(site, L"www.example.com");
    EXPECT_EQ(access.list, (std::vector<std::wstring>{L"other.example", L"www.example.com"}));
    EXPECT_EQ(access.steps, (std::vector<std::string>{"lock", "get", "set", "update", "unlock"}));
    EXPECT_FALSE(access.locked);

    access.list.push_back(L"www.example.com");
    access.steps.clear();
    ASSERT_EQ(ToggleExcludedSite(access, L"https://www.example.com/", change, site), RESULT_SUCCESS);
    EXPECT_EQ(change, EXCLUDE_REMOVED);
    EXPECT_EQ(access.list, (std::vector<std::wstring>{L"other.example"}));
}

// Local pages and empty addresses are refused before anything is locked.
TEST(SurfExcludeList, LocalPagesAreRefused)
{
    for (const wchar_t* address : {L"", L"file:///C:/page.html"}) {
        CListAccess access;
        ExcludeChange change = EXCLUDE_ADDED;
        TStrW site;
        EXPECT_EQ(ToggleExcludedSite(access, address, change, site), RESULT_PARAMETER_INVALID);
        EXPECT_TRUE(access.steps.empty());
    }
    EXPECT_FALSE(IsExcludableAddress(nullptr));
    EXPECT_TRUE(IsExcludableAddress(L"http://a.example/"));
}

// A failing step: its code comes back, the list is as it was, and a lock taken is released.
TEST(SurfExcludeList, AFailingStepChangesNothingAndIsReported)
{
    struct Row {
        const char* what;
        int CListAccess::*failing;
        int code;
        bool unlocks;
    };
    const Row rows[] = {
        {"no lock (no agent)", &CListAccess::lockResult, RESULT_NOT_INSTALLED, false},
        {"the list unreadable", &CListAccess::getResult, RESULT_ERROR, true},
        {"the list unwritable", &CListAccess::setResult, RESULT_FILE_WRITE_ERROR, true},
        {"the agent not told", &CListAccess::updateResult, RESULT_ERROR, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CListAccess access;
        access.list = {L"other.example"};
        access.*row.failing = row.code;
        ExcludeChange change = EXCLUDE_ADDED;
        TStrW site;
        EXPECT_EQ(ToggleExcludedSite(access, L"http://www.example.com/", change, site), row.code);
        EXPECT_EQ(access.list, (std::vector<std::wstring>{L"other.example"}));
        EXPECT_FALSE(access.locked);
        EXPECT_EQ(access.steps.back() == "unlock", row.unlocks);
    }
    // only the release fails: the change is made, and the failure still reported
    CListAccess access;
    access.unlockResult = RESULT_ERROR;
    ExcludeChange change = EXCLUDE_REMOVED;
    TStrW site;
    EXPECT_EQ(ToggleExcludedSite(access, L"http://www.example.com/", change, site), RESULT_ERROR);
    EXPECT_EQ(access.list, (std::vector<std::wstring>{L"www.example.com"}));
}
