// Tests of the trace destructor feature with a product that answers the one-click property and
// records the entries it starts, and a controller whose groups and dialogs are scripted: names,
// help topics, the built-in presets, the tray, the setup shortcut and the one-click entry.
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/testing/TestTraceDestructorProduct.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::wstring Text(const wchar_t* key)
{
    return LoadStringTableText(key).GetBuffer();
}

class FeatureTraceDestructor : public ::testing::Test {
protected:
    FeatureTraceDestructor()
    {
        m_feature.SetProduct(&m_product);
    }
    // One installed trace "A" of the group "Windows", ticked or not.
    static void OneTrace(CAllTraceApplicationGroups& groups)
    {
        groups.AddGroup(new CTestGroup(L"Windows", {[] { return new CTestTrace(L"A", TRUE); }}));
    }

    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CConfig m_config{m_key.Sub(L"Settings/")};
    CTraceTestProduct m_product{m_config};
    CTestFeatureTraceDestructor m_feature{&FeatureTraceDestructor::OneTrace};
};

} // namespace

TEST_F(FeatureTraceDestructor, NamesByKindAndNumber)
{
    const struct {
        int kind;
        const wchar_t* key;
    } rows[] = {
        {0, L"IDS_TRACEDESTRUCTOR_NAME_TINY"}, {1, L"IDS_TRACEDESTRUCTOR_NAME_SHORT"},
        {2, L"IDS_TRACEDESTRUCTOR_NAME"},      {3, L"IDS_TRACEDESTRUCTOR_NAME"},
        {4, L"IDS_TRACEDESTRUCTOR_NAME"},      {5, L"IDS_TRACEDESTRUCTOR_NAME_SUITE"},
        {6, L"IDS_TRACEDESTRUCTOR_NAME_TOOLBAR"}, {7, L"IDS_TRACEDESTRUCTOR_NAME"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_FALSE(Text(row.key).empty());
        EXPECT_EQ(std::wstring(m_feature.GetName(row.kind).GetBuffer()), Text(row.key));
    }
    EXPECT_EQ(std::wstring(m_feature.GetID().GetBuffer()), L"TraceDestructor");
    EXPECT_EQ(m_feature.GetFeatureNumber(), 3);
    // one object per process: the factory hands out the same feature with a reference more
    CFeature* again = CFeatureTraceDestructor::Create();
    EXPECT_EQ(again, static_cast<CFeature*>(&m_feature));
    m_feature.Release();
}

TEST_F(FeatureTraceDestructor, HelpTopicsUnderTheShortTitle)
{
    CHelpTopic topic;
    TArray<TStrW> files;
    ASSERT_EQ(m_feature.GetHelpTopics(topic, files), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(topic.GetId().GetBuffer()), L"IDH_TRACEDESTRUCTOR_INDEX");
    EXPECT_EQ(std::wstring(topic.GetTitle().GetBuffer()), L"title 1");
    const wchar_t* ids[] = {L"IDH_TRACEDESTRUCTOR_INDEX", L"IDH_TRACEDESTRUCTOR_XPPRIVACY", L"IDH_TRACEDESTRUCTOR_COOKIES"};
    const wchar_t* texts[] = {L"IDS_HELP_TRACEDESTRUCTOR_INDEX", L"IDS_HELP_TRACEDESTRUCTOR_XPPRIVACY",
                              L"IDS_HELP_TRACEDESTRUCTOR_COOKIES"};
    ASSERT_EQ(topic.GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::wstring(topic.GetChild(i).GetId().GetBuffer()), ids[i]);
        EXPECT_EQ(std::wstring(topic.GetChild(i).GetTitle().GetBuffer()), Text(texts[i]));
    }
}

// Both presets hold the same 196 values; 7 and 30 of them are 1. A value of another name that
// was there stays, one of the same name is overwritten.
TEST_F(FeatureTraceDestructor, FirstTimeInitWritesBothBuiltInPresets)
{
    const TStrW presets = m_key.Sub(L"Settings/TraceDestructor/Presets/");
    const TStrW windows = presets + LoadStringTableText(L"IDS_TRACEDESTRUCTOR_PRESETNAME_WINDOWSTRACES");
    const TStrW browsers = presets + LoadStringTableText(L"IDS_TRACEDESTRUCTOR_PRESETNAME_BROWSERTRACES");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, windows, L"MyOwnTrace", 1), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, windows, L"Windows_TempFiles", 0), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, windows, L"Windows_SwapFile", 1), RESULT_SUCCESS);

    EXPECT_EQ(m_feature.OnFirstTimeInit(), RESULT_SUCCESS);

    const struct {
        const TStrW& key;
        int values;
        int ticked;
        std::vector<const wchar_t*> on;
        std::vector<const wchar_t*> off;
    } rows[] = {
        {windows, 197, 8, {L"Windows_TempFiles", L"WindowsXP_FirewallLogs", L"MyOwnTrace"},
         {L"Windows_SwapFile", L"IExplorer_Cache"}},
        {browsers, 196, 30, {L"IExplorer_Cache", L"Firefox_SavedPasswords", L"Netscape_Temp"},
         {L"Windows_TempFiles", L"Firefox_Bookmarks"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::wstring(row.key.GetBuffer()));
        TArray<TStrW> names;
        ASSERT_EQ(RegistryReadValues(HKEY_CURRENT_USER, row.key, &names), row.values);
        int ticked = 0;
        for (const TStrW& name : names) {
            DWORD value = 7;
            ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, row.key, name, value), RESULT_SUCCESS);
            ticked += value == 1;
        }
        EXPECT_EQ(ticked, row.ticked);
        for (const wchar_t* name : row.on) {
            DWORD value = 0;
            EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, row.key, name, value), RESULT_SUCCESS);
            EXPECT_EQ(value, 1u) << std::wstring(name);
        }
        for (const wchar_t* name : row.off) {
            DWORD value = 1;
            EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, row.key, name, value), RESULT_SUCCESS);
            EXPECT_EQ(value, 0u) << std::wstring(name);
        }
    }
}

// The one-click parts exist only while the product property allows them.
TEST_F(FeatureTraceDestructor, TrayCommandsAndShortcutFollowTheOneClickProperty)
{
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        m_product.m_oneClick = on;
        m_product.m_executed.clear();
        CEZMenuItemArray items;
        ASSERT_EQ(m_feature.AddTrayMenuItems(items), RESULT_SUCCESS);
        ASSERT_EQ(items.GetCount(), on ? 2 : 1);
        EXPECT_EQ(items[0].m_command, 1);
        EXPECT_EQ(std::wstring(items[0].m_text.GetBuffer()), L"title 2");
        if (on) {
            EXPECT_EQ(items[1].m_command, 0);
            EXPECT_EQ(std::wstring(items[1].m_text.GetBuffer()), Text(L"IDS_MENU_ONECLICKDESTRUCTION"));
            EXPECT_NE(items[1].m_icon32, nullptr);
        }

        for (int command : {0, 1, 2})
            EXPECT_EQ(m_feature.ExecuteTrayCommand(command), RESULT_SUCCESS);
        std::vector<std::wstring> expected;
        if (on)
            expected.push_back(L"TraceDestructor|oneclickerase");
        expected.push_back(L"TraceDestructor|");
        EXPECT_EQ(m_product.m_executed, expected);

        TArray<CShortcutRecord> records;
        ASSERT_EQ(m_feature.GetStartMenuShortcuts(records), RESULT_SUCCESS);
        ASSERT_EQ(records.GetCount(), on ? 1 : 0);
        if (on) {
            EXPECT_EQ(std::wstring(records[0].m_name.GetBuffer()), Text(L"IDS_MENU_ONECLICKDESTRUCTION"));
            EXPECT_EQ(std::wstring(records[0].m_target.GetBuffer()), L"[INSTALLDIR]TestProduct.exe");
            EXPECT_EQ(std::wstring(records[0].m_arguments.GetBuffer()), L"-entry oneclickerase -feature TraceDestructor");
            EXPECT_EQ(std::wstring(records[0].m_icon.GetBuffer()), std::wstring(MakeBackslashPath(GetExePath()).GetBuffer()));
            EXPECT_EQ(records[0].m_iconIndex, 1);
        }
    }
}

// Only the exact entry with the property on starts an erase; when the erase answers non-zero
// (here: nothing ticked) the main window opens instead.
TEST_F(FeatureTraceDestructor, OneClickEntryOpensTheMainWindowOnlyWhenTheEraseAnswersNonZero)
{
    const struct {
        const char* name;
        int oneClick;
        const wchar_t* entry;
        bool erases;
    } rows[] = {
        {"exact entry", 1, L"oneclickerase", true},
        {"other letter case", 1, L"OneClickErase", false},
        {"other entry", 1, L"erase", false},
        {"property off", 0, L"oneclickerase", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_product.m_oneClick = row.oneClick;
        CScriptedMainDlgTraceDestructor& controller = m_feature.Controller();
        controller.m_errors.clear();
        controller.m_mainDialogs.clear();
        EXPECT_EQ(m_feature.RunEntry(row.entry), RESULT_SUCCESS);
        // nothing ticked: the run says so and the user picks the traces in the main window
        EXPECT_EQ(controller.m_errors, row.erases ? std::vector<std::wstring>{Text(L"IDS_MSG_NOTRACESSELECTED")}
                                                  : std::vector<std::wstring>{});
        EXPECT_EQ(controller.m_mainDialogs, row.erases ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_TRUE(controller.m_questions.empty());
    }
}

// The agent may end only while neither automatic erase on browser exit is on; each of its ticks
// runs the controller's browser watch.
TEST_F(FeatureTraceDestructor, AgentStaysForTheEraseOnBrowserExit)
{
    const struct {
        BOOL onExit;
        BOOL onExitIfAdult;
        int stays;
    } rows[] = {{FALSE, FALSE, 0}, {TRUE, FALSE, 1}, {FALSE, TRUE, 1}, {TRUE, TRUE, 1}};
    CTraceDestructorConfig& settings = m_feature.GetController().GetSettings();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.onExit * 2 + row.onExitIfAdult);
        settings.SetAutoDestroyOnBrowserExit(row.onExit);
        settings.SetAutoDestroyOnBrowserExitIfPornDetected(row.onExitIfAdult);
        EXPECT_EQ(m_feature.StayResident(), row.stays);
    }
    const int before = m_feature.Controller().m_browserChecks;
    m_feature.OnTimer();
    m_feature.OnTimer();
    EXPECT_EQ(m_feature.Controller().m_browserChecks, before + 2);
}
