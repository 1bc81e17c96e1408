// The anti-theft feature over an engine that plays the service: its number, names and tray entry,
// installation and removal, the start check with its deprecation message; and its configuration
// page in the real configuration dialog, for administrators and others.
#include "features/antitheft/feature/FeatureAntiTheft.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestRegistryKey.h"
#include "features/antitheft/engine/AntiTheftService.h"
#include "features/antitheft/testing/FakeAntiTheftEngine.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/TestProductUI.h"
#include "ui/menu/EZMenuItem.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::AntiTheft;
using Velmorak::AntiTheftTesting::CFakeEngine;
using TestWindows::CModalDriver;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The messages the feature shows, answered at once.
class CMessageUI : public CUI {
public:
    int ShowMessage(const wchar_t* text, int buttons, int icon, int, const wchar_t* dontShowKey, int, int) override
    {
        m_messages.push_back(std::wstring(text ? text : L"") + L"|" + (dontShowKey ? dontShowKey : L""));
        m_buttons = buttons;
        m_icon = icon;
        return RESULT_SUCCESS;
    }
    std::vector<std::wstring> m_messages;
    int m_buttons = -1;
    int m_icon = -1;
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
    TStrW GetWebHost() override { return TStrW(L"127.0.0.1:8080"); }
    std::vector<std::wstring> m_commands;
};

// The feature over the fake engine, showing its messages through the recording service.
class CTestFeature : public CFeatureAntiTheft {
public:
    CTestFeature() { SetEngine(m_fake = new CFakeEngine); }
    CUI* GetUI() override { return &m_messages; }
    CFakeEngine* m_fake;
    CMessageUI m_messages;
};

class AntiTheftFeature : public testing::Test {
protected:
    AntiTheftFeature()
        : m_folder(ProductXml("Tavrix", "<Name value=\"Tavrix\"/>")),
          m_product(new CCommandProduct(&m_folder.Archives()))
    {
        (void)m_product->LoadDescription(L"PRODUCT_TEST");
        m_feature = new CTestFeature;
        m_feature->SetProduct(m_product);
    }
    ~AntiTheftFeature() override
    {
        m_feature->Release();
        m_product->Release();
    }
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder;
    CCommandProduct* m_product;
    CTestFeature* m_feature;
};

TEST_F(AntiTheftFeature, NumberNamesAndTrayEntry)
{
    EXPECT_EQ(m_feature->GetFeatureNumber(), 14);
    EXPECT_EQ(Text(m_feature->GetID()), L"AntiTheft");
    EXPECT_EQ(Text(m_feature->GetName(PRODUCT_NAME_SUITE)), L"Anti-Theft");
    EXPECT_EQ(Text(m_feature->GetName(PRODUCT_NAME_FULL)), L"Tavrix Anti-Theft");
    CEZMenuItemArray items;
    ASSERT_EQ(m_feature->AddTrayMenuItems(items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0].m_command, CFeatureAntiTheft::TRAY_COMMAND_OPEN);
    EXPECT_EQ(Text(items[0].m_text), L"Open Anti-Theft");
    EXPECT_EQ(m_feature->ExecuteTrayCommand(items[0].m_command), RESULT_SUCCESS);
    EXPECT_EQ(m_product->m_commands, std::vector<std::wstring>{L"AntiTheft|"});
}

// Installation prepares the service, tells it the report target and switches reporting on;
// without the program nothing is switched on and the preparation's code comes back. Removal
// stops and deletes it.
TEST_F(AntiTheftFeature, InstallAndUninstall)
{
    CFakeEngine& engine = *m_feature->m_fake;
    engine.m_installed = engine.m_running = false;
    engine.m_installResult = RESULT_FILE_NOTFOUND;
    EXPECT_EQ(m_feature->OnInstall(), RESULT_FILE_NOTFOUND);
    EXPECT_EQ(engine.m_calls, std::vector<std::wstring>{L"InstallService"});

    engine.m_calls.clear();
    engine.m_installResult = RESULT_SUCCESS;
    EXPECT_EQ(m_feature->OnInstall(), RESULT_SUCCESS);
    EXPECT_EQ(engine.m_calls, (std::vector<std::wstring>{L"InstallService", L"Initialize", L"StartService",
                                                         L"SetTarget", L"Enable"}));
    EXPECT_EQ(engine.m_target, Text(AntiTheftEngine::BuildReportTargetUrl(m_product)));
    EXPECT_EQ(engine.m_target.rfind(L"http://127.0.0.1:8080/?area=antitheft-sossignal&product=Tavrix&language=EN", 0),
              0u);
    EXPECT_TRUE(engine.IsActive());

    engine.m_calls.clear();
    EXPECT_EQ(m_feature->OnUninstall(), RESULT_SUCCESS);
    EXPECT_EQ(engine.m_calls, (std::vector<std::wstring>{L"StopService", L"UninstallService"}));
    EXPECT_FALSE(engine.IsServiceInstalled());
}

// The start check starts a stopped service and warns once per start of a deprecated version,
// with the key that lets the user silence it.
TEST_F(AntiTheftFeature, StartCheck)
{
    CFakeEngine& engine = *m_feature->m_fake;
    engine.m_running = false;
    EXPECT_EQ(m_feature->OnInit(), RESULT_SUCCESS);
    EXPECT_TRUE(engine.IsServiceRunning());
    EXPECT_TRUE(m_feature->m_messages.m_messages.empty());

    engine.m_lastResult = L"12/16/2026 3:04:05 PM DEPRECATED";
    EXPECT_EQ(m_feature->OnInit(), RESULT_SUCCESS);
    ASSERT_EQ(m_feature->m_messages.m_messages.size(), 1u);
    EXPECT_EQ(m_feature->m_messages.m_messages[0].substr(0, 13), L"This version ");
    EXPECT_EQ(m_feature->m_messages.m_messages[0].substr(m_feature->m_messages.m_messages[0].find(L'|')),
              L"|AntiTheft_DeprecatedWarning");
    EXPECT_EQ(m_feature->m_messages.m_icon, 7);
}

// The page with its own engine and the user's rights as the test says.
class CTestPanel : public CConfigPanelAntiTheft {
public:
    CTestPanel() { SetEngine(m_fake = new CFakeEngine); }
    bool IsAdministrator() override { return m_admin; }
    CFakeEngine* m_fake;
    bool m_admin = true;
};

class AntiTheftConfigPanel : public testing::Test {
protected:
    AntiTheftConfigPanel() : m_config(m_key.Path())
    {
        m_config.AddRoot(HKEY_CURRENT_USER, m_key.Path(), CONFIG_USER_SETTINGS);
        m_panel.Bind(&m_config);
    }
    // Shows the configuration dialog with the page; the step runs on the open dialog and ends it.
    void Show(std::function<void(HWND)> step)
    {
        CConfigPanels panels;
        panels.Add(&m_panel);
        CModalDriver driver({[](HWND) {}, step});
        (void)m_env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
    }
    HWND Box() { return m_panel.GetControlWindow(CConfigPanelAntiTheft::ID_CHECKENABLESERVICE); }
    static void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    DWORD Stored() { return m_config.ReadDWORD(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService"); }
    bool HasStored()
    {
        DWORD value = 0;
        return RegistryReadDWORD(HKEY_CURRENT_USER, m_key.Sub(L"AntiTheft"), L"EnableService", value) == RESULT_SUCCESS;
    }
    HWND StateLabel() { return m_panel.GetControlWindow(CConfigPanelAntiTheft::ID_LABELSERVICESTATE); }

    CTestProductUI m_env;
    CTestRegistryKey m_key;
    CConfig m_config;
    CTestPanel m_panel;
};

// An administrator's box follows the service and its change reaches the service.
TEST_F(AntiTheftConfigPanel, AdministratorSwitchesTheService)
{
    m_panel.m_fake->m_active = true;
    LRESULT shown = -1;
    BOOL enabled = FALSE;
    Show([&](HWND dialog) {
        shown = SendMessageW(Box(), BM_GETCHECK, 0, 0);
        enabled = IsWindowEnabled(Box());
        SendMessageW(Box(), BM_SETCHECK, BST_UNCHECKED, 0);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(shown, BST_CHECKED);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Stored(), 0u);
    EXPECT_FALSE(m_panel.m_fake->IsActive());
    EXPECT_EQ(m_panel.m_fake->m_calls, std::vector<std::wstring>{L"Disable"});
}

// Another user sees the service's state, cannot change it, and OK only reads the service again.
TEST_F(AntiTheftConfigPanel, OthersOnlySeeTheServiceState)
{
    m_panel.m_admin = false;
    m_panel.m_fake->m_active = true;
    LRESULT shown = -1;
    BOOL enabled = TRUE;
    Show([&](HWND dialog) {
        shown = SendMessageW(Box(), BM_GETCHECK, 0, 0);
        enabled = IsWindowEnabled(Box());
        SendMessageW(Box(), BM_SETCHECK, BST_UNCHECKED, 0);
        m_panel.m_fake->m_active = false;  // switched off meanwhile by an administrator
        Press(dialog, IDOK);
    });
    EXPECT_EQ(shown, BST_CHECKED);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(Stored(), 0u);
    EXPECT_TRUE(m_panel.m_fake->m_calls.empty());
}

// A deprecated version cannot be switched at all.
TEST_F(AntiTheftConfigPanel, DeprecatedIsClearedAndDisabled)
{
    m_panel.m_fake->m_active = true;
    m_panel.m_fake->m_lastResult = L"12/16/2026 3:04:05 PM DEPRECATED";
    LRESULT shown = -1;
    BOOL enabled = TRUE;
    Show([&](HWND dialog) {
        shown = SendMessageW(Box(), BM_GETCHECK, 0, 0);
        enabled = IsWindowEnabled(Box());
        Press(dialog, IDOK);
    });
    EXPECT_EQ(shown, BST_UNCHECKED);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(m_panel.m_fake->m_calls.empty());
    EXPECT_EQ(Stored(), 1u);
}

// The page shows what the service does, and only OK stores anything: a page looked at and
// cancelled leaves no setting behind, whatever the service's state; with the service missing or
// stopped the box cannot be used, the page says why, and OK stores and sends nothing.
TEST_F(AntiTheftConfigPanel, OnlyOkChangesTheSetting)
{
    enum Service { NONE, STOPPED, RUNNING };
    const struct {
        const char* name;
        Service service;
        bool active;
        int button;
        const wchar_t* stateText;  // the reason shown below the box, or null for none
    } rows[] = {
        {"on, cancelled", RUNNING, true, IDCANCEL, nullptr},
        {"off, cancelled", RUNNING, false, IDCANCEL, nullptr},
        {"not installed, cancelled", NONE, false, IDCANCEL, L"IDS_ANTITHEFT_CONFIGPANEL_NOTINSTALLED"},
        {"not installed, OK", NONE, false, IDOK, L"IDS_ANTITHEFT_CONFIGPANEL_NOTINSTALLED"},
        {"stopped, OK", STOPPED, false, IDOK, L"IDS_ANTITHEFT_CONFIGPANEL_NOTRUNNING"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_config.DeleteValue(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService");
        CFakeEngine& engine = *m_panel.m_fake;
        engine.m_calls.clear();
        engine.m_installed = row.service != NONE;
        engine.m_running = row.service == RUNNING;
        engine.m_active = row.active;
        LRESULT shown = -1;
        BOOL enabled = FALSE, stateShown = FALSE;
        std::wstring state;
        Show([&](HWND dialog) {
            shown = SendMessageW(Box(), BM_GETCHECK, 0, 0);
            enabled = IsWindowEnabled(Box());
            stateShown = IsWindowVisible(StateLabel());
            wchar_t text[512] = {};
            GetWindowTextW(StateLabel(), text, 512);
            state = text;
            Press(dialog, row.button);
        });
        EXPECT_EQ(shown, row.active ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(enabled != FALSE, row.service == RUNNING);
        EXPECT_EQ(stateShown != FALSE, row.stateText != nullptr);
        if (row.stateText) {
            EXPECT_EQ(state, Text(LoadStringTableText(row.stateText)));
        }
        EXPECT_FALSE(HasStored());
        EXPECT_TRUE(engine.m_calls.empty());
    }
}

} // namespace
