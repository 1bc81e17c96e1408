// Tests of the developer settings and the "Internal Error" box, with real windows.
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/base/Result.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

struct SeenBox {
    bool found = false;
    bool owned = true;
    std::wstring text;
};

SeenBox* g_seen = nullptr;

// Sees the message box once it is made ready (its WM_INITDIALOG has returned, on this thread),
// notes what it shows and closes it: the box is met on its own message, however late it comes.
LRESULT CALLBACK CloseInternalErrorBox(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG && g_seen && !g_seen->found) {
        wchar_t title[64] = {};
        GetWindowTextW(call->hwnd, title, 64);
        if (std::wstring(title) == L"Internal Error") {
            g_seen->found = true;
            g_seen->owned = GetWindow(call->hwnd, GW_OWNER) != nullptr;
            wchar_t text[256] = {};
            if (HWND label = GetDlgItem(call->hwnd, 0xFFFF))
                GetWindowTextW(label, text, 256);
            g_seen->text = text;
            PostMessageW(call->hwnd, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Set(const CTestRegistryKey& key, const wchar_t* name, DWORD value)
{
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Path(), name, value), RESULT_SUCCESS);
}

} // namespace

TEST(DeveloperConfig, InternalErrorBoxOnlyInDebugMode)
{
    CTestRegistryKey key;
    Set(key, L"Debug", 1);
    Set(key, L"ShowInternalMessageBox", 1);
    CDeveloperConfig config(key.Path());
    SeenBox seen;
    g_seen = &seen;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, CloseInternalErrorBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ShowInternalMessageWith(config, L"'%s' initialized in %ims", L"Safe", 42);
    UnhookWindowsHookEx(hook);
    g_seen = nullptr;
    EXPECT_TRUE(seen.found);
    EXPECT_FALSE(seen.owned);
    EXPECT_EQ(seen.text, L"'Safe' initialized in 42ms");

    // With Debug 0 nothing shows: the call returns at once, and no box is there.
    Set(key, L"Debug", 0);
    ShowInternalMessageWith(config, L"never shown");
    EXPECT_EQ(FindWindowW(L"#32770", L"Internal Error"), nullptr);
}

TEST(DeveloperConfig, GatedAndKeptValues)
{
    CTestRegistryKey key;
    Set(key, L"ShowErrorString", 1);
    Set(key, L"DrawTFormBaseRect", 1);
    Set(key, L"DialogFontSize", 12);
    Set(key, L"WriteUserLog", 1);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key.Path(), L"Language", L"DE"), RESULT_SUCCESS);
    CDeveloperConfig config(key.Path());
    EXPECT_FALSE(config.IsDebug());
    EXPECT_FALSE(config.IsShowErrorString());
    EXPECT_FALSE(config.IsDrawTFormBaseRect());
    EXPECT_EQ(config.GetDialogFontSize(), 0u);
    EXPECT_TRUE(config.GetLanguage().IsEmpty());
    EXPECT_TRUE(config.IsWriteUserLog());   // not gated

    Set(key, L"Debug", 1);
    EXPECT_TRUE(config.IsShowErrorString());    // asked again on every question
    EXPECT_EQ(config.GetLanguage(), L"DE");
    EXPECT_FALSE(config.IsDrawTFormBaseRect()); // kept from construction until the reload
    config.Reload();
    EXPECT_TRUE(config.IsDrawTFormBaseRect());
    EXPECT_EQ(config.GetDialogFontSize(), 12u);
    // The settings panel writes through the property-container operations.
    config.SetDWORD(L"ShowInitTimes", 1);
    EXPECT_TRUE(config.IsShowInitTimes());
}

TEST(DeveloperConfig, TheModulesConfigurationUsesTheFixedKey)
{
    EXPECT_EQ(GetDeveloperConfig().GetPath(), L"Software/Velmorak/DeveloperSettings");
}
