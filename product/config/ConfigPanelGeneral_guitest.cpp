// The General page in the real dialog, driven by clicks: the start at log-on, the update check,
// the shell extension with a recording stand-in library, the language and the reset of the
// don't-show answers.
#include "product/config/ConfigPanelGeneral.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestRegistryKey.h"
#include "product/framework/Autostart.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using TestWindows::CModalDriver;

namespace {

const wchar_t kCompanionRecord[] = L"Software\\Velmorak\\StandIns\\Companions";
const CModalDriver::Step kGeneralSettle = [](HWND) {};

class CCapableProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    int HasFeatureCapability(int kind) override { return kind == 2 ? m_shellCapable : 0; }
    int m_shellCapable = 1;
};

struct CFound {
    std::wstring text;
    const wchar_t* className;
    HWND window;
};

BOOL CALLBACK Match(HWND window, LPARAM data)
{
    CFound* found = reinterpret_cast<CFound*>(data);
    wchar_t text[256] = {}, name[64] = {};
    GetWindowTextW(window, text, 256);
    GetClassNameW(window, name, 64);
    if ((found->text.empty() || found->text == text) && (!found->className || _wcsnicmp(name, found->className, wcslen(found->className)) == 0)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// The first descendant with the text (and class, when given).
HWND Find(HWND dialog, const std::wstring& text, const wchar_t* className = nullptr)
{
    CFound found = {text, className, nullptr};
    EnumChildWindows(dialog, Match, LPARAM(&found));
    return found.window;
}

// The boxes are read only on OK: their state is what counts, set directly so that no mouse
// capture (which a window of another program may take away) is involved.
void Toggle(HWND box)
{
    SendMessageW(box, BM_SETCHECK, SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
}

void PressOn(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

std::string Narrow(const TStrW& text)
{
    std::string out;
    for (const wchar_t* p = text; *p; ++p)
        out += char(*p);
    return out;
}

std::wstring BesideTests(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    path[length] = 0;
    return std::wstring(path) + name;
}

class ConfigPanelGeneral : public ::testing::Test {
protected:
    // The product's id, which names its Run value and its shell-extension library beside the
    // tests: one per process, as the suites of this program run side by side.
    static std::wstring Id() { return L"CfgGen" + std::to_wstring(GetCurrentProcessId()); }
    static std::wstring Library() { return Id() + L"se.dll"; }
    // The stand-in library's record of this fixture's library only: other tests keep theirs.
    static void ForgetRegistration()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kCompanionRecord, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        for (const wchar_t* suffix : {L"", L".loaded", L".called"})
            RegDeleteValueW(key, (Library() + suffix).c_str());
        RegCloseKey(key);
    }

    explicit ConfigPanelGeneral(const std::string& languages = "<Language value=\"EN\"/>")
        : m_folder(ProductXml(Narrow(TStrW(Id().c_str())), "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" + Narrow(m_key.Path()) +
                                            "\"/><Languages>" + languages +
                                            "</Languages><Properties><bAllowUpdate value=\"1\"/></Properties>"))
    {
        m_product = new CCapableProduct(&m_folder.Archives());
        EXPECT_EQ(RESULT_SUCCESS, m_product->LoadDescription(L"PRODUCT_TEST"));
        (void)m_ui.SetProduct(m_product); // the answer is the interface version; a mismatch was reported
        m_context.ApplyTo(m_ui);
        (void)SetRunEntry(Id().c_str(), false, false);
        ForgetRegistration();
    }
    ~ConfigPanelGeneral() override
    {
        (void)SetRunEntry(Id().c_str(), false, false);
        DeleteFileW(BesideTests(Library().c_str()).c_str());
        ForgetRegistration();
        m_product->Release();
    }

    std::wstring Text(const wchar_t* key) { return m_ui.LoadString(key).GetBuffer(); }
    HWND Box(HWND dialog, const wchar_t* key)
    {
        return Find(dialog, Text(key));
    }
    int Run(std::vector<CModalDriver::Step> steps)
    {
        CModalDriver driver(std::move(steps));
        int result = m_ui.ShowConfiguration(nullptr, 0, 1, L"");
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
        return result;
    }
    CConfig& Config() { return *m_product->GetConfig(); }
    bool InstallLibrary(const wchar_t* standIn)
    {
        std::wstring source = TestPaths::Build(L"standins/companions/out/") + standIn;
        return CopyFileW(source.c_str(), BesideTests(Library().c_str()).c_str(), FALSE) != 0;
    }

    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestProductFolder m_folder;
    CCapableProduct* m_product = nullptr;
    CTestUIContext m_context;
    CUI m_ui;
};

} // namespace

TEST_F(ConfigPanelGeneral, StartAtLogonWritesTheQuotedProgramAndClearingDeletesOnlyThatValue)
{
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, kRunKey, (Id() + L"Other").c_str(), L"x"));
    int updateBox = -1;
    EXPECT_EQ(0, Run({kGeneralSettle, [&](HWND dialog) {
                          HWND start = Box(dialog, L"IDS_DLG_CONFIG_START_BOOTUP_CHECKBOX");
                          ASSERT_NE(nullptr, start);
                          EXPECT_EQ(BST_UNCHECKED, SendMessageW(start, BM_GETCHECK, 0, 0));
                          Toggle(start);
                          HWND update = Box(dialog, L"IDS_DLG_CONFIG_DISABLE_UPDATE_CHECKBOX");
                          ASSERT_NE(nullptr, update);
                          // "Disable" is missing: the check runs, the box is ticked
                          updateBox = int(SendMessageW(update, BM_GETCHECK, 0, 0));
                          Toggle(update);
                          PressOn(dialog, IDOK);
                      }}));
    EXPECT_EQ(BST_CHECKED, updateBox);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    TStrW stored;
    ASSERT_EQ(RESULT_SUCCESS, RegistryReadString(HKEY_CURRENT_USER, kRunKey, Id().c_str(), stored));
    EXPECT_EQ(L"\"" + std::wstring(program) + L"\" -boot", std::wstring(stored.GetBuffer()));
    EXPECT_EQ(1u, Config().ReadDWORD(HKEY_CURRENT_USER, L"Update", L"Disable"));

    EXPECT_EQ(0, Run({kGeneralSettle, [&](HWND dialog) {
                          HWND start = Box(dialog, L"IDS_DLG_CONFIG_START_BOOTUP_CHECKBOX");
                          EXPECT_EQ(BST_CHECKED, SendMessageW(start, BM_GETCHECK, 0, 0));
                          Toggle(start);
                          updateBox = int(SendMessageW(Box(dialog, L"IDS_DLG_CONFIG_DISABLE_UPDATE_CHECKBOX"), BM_GETCHECK, 0, 0));
                          PressOn(dialog, IDOK);
                      }}));
    EXPECT_EQ(BST_UNCHECKED, updateBox);
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, kRunKey, Id().c_str()));
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, kRunKey, (Id() + L"Other").c_str()));
    (void)SetRunEntry((Id() + L"Other").c_str(), false, false);
}

TEST_F(ConfigPanelGeneral, TheShellExtensionSettingFollowsItsRegistration)
{
    struct Row {
        const char* name;
        const wchar_t* library;
        int capable;
        DWORD before;       // 2: no value
        bool click;
        DWORD after;        // 2: no value
        bool registered;    // the stand-in recorded a registration
        bool error;         // an error message was shown
    } rows[] = {
        {"registers", L"companion.dll", 1, 2, true, 1, true, false},
        // a library whose registration fails must not leave the setting claiming the extension
        {"failed registration keeps the old state", L"companion_fails.dll", 1, 2, true, 2, false, true},
        {"a library without the entry point keeps the old state", L"companion_bare.dll", 1, 0, true, 0, false, true},
        // without the capability the library is not called: the failing one goes unnoticed
        {"no capability: no call", L"companion_fails.dll", 0, 2, true, 1, false, false},
        {"unchanged: no call", L"companion.dll", 1, 1, false, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(InstallLibrary(row.library));
        m_product->m_shellCapable = row.capable;
        ForgetRegistration();
        if (row.before == 2)
            Config().DeleteValue(HKEY_CURRENT_USER, L"EnableShellExtension", L"Enable");
        else
            SetShellExtensionEnabled(Config(), row.before != 0);
        int errors = 0;
        std::vector<CModalDriver::Step> steps = {kGeneralSettle, [&](HWND dialog) {
                                                     HWND box = Box(dialog, L"IDS_ENABLE_SHELL_EXTENSION");
                                                     ASSERT_NE(nullptr, box);
                                                     if (row.click)
                                                         Toggle(box);
                                                     PressOn(dialog, IDOK);
                                                 }};
        if (row.error)
            steps.push_back([&](HWND dialog) {
                ++errors;
                PressOn(dialog, IDOK);
            });
        EXPECT_EQ(0, Run(steps));
        EXPECT_EQ(row.error ? 1 : 0, errors);
        DWORD after = 2;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, Config().GetKeyPath(L"EnableShellExtension"), L"Enable", after);
        EXPECT_EQ(row.after, after);
        EXPECT_EQ(row.registered, RegistryValueExists(HKEY_CURRENT_USER, kCompanionRecord, Library().c_str()));
    }
}

TEST_F(ConfigPanelGeneral, ResetDeletesTheAnswersAtOnceOnYesAndKeepsThemOnNo)
{
    for (int yes : {0, 1}) {
        SCOPED_TRACE(yes);
        Config().WriteDWORD(HKEY_CURRENT_USER, L"DontShowDialogs", L"QuitProgramQuestion", 1);
        std::vector<CModalDriver::Step> steps = {kGeneralSettle,
                                                 [&](HWND dialog) {
                                                     HWND reset = Find(dialog, Text(L"IDS_DLG_CONFIG_DONTSHOW_BUTTON"));
                                                     ASSERT_NE(nullptr, reset);
                                                     PostMessageW(reset, BM_CLICK, 0, 0);
                                                 },
                                                 [&](HWND question) { PressOn(question, yes ? IDOK : IDCANCEL); }};
        if (yes)
            steps.push_back([&](HWND information) { PressOn(information, IDOK); });
        steps.push_back(kGeneralSettle);
        steps.push_back([&](HWND dialog) { PressOn(dialog, IDCANCEL); });
        EXPECT_EQ(RESULT_USER_CANCELED, Run(steps));
        EXPECT_EQ(yes ? false : true,
                  RegistryValueExists(HKEY_CURRENT_USER, Config().GetKeyPath(L"DontShowDialogs"), L"QuitProgramQuestion"));
    }
}

class ConfigPanelGeneralLanguages : public ConfigPanelGeneral {
protected:
    ConfigPanelGeneralLanguages() : ConfigPanelGeneral("<Language value=\"EN\"/><Language value=\"DE\"/>") {}
};

TEST_F(ConfigPanelGeneralLanguages, AnotherLanguageIsWrittenAndAsksForOneRestart)
{
    int messages = 0;
    std::vector<std::wstring> shown;
    EXPECT_EQ(0, Run({kGeneralSettle,
                      [&](HWND dialog) {
                          HWND list = Find(dialog, L"", L"ComboBox");
                          ASSERT_NE(nullptr, list);
                          EXPECT_EQ(0, SendMessageW(list, CB_GETCURSEL, 0, 0)); // English is current
                          wchar_t name[32] = {};
                          SendMessageW(list, CB_GETLBTEXT, 1, LPARAM(name));
                          shown.push_back(name);
                          SendMessageW(list, CB_SETCURSEL, 1, 0);
                          PressOn(dialog, IDOK);
                      },
                      [&](HWND information) {
                          ++messages;
                          PressOn(information, IDOK);
                      }}));
    EXPECT_EQ(1, messages);
    EXPECT_EQ(std::vector<std::wstring>{L"Deutsch"}, shown);
    EXPECT_EQ(std::wstring(L"DE"), std::wstring(Config().ReadString(HKEY_CURRENT_USER, L"", L"Language").GetBuffer()));
}

class ConfigPanelGeneralUntranslated : public ConfigPanelGeneral {
protected:
    // the description lists a language that no table of the program's texts is written in
    ConfigPanelGeneralUntranslated()
        : ConfigPanelGeneral("<Language value=\"EN\"/><Language value=\"XQ\"/><Language value=\"DE\"/>")
    {
    }
};

std::vector<std::wstring> Entries(HWND list)
{
    std::vector<std::wstring> entries;
    for (LRESULT i = 0, count = SendMessageW(list, CB_GETCOUNT, 0, 0); i < count; ++i) {
        wchar_t name[64] = {};
        SendMessageW(list, CB_GETLBTEXT, WPARAM(i), LPARAM(name));
        entries.push_back(name);
    }
    return entries;
}

// Only languages with texts of their own are offered; a choice stored shows when the page opens
// again, before the restart makes it current, and choosing the current language again stores it
// without asking for a restart.
TEST_F(ConfigPanelGeneralUntranslated, OffersLanguagesWithTextsShowsTheStoredChoiceAndStoresEveryChange)
{
    int messages = 0;
    auto choose = [&](const wchar_t* name, const wchar_t* expectedSelection) {
        std::vector<CModalDriver::Step> steps = {kGeneralSettle, [&, name, expectedSelection](HWND dialog) {
                                                     HWND list = Find(dialog, L"", L"ComboBox");
                                                     ASSERT_NE(nullptr, list);
                                                     EXPECT_EQ((std::vector<std::wstring>{L"English", L"Deutsch"}), Entries(list));
                                                     wchar_t selected[64] = {};
                                                     GetWindowTextW(list, selected, 64);
                                                     EXPECT_EQ(std::wstring(expectedSelection), selected);
                                                     SendMessageW(list, CB_SELECTSTRING, WPARAM(-1), LPARAM(name));
                                                     PressOn(dialog, IDOK);
                                                 }};
        if (std::wstring(name) != L"English")
            steps.push_back([&](HWND information) {  // the restart it needs
                ++messages;
                PressOn(information, IDOK);
            });
        EXPECT_EQ(0, Run(steps));
        return std::wstring(Config().ReadString(HKEY_CURRENT_USER, L"", L"Language").GetBuffer());
    };
    EXPECT_EQ(L"DE", choose(L"Deutsch", L"English"));
    EXPECT_EQ(L"EN", choose(L"English", L"Deutsch"));
    EXPECT_EQ(1, messages);
}

TEST_F(ConfigPanelGeneral, OneLanguageShowsNoLanguageList)
{
    bool list = true;
    EXPECT_EQ(RESULT_USER_CANCELED, Run({kGeneralSettle, [&](HWND dialog) {
                                             list = Find(dialog, L"", L"ComboBox") != nullptr;
                                             PressOn(dialog, IDCANCEL);
                                         }}));
    EXPECT_FALSE(list);
}

