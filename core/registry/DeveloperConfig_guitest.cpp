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

// Watches for the message box from a second thread, notes what it shows and closes it.
DWORD WINAPI CloseInternalErrorBox(void* parameter)
{
    SeenBox* seen = static_cast<SeenBox*>(parameter);
    for (int i = 0; i < 500 && !seen->found; ++i) {
        HWND box = FindWindowW(L"#32770", L"Internal Error");
        if (box) {
            seen->found = true;
            seen->owned = GetWindow(box, GW_OWNER) != nullptr;
            wchar_t text[256] = {};
            HWND label = GetDlgItem(box, 0xFFFF);
            if (label)
                GetWindowTextW(label, text, 256);
            seen->text = text;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(20);
    }
    return 0;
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
    HANDLE watcher = CreateThread(nullptr, 0, CloseInternalErrorBox, &seen, 0, nullptr);
    ShowInternalMessageWith(config, L"'%s' initialized in %ims", L"Safe", 42);
    WaitForSingleObject(watcher, 15000);
    CloseHandle(watcher);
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
