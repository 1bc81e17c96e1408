// Tests of the shredder feature with the engine and the wizards faked and a UI service that
// records its messages: Explorer's menu on drive letters of Wine's mount manager, the Explorer
// commands and every other entry under the two prohibition policies, names, help topics, tray
// and the process's current shredder.
#include "features/shredder/feature/FeatureShredder.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "features/shredder/feature/ShredderWizards.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "features/shredder/testing/RecordingShredderUI.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "features/shredder/testing/TestShredderProduct.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Shredder;

namespace {


class CTestFeature : public CFeatureShredder {
public:
    CUI* GetUI() override { return &m_ui; }
    CRecordingShredderUI m_ui;
};

// The wizards as the feature starts them: what was asked, with the lists at that moment.
class CFakeWizards : public IShredderWizards {
public:
    CFakeWizards() { m_previous = SetShredderWizards(this); }
    ~CFakeWizards() { SetShredderWizards(m_previous); }
    CTaskChain* CreateShredFileTaskChain(IShredder&, int with) override { return Record("file chain " + std::to_string(with)); }
    CTaskChain* CreateShredFreespaceTaskChain(IShredder&) override { return Record("free-space chain"); }
    CTaskChain* CreateShredderTaskChain(IShredder&, int freeSpace) override
    {
        return Record("shredder chain " + std::to_string(freeSpace));
    }
    int RunShredderWizard(IShredder&, CUI&, int freeSpace) override
    {
        Record("shredder wizard " + std::to_string(freeSpace));
        return 0;
    }
    int RunFreeSpaceWizard(IShredder& shredder, CUI& ui) override
    {
        Record("free-space wizard");
        (void)shredder.GetDeviceList(m_devices);
        m_icon = ui.GetContext().m_bigIcon != nullptr;
        return 0;
    }
    // The progress page: the run on the file list as the page would start it.
    int RunShredFilesProgress(IShredder& shredder, CUI&) override
    {
        Record("progress");
        (void)shredder.GetFileList(m_files);
        return m_runShredder ? shredder.ShredFiles(nullptr) : m_progressResult;
    }
    CTaskChain* Record(const std::string& what)
    {
        m_calls.push_back(what);
        return nullptr;
    }
    std::vector<std::string> m_calls;
    TArray<TStrW> m_files;
    TArray<TStrW> m_devices;
    bool m_runShredder = true;
    int m_progressResult = RESULT_USER_CANCELED;
    bool m_icon = false;

private:
    IShredderWizards* m_previous = nullptr;
};

std::vector<std::wstring> Texts(const TArray<TStrW>& list)
{
    std::vector<std::wstring> texts;
    for (const TStrW& text : list)
        texts.push_back(std::wstring(text));
    return texts;
}

class ShredderFeature : public ::testing::Test {
protected:
    ShredderFeature()
    {
        m_feature.SetProduct(&m_product);
        (void)m_feature.OnInit();
    }
    ~ShredderFeature() override { m_feature.SetProduct(nullptr); }

    std::vector<std::wstring>& Shown() { return m_feature.m_ui.shown; }
    CShellSelection Files(std::initializer_list<TStrW> files, std::initializer_list<TStrW> drives)
    {
        CShellSelection selection;
        for (const TStrW& file : files)
            selection.m_files.Add(file);
        for (const TStrW& drive : drives)
            selection.m_drives.Add(drive);
        selection.m_count = int(files.size());
        return selection;
    }
    CShellSelection Root(const TStrW& device)
    {
        CShellSelection selection;
        selection.m_driveRoots.Add(device + L"\\");
        selection.m_drives.Add(device);
        selection.m_count = 1;
        return selection;
    }
    std::vector<int> Commands(const CShellSelection& selection)
    {
        CMenuItemArray items;
        EXPECT_EQ(m_feature.GetShellMenuItems(selection, items), RESULT_SUCCESS);
        std::vector<int> commands;
        for (const CMenuItem& item : items)
            commands.push_back(item.m_command);
        return commands;
    }

    CLanguageScope m_language{L"EN"};
    CTestShredderConfig m_settings;
    CShredderTestProduct m_product{m_settings.config};
    CFakeShredRunSystem m_engine;
    CFakeWizards m_wizards;
    CTestFeature m_feature;
    CTestFolder m_folder;
};

} // namespace

// Only a lone drive root that can be wiped gets the free-space command; the shred command needs
// every drive of the selection to be a local drive of its own.
TEST_F(ShredderFeature, MenuFollowsTheDrivesOfTheSelection)
{
    CTestDrive cdrom(DRIVE_CDROM);
    CTestDrive network(DRIVE_REMOTE);
    CTestSubstDrive subst(L"C:\\windows");
    ASSERT_TRUE(cdrom.IsMapped()) << cdrom.Why();
    ASSERT_TRUE(network.IsMapped()) << network.Why();
    ASSERT_TRUE(subst.IsMapped());

    CMenuItemArray items;
    EXPECT_EQ(m_feature.GetShellMenuItems(Root(L"C:"), items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0].m_command, 101);
    EXPECT_EQ(items[0].m_text, LoadStringTableText(L"IDS_SHREDDERSE_COMMAND_SHRED_FREESPACE"));
    EXPECT_TRUE(items[0].m_forDriveRoots);
    EXPECT_FALSE(items[0].m_forFiles || items[0].m_forFolders);

    for (const TStrW& device : {cdrom.Device(), network.Device(), subst.Device()}) {
        SCOPED_TRACE(std::string(1, char(device[0])));
        EXPECT_TRUE(Commands(Root(device)).empty());
    }
    EXPECT_TRUE(Commands(Files({L"C:\\a.txt", network.Device() + L"\\b.txt"}, {L"C:", network.Device()})).empty());

    CShellSelection local = Files({L"C:\\a.txt", L"C:\\b.txt"}, {L"C:"});
    local.m_folders.Add(TStrW(L"C:\\folder"));
    local.m_count = 3;
    CMenuItemArray shred;
    EXPECT_EQ(m_feature.GetShellMenuItems(local, shred), RESULT_SUCCESS);
    ASSERT_EQ(shred.GetCount(), 1);
    EXPECT_EQ(shred[0].m_command, 100);
    EXPECT_EQ(shred[0].m_text, LoadStringTableText(L"IDS_SHREDDERSE_COMMAND_SHRED"));
    EXPECT_TRUE(shred[0].m_forFiles && shred[0].m_forFolders && !shred[0].m_forDriveRoots);
    EXPECT_NE(shred[0].m_bitmap, nullptr) << "the menu bitmap loaded at initialisation";
    EXPECT_EQ(shred[0].m_checkedBitmap, shred[0].m_bitmap);
    EXPECT_EQ(m_feature.IsShellCommandEnabled(local, 100), 1);
}

// The shred command hands the run the roots, then the folders with a final '/', then the files,
// all in '/' form; a policy forbids it, the user's own setting does not.
TEST_F(ShredderFeature, ShredCommandObeysThePolicyOnly)
{
    ASSERT_TRUE(m_folder.MakeFolder(L"dir"));
    ASSERT_TRUE(m_folder.WriteFile(L"a.txt", "x", 1));
    TStrW folder = m_folder.Path() + L"dir";
    TStrW file = m_folder.Path() + L"a.txt";
    folder.Replace(L'/', L'\\');
    file.Replace(L'/', L'\\');
    CShellSelection selection = Files({file}, {L"C:"});
    selection.m_folders.Add(folder);
    selection.m_driveRoots.Add(TStrW(L"Q:\\"));
    selection.m_count = 3;
    m_wizards.m_runShredder = false;
    m_wizards.m_progressResult = RESULT_SUCCESS;

    m_settings.Set(CTestShredderConfig::USER_SETTINGS, L"ProhibitShredderUse", 1);
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 100), RESULT_SUCCESS);
    EXPECT_EQ(m_wizards.m_calls, std::vector<std::string>{"progress"});
    EXPECT_EQ(Texts(m_wizards.m_files), (std::vector<std::wstring>{L"Q:/", std::wstring(m_folder.Path() + L"dir/"),
                                                                    std::wstring(m_folder.Path() + L"a.txt")}));
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], Info(L"IDS_SHREDDER_MSG_SUCCESS"));

    for (CTestShredderConfig::Location policy : {CTestShredderConfig::MACHINE_POLICIES, CTestShredderConfig::USER_POLICIES}) {
        SCOPED_TRACE(int(policy));
        CTestShredderConfig settings;
        settings.Set(policy, L"ProhibitShredderUse", 1);
        CShredderTestProduct product(settings.config);
        m_feature.SetProduct(&product);
        Shown().clear();
        m_wizards.m_calls.clear();
        EXPECT_EQ(m_feature.InvokeShellCommand(selection, 100), RESULT_ERROR);
        EXPECT_EQ(Shown(), std::vector<std::wstring>{L"locked"});
        EXPECT_TRUE(m_wizards.m_calls.empty());
        m_feature.SetProduct(&m_product);
    }
    EXPECT_TRUE(m_engine.calls.empty());
    EXPECT_TRUE(IsFile(m_folder.Path() + L"a.txt"));
}

// The whole Explorer run on the faked engine: the question, the run, the closing message. No
// stops everything.
TEST_F(ShredderFeature, ExplorerRunAsksThenShredsThenTells)
{
    ASSERT_TRUE(m_folder.WriteFile(L"a.txt", "x", 1));
    TStrW file = m_folder.Path() + L"a.txt";
    file.Replace(L'/', L'\\');
    const CShellSelection selection = Files({file}, {L"C:"});

    m_feature.m_ui.answerYes = false;
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 100), RESULT_SUCCESS);
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"ask:" + std::wstring(LoadStringTableText(L"IDS_SHREDDER_ASK_REALLYSHRED"))});
    EXPECT_TRUE(m_wizards.m_calls.empty());

    m_feature.m_ui.answerYes = true;
    Shown().clear();
    m_engine.results[std::wstring(m_folder.Path() + L"a.txt")] = RESULT_DEVICE_READONLY;
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 100), RESULT_SUCCESS);
    ASSERT_EQ(m_engine.calls.size(), 1u);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], Error(L"IDS_SHREDDER_ERR", RESULT_DEVICE_READONLY));

    // other commands do nothing
    Shown().clear();
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 102), RESULT_SUCCESS);
    EXPECT_TRUE(Shown().empty());
}

// A drive root in Explorer's selection reaches the item list as the shell hands it over; the
// run itself refuses it, shreds the rest and the closing message names the refusal.
TEST_F(ShredderFeature, ExplorerRunRefusesDriveRoots)
{
    ASSERT_TRUE(m_folder.WriteFile(L"a.txt", "x", 1));
    TStrW file = m_folder.Path() + L"a.txt";
    file.Replace(L'/', L'\\');
    CShellSelection selection = Files({file}, {L"C:"});
    selection.m_driveRoots.Add(TStrW(L"C:\\"));
    selection.m_count = 2;
    m_feature.m_ui.answerYes = true;
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 100), RESULT_SUCCESS);
    EXPECT_EQ(Texts(m_wizards.m_files)[0], L"C:/");
    ASSERT_EQ(m_engine.calls.size(), 1u);
    EXPECT_EQ(m_engine.calls[0].path, std::wstring(m_folder.Path() + L"a.txt"));
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], Error(L"IDS_SHREDDER_ERR", RESULT_PARAMETER_INVALID));
}

TEST_F(ShredderFeature, FreeSpaceCommandObeysItsPolicy)
{
    const CShellSelection selection = Root(L"C:");
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 101), RESULT_SUCCESS);
    EXPECT_EQ(m_wizards.m_calls, std::vector<std::string>{"free-space wizard"});
    EXPECT_EQ(Texts(m_wizards.m_devices), std::vector<std::wstring>{L"C:"});
    EXPECT_TRUE(m_wizards.m_icon) << "the free-space wizard shows its own icon";
    EXPECT_TRUE(Shown().empty());

    m_wizards.m_calls.clear();
    m_settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"ProhibitFreeSpaceShredderUse", 1);
    EXPECT_EQ(m_feature.InvokeShellCommand(selection, 101), RESULT_ERROR);
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"locked"});
    EXPECT_TRUE(m_wizards.m_calls.empty());
    // the file shredder still works
    m_feature.m_ui.answerYes = false;
    EXPECT_EQ(m_feature.InvokeShellCommand(Files({L"C:\\x.txt"}, {L"C:"}), 100), RESULT_SUCCESS);
}

// Every entry into a wizard checks the policies: the main wizard, the chains other features
// create, and the free-space wizard that follows a shredding.
TEST_F(ShredderFeature, EveryWizardEntryChecksThePolicies)
{
    const struct {
        const char* name;
        bool shredderProhibited;
        bool freeSpaceProhibited;
        int freeSpaceActivated;
        std::vector<std::string> calls;
        size_t locks;
    } rows[] = {
        {"nothing forbidden", false, false, 1,
         {"shredder wizard 1", "file chain 1", "free-space chain", "shredder chain 1", "free-space wizard"}, 0},
        {"file shredder forbidden, choice offered", true, false, 1,
         {"shredder wizard 1", "free-space chain", "shredder chain 1", "free-space wizard"}, 1},
        {"file shredder forbidden, file page first", true, false, 0, {"free-space chain", "free-space wizard"}, 3},
        {"free-space shredder forbidden", false, true, 1, {"shredder wizard 1", "file chain 1", "shredder chain 1"}, 2},
        {"both forbidden", true, true, 1, {}, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestShredderConfig settings;
        if (row.shredderProhibited)
            settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"ProhibitShredderUse", 1);
        if (row.freeSpaceProhibited)
            settings.Set(CTestShredderConfig::USER_POLICIES, L"ProhibitFreeSpaceShredderUse", 1);
        CShredderTestProduct product(settings.config);
        product.m_freeSpace = row.freeSpaceActivated;
        m_feature.SetProduct(&product);
        Shown().clear();
        m_wizards.m_calls.clear();
        EXPECT_EQ(m_feature.ShowMainUI(), RESULT_SUCCESS);
        EXPECT_EQ(m_feature.CreateShredFileTaskChain(1), nullptr);
        EXPECT_EQ(m_feature.CreateShredFreespaceTaskChain(), nullptr);
        EXPECT_EQ(m_feature.CreateShredderTaskChain(), nullptr);
        m_feature.RunFreeSpaceWizard(TArray<TStrW>(TStrW(L"C:"), TStrW(L"D:")));
        EXPECT_EQ(m_wizards.m_calls, row.calls);
        EXPECT_EQ(Shown().size(), row.locks);
        for (const std::wstring& shown : Shown())
            EXPECT_EQ(shown, L"locked");
        m_feature.SetProduct(&m_product);
    }
}

TEST_F(ShredderFeature, MainWindowStartsWithEmptyLists)
{
    ASSERT_EQ(m_feature.SetFileList(TArray<TStrW>(TStrW(L"C:/a"), TStrW(L"C:/b"))), RESULT_SUCCESS);
    ASSERT_EQ(m_feature.SetDeviceList(TArray<TStrW>(TStrW(L"C:"), TStrW(L"D:"))), RESULT_SUCCESS);
    EXPECT_EQ(m_feature.ShowMainUI(), RESULT_SUCCESS);
    TArray<TStrW> files, devices;
    EXPECT_EQ(m_feature.GetFileList(files), RESULT_SUCCESS);
    EXPECT_EQ(m_feature.GetDeviceList(devices), RESULT_SUCCESS);
    EXPECT_EQ(files.GetCount(), 0);
    EXPECT_EQ(devices.GetCount(), 0);
}

TEST_F(ShredderFeature, NamesNumberAndIdentifiers)
{
    const struct {
        int kind;
        const wchar_t* key;
    } rows[] = {{PRODUCT_NAME_TINY, L"IDS_SHREDDER_NAME_SHORT"}, {PRODUCT_NAME_SHORT, L"IDS_SHREDDER_NAME_SHORT"},
                {PRODUCT_NAME_TOOLBAR, L"IDS_SHREDDER_NAME_SHORT"}, {PRODUCT_NAME_SUITE, L"IDS_SHREDDER_NAME_SUITE"},
                {PRODUCT_NAME_FULL, L"IDS_SHREDDER_NAME"}, {PRODUCT_NAME_DESKTOP, L"IDS_SHREDDER_NAME"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(m_feature.GetName(row.kind), LoadStringTableText(row.key));
    }
    EXPECT_NE(m_feature.GetName(PRODUCT_NAME_SHORT), TStrW(L"IDS_SHREDDER_NAME_SHORT")) << "the shipped text";
    EXPECT_EQ(m_feature.GetID(), TStrW(L"Shredder"));
    EXPECT_EQ(m_feature.GetFeatureNumber(), 2);
    EXPECT_EQ(m_feature.RunsInOwnProcess(), 1);
    TArray<TStrW> names;
    EXPECT_EQ(m_feature.GetIdentifiers(names), RESULT_SUCCESS);
    EXPECT_EQ(Texts(names), std::vector<std::wstring>{L"FeatureShredder"});
    HICON icon = m_feature.GetIcon();
    EXPECT_NE(icon, nullptr);
    if (icon)
        DestroyIcon(icon);
}

// The free-space topic only while the product keeps the free-space shredder.
TEST_F(ShredderFeature, HelpTopicsInTheirOrder)
{
    for (int freeSpace : {1, 0}) {
        SCOPED_TRACE(freeSpace);
        m_product.m_freeSpace = freeSpace;
        CHelpTopic topic;
        TArray<TStrW> files;
        EXPECT_EQ(m_feature.GetHelpTopics(topic, files), RESULT_SUCCESS);
        EXPECT_EQ(topic.GetId(), TStrW(L"IDH_SHREDDER_INDEX"));
        EXPECT_EQ(topic.GetTitle(), TStrW(L"title 1"));
        std::vector<std::wstring> children;
        for (int i = 0; i < topic.GetChildCount(); ++i)
            children.push_back(std::wstring(topic.GetChild(i).GetId()) + L"|" + std::wstring(topic.GetChild(i).GetTitle()));
        std::vector<std::wstring> expected = {L"IDH_SHREDDER_INDEX|" + std::wstring(LoadStringTableText(L"IDS_HELP_SHREDDER_INDEX")),
                                              L"IDH_SHREDDER_FILE|" + std::wstring(LoadStringTableText(L"IDS_HELP_SHREDDER_FILE"))};
        if (freeSpace)
            expected.push_back(L"IDH_SHREDDER_FREESPACE|" + std::wstring(LoadStringTableText(L"IDS_HELP_SHREDDER_FREESPACE")));
        expected.push_back(L"IDH_SHREDDER_CONFIG|" + std::wstring(LoadStringTableText(L"IDS_HELP_SHREDDER_CONFIG")));
        EXPECT_EQ(children, expected);
    }
}

TEST_F(ShredderFeature, TrayEntryOpensTheFeature)
{
    CEZMenuItemArray items;
    EXPECT_EQ(m_feature.AddTrayMenuItems(items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0].m_command, 0);
    EXPECT_EQ(TStrW(items[0].m_text), TStrW(L"title 2"));
    for (HICON icon : {items[0].m_icon16, items[0].m_icon32}) {
        if (icon)
            DestroyIcon(icon);
    }
    for (int command : {0, 5, -1}) {
        EXPECT_EQ(m_feature.ExecuteTrayCommand(command), 77);
    }
    EXPECT_EQ(m_product.m_executed, (std::vector<std::wstring>{L"Shredder|", L"Shredder|", L"Shredder|"}));
}

// The settings page reads and writes through the product's locations.
TEST_F(ShredderFeature, SettingsPageTakesTheProductsLocations)
{
    TArray<CConfigPanelShredMode*, CConfigPanelShredMode*> panels;
    EXPECT_EQ(m_feature.GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 1);
    EXPECT_EQ(panels[0]->GetConfig().GetRoots().GetCount(), 4);
    EXPECT_EQ(panels[0]->GetConfig().GetPath(), m_settings.config.GetPath());
    m_settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"Mode", 2);
    EXPECT_EQ(panels[0]->GetConfig().m_shredderMode.ReadEffective(), 2u);
}

// Inside Explorer the module outlives the feature: the current shredder must not point at it.
TEST(ShredderFeatureLife, CurrentShredderEndsWithTheFeature)
{
    CFeatureShredder* first = static_cast<CFeatureShredder*>(CFeatureShredder::Create());
    EXPECT_EQ(GetCurrentShredder(), nullptr);
    EXPECT_EQ(first->OnInit(), RESULT_SUCCESS);
    EXPECT_EQ(GetCurrentShredder(), static_cast<IShredder*>(first));
    CFeature* again = CFeatureShredder::Create();
    EXPECT_EQ(again, static_cast<CFeature*>(first)) << "one feature object per process";
    again->Release();
    first->Release();
    EXPECT_EQ(GetCurrentShredder(), nullptr);
}
