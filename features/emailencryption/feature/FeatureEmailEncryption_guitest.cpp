// The e-mail encryption feature in its product: run-mode answers, names and number, the setup
// files with the plug-in folder beside the program, the tray entry, the Explorer command over
// the Send road, the settings page on the product's key, and the compose window as its main
// window.
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/KnownFolders.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "core/testing/TestZip.h"
#include "crypto/keys/Password.h"
#include "product/feature/HelpTopic.h"
#include "product/testing/TestProductUI.h"
#include "ui/menu/EZMenuItem.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using TestWindows::CModalDriver;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The Send road's password question, recorded and cancelled.
class CPasswordUI : public CUI {
public:
    int GetNewPasswordDlg(const wchar_t*, CPassword&, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        ++m_asked;
        return RESULT_USER_CANCELED;
    }
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        m_warnings.push_back(text ? text : L"");
        return RESULT_SUCCESS;
    }
    int m_asked = 0;
    std::vector<std::wstring> m_warnings;
};

// A product that records the feature commands it is asked to run.
class CCommandProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    int ExecuteCommand(CFeature* feature, const wchar_t* entry) override
    {
        m_commands.push_back(std::wstring(feature ? Text(feature->GetID()) : L"") + L"|" + (entry ? entry : L""));
        return RESULT_SUCCESS;
    }
    std::vector<std::wstring> m_commands;
};

BOOL CALLBACK AddChildClass(HWND child, LPARAM data)
{
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    CharLowerW(name);
    *reinterpret_cast<std::wstring*>(data) += std::wstring(name) + L" ";
    return TRUE;
}

// The class names of a window's children, lower case, one after the other.
std::wstring ChildClasses(HWND window)
{
    std::wstring classes;
    EnumChildWindows(window, &AddChildClass, reinterpret_cast<LPARAM>(&classes));
    return classes;
}

class CTestFeature : public CFeatureEmailEncryption {
public:
    CUI* GetUI() override { return m_scripted ? &m_password : CFeatureEmailEncryption::GetUI(); }
    bool m_scripted = false;
    CPasswordUI m_password;
};

class FeatureEmailEncryption : public testing::Test {
protected:
    FeatureEmailEncryption()
        : m_folder(ProductXml("Tavrix", "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                            std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>")),
          m_product(new CCommandProduct(&m_folder.Archives()))
    {
        (void)m_product->LoadDescription(L"PRODUCT_TEST");
        m_feature = new CTestFeature;
        m_feature->SetProduct(m_product);
        (void)m_feature->m_password.SetProduct(m_product);
    }
    ~FeatureEmailEncryption() override
    {
        m_feature->Release();
        m_product->Release();
    }
    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestProductFolder m_folder;
    CCommandProduct* m_product;
    CTestFeature* m_feature;
};

TEST_F(FeatureEmailEncryption, RunModesNamesAndNumber)
{
    EXPECT_EQ(Text(m_feature->GetID()), L"EmailEncryption");
    EXPECT_EQ(m_feature->GetFeatureNumber(), 6);
    const int answers[][2] = {{1, 1}, {2, 0}, {3, 1}, {5, 1}, {6, 0}, {7, 1}};
    for (const auto& answer : answers)
        EXPECT_EQ(m_feature->HasCapability(answer[0]), answer[1]) << answer[0];
    const std::wstring shortName = Text(LoadStringTableText(L"IDS_EMAILENCRYPTION_NAME_SHORT"));
    const std::wstring suiteName = Text(LoadStringTableText(L"IDS_EMAILENCRYPTION_NAME_SUITE"));
    const std::wstring longName = Text(LoadStringTableText(L"IDS_EMAILENCRYPTION_NAME"));
    ASSERT_NE(shortName, longName);
    ASSERT_NE(suiteName, longName);
    for (int kind : {0, 1})
        EXPECT_EQ(Text(m_feature->GetName(kind)), shortName) << kind;
    EXPECT_EQ(Text(m_feature->GetName(5)), suiteName);
    for (int kind : {2, 3, 4, 6, -1})
        EXPECT_EQ(Text(m_feature->GetName(kind)), longName) << kind;
    TArray<TStrW> identifiers;
    ASSERT_EQ(m_feature->GetIdentifiers(identifiers), RESULT_SUCCESS);
    ASSERT_EQ(identifiers.GetCount(), 1);
    EXPECT_EQ(Text(identifiers[0]), L"FeatureEmailEncryption");
    CHelpTopic topic;
    ASSERT_EQ(m_feature->GetHelpTopics(topic, identifiers), RESULT_SUCCESS);
}

// The plug-in folder beside the program: its library marked, a file one level down placed in the
// same sub-folder; then the fixed files in their order, with the plug-in's registry script.
TEST_F(FeatureEmailEncryption, SetupFiles)
{
    const TStrW plugin = GetModuleDir() + L"qiwop/";
    ASSERT_EQ(CreateDirectoryTree(plugin + L"sub/"), RESULT_SUCCESS);
    ASSERT_TRUE(WriteTestFile(plugin + L"QIWOP.DLL", "x"));
    ASSERT_TRUE(WriteTestFile(plugin + L"sub/extra.txt", "y"));
    TArray<TStrW> targets, sources;
    const int result = m_feature->GetAdditionalFiles(targets, sources);
    (void)DeleteDirectoryTree(plugin);
    ASSERT_EQ(result, RESULT_SUCCESS);
    ASSERT_EQ(sources.GetCount(), 16);
    std::vector<std::wstring> walked = {Text(sources[0]), Text(sources[1])};
    std::vector<std::wstring> placed = {Text(targets[0]), Text(targets[1])};
    if (walked[0].find(L"extra") != std::wstring::npos) {
        std::swap(walked[0], walked[1]);
        std::swap(placed[0], placed[1]);
    }
    EXPECT_EQ(walked[0], L"*" + Text(plugin) + L"QIWOP.DLL");
    EXPECT_EQ(placed[0], L"[INSTALLDIR]qiwop/");
    EXPECT_EQ(walked[1], Text(plugin) + L"sub/extra.txt");
    EXPECT_EQ(placed[1], L"[INSTALLDIR]qiwop/sub");
    const wchar_t* const fixed[] = {
        L"badpasswordlist.bpl", L"Sfxforge.dll",      L"makecab.exe",       L"outlookxp.reg",
        L"qiwbodycab_en.txt",   L"qiwbodyexe_en.txt", L"qiwbodycab_de.txt", L"qiwbodyexe_de.txt",
        L"qiwbodycab_fr.txt",   L"qiwbodyexe_fr.txt", L"qiwbodycab_es.txt", L"qiwbodyexe_es.txt",
        L"qiwbodycab_jp.txt",   L"qiwbodyexe_jp.txt",
    };
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(Text(sources[2 + i]), std::wstring(L"[RELEASEDIR]") + fixed[i]) << i;
        EXPECT_EQ(Text(targets[2 + i]), L"[INSTALLDIR]") << i;
    }
    // without the folder only the fixed files, and no registry script for a plug-in that is not
    // there
    TArray<TStrW> fixedTargets, fixedSources;
    ASSERT_EQ(m_feature->GetAdditionalFiles(fixedTargets, fixedSources), RESULT_SUCCESS);
    ASSERT_EQ(fixedSources.GetCount(), 13);
    for (int i = 0, k = 0; i < 14; ++i) {
        if (std::wstring(fixed[i]) != L"outlookxp.reg")
            EXPECT_EQ(Text(fixedSources[k++]), std::wstring(L"[RELEASEDIR]") + fixed[i]) << i;
    }
}

// Tray 100 opens the feature, 101 does nothing; Explorer's command 101 runs the Send road on the
// selected files (up to its password question), other commands nothing.
TEST_F(FeatureEmailEncryption, TrayAndExplorerCommands)
{
    CEZMenuItemArray tray;
    ASSERT_EQ(m_feature->AddTrayMenuItems(tray), RESULT_SUCCESS);
    ASSERT_EQ(tray.GetCount(), 1);
    EXPECT_EQ(tray[0].m_command, 100);
    for (int command : {100, 101})
        EXPECT_EQ(m_feature->ExecuteTrayCommand(command), RESULT_SUCCESS);
    EXPECT_EQ(m_product->m_commands, std::vector<std::wstring>{L"EmailEncryption|"});

    CShellSelection selection;
    CMenuItemArray items;
    ASSERT_EQ(m_feature->GetShellMenuItems(selection, items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0].m_command, 101);
    EXPECT_EQ(Text(items[0].m_text), Text(LoadStringTableText(L"IDS_SHELL_COMMAND_SEND_FILE")));
    EXPECT_TRUE(items[0].m_forFiles);
    EXPECT_FALSE(items[0].m_forFolders || items[0].m_forDriveRoots || items[0].m_singleOnly || items[0].m_askFeature);

    CTestFolder folder;
    const TStrW file = folder.Path() + L"offer.txt";
    ASSERT_TRUE(WriteTestFile(file, "offer"));
    selection.m_files.Add(file);
    selection.m_count = 1;
    m_feature->m_scripted = true;
    EXPECT_EQ(m_feature->InvokeShellCommand(selection, 100), RESULT_SUCCESS);
    EXPECT_EQ(m_feature->m_password.m_asked, 0);
    EXPECT_EQ(m_feature->InvokeShellCommand(selection, 101), RESULT_SUCCESS);
    EXPECT_EQ(m_feature->m_password.m_asked, 1);
    EXPECT_TRUE(m_feature->m_password.m_warnings.empty());
}

// The settings page follows the product's key from the start on; each request appends it.
TEST_F(FeatureEmailEncryption, SettingsPageOnTheProductKey)
{
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    EXPECT_EQ(Text(m_feature->GetConfigPanel().GetConfig().GetPath()), Text(m_product->GetConfig()->GetPath()));
    TArray<IConfigPanel*, IConfigPanel*> panels;
    ASSERT_EQ(m_feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(m_feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 2);
    EXPECT_EQ(panels[0], panels[1]);
}

// The main window is the compose window; closing it empty ends ShowMainUI with 0.
TEST_F(FeatureEmailEncryption, MainWindowIsTheComposeWindow)
{
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    std::wstring classes;
    CModalDriver driver({[&](HWND window) {
        classes = ChildClasses(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }});
    EXPECT_EQ(m_feature->ShowMainUI(), RESULT_SUCCESS);
    EXPECT_TRUE(driver.SawDialog() && !driver.EndedByDriver());
    // the message text and the attachment list
    EXPECT_NE(classes.find(L"edit"), std::wstring::npos) << classes;
    EXPECT_NE(classes.find(L"listview"), std::wstring::npos) << classes;
}

} // namespace
