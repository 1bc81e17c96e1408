// The password manager's page over its shipped description in the real configuration dialog:
// the boxes as the settings read them, what OK writes, the key-device box, and the buttons.
// Clicks and OK are real messages posted from a timer of the test's thread.
#include "features/passwordmanager/config/ConfigPanelPasswordManager.h"
#include "core/files/Path.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using TestWindows::CModalDriver;

namespace {

using Panel = CConfigPanelPasswordManager;

class CRecordingRemote : public Panel::IRemote {
public:
    void RequestChangePassword(CUI& ui) override { m_requests.push_back(&ui); }
    void NotifyConfigChanged() override { ++m_notified; }
    std::vector<CUI*> m_requests;
    int m_notified = 0;
};

// The database's password on a key device or not, as the test says.
class CKeyDeviceManager : public CTestManager {
public:
    using CTestManager::CTestManager;
    int IsDatabaseOnKeyDevice() override { return m_onKeyDevice; }
    int m_onKeyDevice = 0;
};

const wchar_t* const kBoxNames[] = {L"MinimizeTimeoutEnabled", L"AutoFillEnabled", L"PopupNotifyEnabled",
                                    L"OpenOnTokenInsert"};
const int kBoxes[] = {Panel::ID_MINIMIZETIMEOUT, Panel::ID_AUTOFILL, Panel::ID_POPUPNOTIFY, Panel::ID_OPENONTOKENINSERT};

class ConfigPanelPasswordManager : public ::testing::Test {
protected:
    ConfigPanelPasswordManager()
    {
        m_panel.Bind(m_host.GetConfig());
        m_panel.SetPasswordManager(&m_manager);
        m_panel.SetRemote(&m_remote);
    }
    // Shows the configuration dialog with the page; the steps run on the open dialog (the
    // page's own controls are reached through the panel). Counts the message dialogs that
    // came up over it (each is answered with OK).
    int Show(std::vector<CModalDriver::Step> steps)
    {
        CConfigPanels panels;
        panels.Add(&m_panel);
        int messages = 0;
        steps.insert(steps.begin(), [](HWND) {});
        steps.push_back([&](HWND dialog) {
            if (GetDlgItem(dialog, CConfigDlg::TREE_ID))
                return;
            ++messages;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        CModalDriver driver(std::move(steps));
        (void)m_env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
        m_messages = messages;
        return messages;
    }
    HWND Control(int id) { return m_panel.GetControlWindow(id); }
    LRESULT Checked(int id) { return SendMessageW(Control(id), BM_GETCHECK, 0, 0); }
    static void PressOK(HWND dialog)
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
    }
    bool UserValueExists(const wchar_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, MakeBackslashPath(m_host.SettingsKey()), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const bool exists = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return exists;
    }
    DWORD UserValue(const wchar_t* name)
    {
        return m_host.m_config.ReadDWORD(HKEY_CURRENT_USER, L"PasswordManager", name);
    }

    CTestProductUI m_env;
    CTestHost m_host;
    CKeyDeviceManager m_manager{m_host};
    CRecordingRemote m_remote;
    Panel m_panel;
    int m_messages = 0;
};

} // namespace

// Without any value the four named boxes (and the unnamed one) are ticked; unticking one writes
// 0 for the user and nothing else is written; OK tells the other instances and never asks for a
// restart.
TEST_F(ConfigPanelPasswordManager, DefaultsShowTickedAndOKWritesOnlyWhatChanged)
{
    std::vector<LRESULT> shown;
    BOOL tokenBoxEnabled = TRUE;
    Show({[&](HWND dialog) {
        for (int box : kBoxes)
            shown.push_back(Checked(box));
        tokenBoxEnabled = IsWindowEnabled(Control(Panel::ID_OPENONTOKENINSERT));
        SendMessageW(Control(Panel::ID_AUTOFILL), BM_SETCHECK, BST_UNCHECKED, 0);
        PressOK(dialog);
    }});
    EXPECT_EQ(shown, (std::vector<LRESULT>{BST_CHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED}));
    EXPECT_FALSE(tokenBoxEnabled);
    EXPECT_TRUE(UserValueExists(L"AutoFillEnabled"));
    EXPECT_EQ(UserValue(L"AutoFillEnabled"), 0u);
    for (const wchar_t* name : {L"MinimizeTimeoutEnabled", L"PopupNotifyEnabled", L"OpenOnTokenInsert",
                                L"CloseOnTokenRemove"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        EXPECT_FALSE(UserValueExists(name));
    }
    EXPECT_EQ(m_remote.m_notified, 1);
    EXPECT_EQ(m_messages, 0);  // no restart message
}

// A machine policy wins over the user's value: the box shows the policy, ticking it writes the
// user's value, and the next showing shows the policy again.
TEST_F(ConfigPanelPasswordManager, APolicyValueShowsAgainAfterTheUserChangedTheBox)
{
    m_host.m_config.WriteDWORD(HKEY_CURRENT_USER, L"PasswordManager", L"PopupNotifyEnabled", 1);
    CConfig policies(m_host.m_key.Sub(L"Policies"));
    policies.WriteDWORD(HKEY_LOCAL_MACHINE, L"PasswordManager", L"PopupNotifyEnabled", 0);
    LRESULT first = -1, second = -1;
    Show({[&](HWND dialog) {
        first = Checked(Panel::ID_POPUPNOTIFY);
        SendMessageW(Control(Panel::ID_POPUPNOTIFY), BM_SETCHECK, BST_CHECKED, 0);
        PressOK(dialog);
    }});
    EXPECT_EQ(UserValue(L"PopupNotifyEnabled"), 1u);
    Show({[&](HWND dialog) {
        second = Checked(Panel::ID_POPUPNOTIFY);
        PressOK(dialog);
    }});
    EXPECT_EQ(first, BST_UNCHECKED);
    EXPECT_EQ(second, BST_UNCHECKED);
}

// The key-device box can be changed only while the database's password is kept on a key device.
TEST_F(ConfigPanelPasswordManager, TheKeyDeviceBoxIsEnabledOnlyForAKeyDevicePassword)
{
    for (int onKeyDevice : {0, 1}) {
        SCOPED_TRACE(onKeyDevice);
        m_manager.m_onKeyDevice = onKeyDevice;
        BOOL enabled = -1;
        Show({[&](HWND dialog) {
            enabled = IsWindowEnabled(Control(Panel::ID_OPENONTOKENINSERT));
            PressOK(dialog);
        }});
        EXPECT_EQ(enabled != FALSE, onKeyDevice == 1);
    }
}

// The location shows the database file; after Move it shows the new one. Change password asks
// the remote interface with the configuration dialog's UI service.
TEST_F(ConfigPanelPasswordManager, MoveShowsTheNewLocationAndChangePasswordAsksTheOpenWindow)
{
    CScriptedUI quiet;
    CPassword password = Typed(L"Tr0ub4dor&3");
    ASSERT_EQ(m_manager.Open(quiet, password, 1), RESULT_SUCCESS);
    ASSERT_EQ(m_manager.Close(quiet, 1), RESULT_SUCCESS);
    const TStrW before = m_manager.GetDefaultDatabasePath();
    const TStrW target = m_host.m_folder / L"Moved/passwords.zub";
    CreateDirectoryW(MakeBackslashPath(m_host.m_folder / L"Moved"), nullptr);
    m_manager.m_answer = target;
    std::wstring shownBefore, shownAfter;
    int questions = 0;
    Show({[&](HWND dialog) {
              wchar_t text[MAX_PATH] = {};
              GetWindowTextW(Control(Panel::ID_FILELOCATION), text, MAX_PATH);
              shownBefore = text;
              SendMessageW(Control(Panel::ID_CHANGEPASSWORD), BM_CLICK, 0, 0);
              PostMessageW(GetParent(Control(Panel::ID_MOVE)), WM_COMMAND,
                           MAKEWPARAM(GetDlgCtrlID(Control(Panel::ID_MOVE)), BN_CLICKED), LPARAM(Control(Panel::ID_MOVE)));
          },
          [&](HWND question) {
              ++questions;
              PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
          },
          [&](HWND success) { PostMessageW(success, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); },
          [&](HWND dialog) {
              wchar_t text[MAX_PATH] = {};
              GetWindowTextW(Control(Panel::ID_FILELOCATION), text, MAX_PATH);
              shownAfter = text;
              PressOK(dialog);
          }});
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(shownBefore, std::wstring(MakeBackslashPath(before).GetBuffer()));
    EXPECT_EQ(shownAfter, std::wstring(MakeBackslashPath(target).GetBuffer()));
    ASSERT_EQ(m_remote.m_requests.size(), 1u);
    EXPECT_NE(m_remote.m_requests[0], nullptr);
}
