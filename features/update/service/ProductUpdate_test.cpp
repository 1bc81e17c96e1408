// The update run through the UI service: one run at a time, rights, settings, the schedule and
// the silent check against the local web server.
#include "features/update/service/ProductUpdate.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/system/MemoryMapping.h"
#include "core/text/DebugTrace.h"
#include "features/update/check/UpdateInformation.h"
#include "features/update/testing/UpdateTestSite.h"
#include "product/ui/UI.h"
#include <gtest/gtest.h>
#include <ctime>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The run with its seams played by the test: rights, connection, and a wizard that records
// where it started and answers as told.
class CTestProductUpdate : public CProductUpdate {
public:
    bool IsAdministrator() override { return m_admin; }
    bool IsConnected() override { return true; }
    int RunWizard(CUI&, CUpdateInformation& info, int startPage) override
    {
        m_wizardStarts.push_back(startPage);
        m_offered = info.GetProductVersion().GetBuffer() ? info.GetProductVersion().GetBuffer() : L"";
        return m_wizardResult;
    }
    bool m_admin = true;
    int m_wizardResult = RESULT_USER_CANCELED;
    std::vector<int> m_wizardStarts;
    std::wstring m_offered;
};

class CErrorRecordingUI : public CUI {
public:
    void ErrorDlg(const wchar_t* message, int code) override { m_errors.push_back(message ? message : L""); }
    std::vector<std::wstring> m_errors;
};

class ProductUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = m_site.Why();
        if (!why.empty())
            GTEST_SKIP() << why;
        (void)m_ui.SetProduct(m_site.Product()); // the answer is the interface version; a mismatch was reported
        SetUpdateService(&m_service);
    }
    void TearDown() override { SetUpdateService(nullptr); }

    void SetSetting(const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_site.Key().Sub(L"Update"), name, value), RESULT_SUCCESS);
    }
    bool NextCheck(DWORD& value)
    {
        return RegistryReadDWORD(HKEY_CURRENT_USER, m_site.Key().Sub(L"Update"), L"NextCheck", value) ==
               RESULT_SUCCESS;
    }
    static DWORD Today()
    {
        const DWORD now = DWORD(time(nullptr));
        return now - now % 86400;
    }
    size_t Requests() const
    {
        const std::string log = m_site.Server().Requests();
        size_t lines = 0;
        for (char c : log)
            lines += c == '\n';
        return lines;
    }

    CUpdateTestSite m_site;
    CErrorRecordingUI m_ui;
    CTestProductUpdate m_service;
};

const char kSameVersion[] = "[UpdateInfo]\r\nResult=0\r\nProductID=Tavrix\r\nProductVersion=8.1.9\r\n";
const char kNewer[] = "[UpdateInfo]\r\nResult=0\r\nProductID=Tavrix\r\nProductVersion=8.2.0\r\n";
const char kNoResult[] = "[UpdateInfo]\r\nProductID=Tavrix\r\nProductVersion=8.2.0\r\n";

} // namespace

// Refusals happen before anything is fetched and leave the schedule.
TEST_F(ProductUpdateTest, RefusedRunsFetchNothing)
{
    ASSERT_TRUE(m_site.Serve(kNewer));
    SetSetting(L"AlwaysCheck", 1);
    {
        // another run holds the flag of the logon
        CMemoryMapping other;
        ASSERT_EQ(other.Create(L"Velmorak_UpdateWizard_Running", 4), 0);
        *static_cast<volatile LONG*>(other.Data()) = 1;
        EXPECT_EQ(m_ui.RunProductUpdate(1), RESULT_USER_CANCELED);
        ASSERT_EQ(m_ui.m_errors.size(), 1u);
        EXPECT_EQ(m_ui.m_errors[0], std::wstring(LoadStringTableText(L"IDS_PRODUCTUPDATE_DUPLICATEUPDATE")));
        EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_USER_CANCELED);
        EXPECT_EQ(m_ui.m_errors.size(), 1u);
        *static_cast<volatile LONG*>(other.Data()) = 0;
    }
    m_service.m_admin = false;
    EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_USER_CANCELED);
    EXPECT_EQ(m_ui.m_errors.size(), 1u);
    EXPECT_EQ(m_ui.RunProductUpdate(1), RESULT_USER_CANCELED);
    ASSERT_EQ(m_ui.m_errors.size(), 2u);
    EXPECT_EQ(m_ui.m_errors[1], std::wstring(LoadStringTableText(L"IDS_DLG_UPDATE_NOADMIN")));
    m_service.m_admin = true;
    SetSetting(L"Disable", 1);
    EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_USER_CANCELED);
    SetSetting(L"Disable", 0);
    SetSetting(L"NextCheck", Today() + 86400);
    EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_USER_CANCELED);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(m_service.m_wizardStarts.empty());
    DWORD next = 0;
    ASSERT_TRUE(NextCheck(next));
    EXPECT_EQ(next, Today() + 86400);
}

TEST_F(ProductUpdateTest, SilentCheckMovesTheSchedule)
{
    SetSetting(L"AlwaysCheck", 1);
    DWORD next = 0;
    // NextCheck missing: the first start checks; a file without Result leaves NextCheck missing
    ASSERT_TRUE(m_site.Serve(kNoResult));
    EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_USER_CANCELED);
    EXPECT_EQ(Requests(), 2u);   // the file and its signature
    EXPECT_FALSE(NextCheck(next));
    // the installed version is current: ten days from today's midnight, no wizard
    ASSERT_TRUE(m_site.Serve(kSameVersion));
    EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_USER_CANCELED);
    ASSERT_TRUE(NextCheck(next));
    EXPECT_EQ(next, Today() + 864000);
    EXPECT_TRUE(m_service.m_wizardStarts.empty());
    // due again today (NextCheck equal to today checks) and an update is there: the wizard starts
    // at the offered update; finished, the next check is in ten days
    SetSetting(L"NextCheck", Today());
    ASSERT_TRUE(m_site.Serve(kNewer));
    m_service.m_wizardResult = RESULT_SUCCESS;
    EXPECT_EQ(m_ui.RunProductUpdate(0), RESULT_SUCCESS);
    EXPECT_EQ(m_service.m_wizardStarts, std::vector<int>{UPDATE_WIZARD_FROM_AVAILABLE});
    EXPECT_EQ(m_service.m_offered, L"8.2.0");
    ASSERT_TRUE(NextCheck(next));
    EXPECT_EQ(next, Today() + 864000);
}

// The user's run checks nothing itself: the wizard starts at its first page whatever the
// settings say, and a wizard that was cancelled brings the next check to tomorrow.
TEST_F(ProductUpdateTest, InteractiveRunShowsTheWholeWizard)
{
    SetSetting(L"AlwaysCheck", 1);
    SetSetting(L"Disable", 1);
    SetSetting(L"NextCheck", Today() + 864000 * 3);
    ASSERT_TRUE(m_site.Serve(kNewer));
    EXPECT_EQ(m_ui.RunProductUpdate(1), RESULT_USER_CANCELED);
    EXPECT_EQ(m_service.m_wizardStarts, std::vector<int>{UPDATE_WIZARD_FROM_WELCOME});
    EXPECT_EQ(Requests(), 0u);
    DWORD next = 0;
    ASSERT_TRUE(NextCheck(next));
    EXPECT_EQ(next, Today() + 86400);
    // the run released the flag: the next one is not refused
    EXPECT_EQ(m_ui.RunProductUpdate(1), RESULT_USER_CANCELED);
    EXPECT_EQ(m_service.m_wizardStarts.size(), 2u);
    EXPECT_TRUE(m_ui.m_errors.empty());
}

namespace {

std::wstring s_trace;
void CollectTrace(const wchar_t* line)
{
    s_trace += line;
}

} // namespace

// The silent check of a build without update key: nothing fetched, no wizard, the schedule as
// it was, and the trace names the result (914) rather than passing for "no update".
TEST(ProductUpdateKey, SilentCheckWithoutKeyIsLogged)
{
    CUpdateTestSite site("8", "1", "9", "Tavrix", false);
    if (!site.Why().empty())
        GTEST_SKIP() << site.Why();
    ASSERT_TRUE(site.Serve(kNewer));
    CErrorRecordingUI ui;
    (void)ui.SetProduct(site.Product()); // the answer is the interface version; a mismatch was reported
    CTestProductUpdate service;
    SetUpdateService(&service);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, site.Key().Sub(L"Update"), L"AlwaysCheck", 1), RESULT_SUCCESS);
    s_trace.clear();
    const DebugTraceSink old = SetDebugTraceSink(&CollectTrace);
    EXPECT_EQ(ui.RunProductUpdate(0), RESULT_USER_CANCELED);
    (void)SetDebugTraceSink(old);
    SetUpdateService(nullptr);
    EXPECT_NE(s_trace.find(L"Update check: 914, this build has no update key"), std::wstring::npos)
        << std::string(s_trace.begin(), s_trace.end());
    EXPECT_EQ(site.Server().Requests(), "");
    EXPECT_TRUE(service.m_wizardStarts.empty());
    EXPECT_TRUE(ui.m_errors.empty());
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, site.Key().Sub(L"Update"), L"NextCheck"));
}
