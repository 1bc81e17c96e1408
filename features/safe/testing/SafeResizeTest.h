// Test helpers of the safe resize wizard: the stand-in's working area on the run's own small
// tmpfs (tests/with-tmpfs.sh), so that the room the wizard measures on a safe's drive is the
// safe's content alone, and the password page's box.
#pragma once
#include "features/safe/testing/SafeWizardTest.h"
#include <cstdlib>

namespace Velmorak {
namespace SafeTesting {

inline BOOL CALLBACK TakePasswordBox(HWND window, LPARAM result)
{
    if (!(GetWindowLongW(window, GWL_STYLE) & ES_PASSWORD))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// Types into the password page's box.
inline void EnterPassword(HWND dialog, const wchar_t* password)
{
    HWND box = nullptr;
    EnumChildWindows(dialog, TakePasswordBox, reinterpret_cast<LPARAM>(&box));
    SetWindowTextW(box, password);
}

// Waits until the password page was shown, which empties its box, then enters the password
// and goes on.
inline CWizardScript::Step OnPasswordPage(const wchar_t* password)
{
    return [password](HWND dialog) {
        CWizard* wizard = WizardOf(dialog);
        if (!ShowsPage(dialog, L"IDS_SAFE_RESIZE_GETPASSWORD_TITLE") || !wizard || !wizard->IsPageShown())
            return false;
        EnterPassword(dialog, password);
        Press(dialog, WIZARD_NEXT);
        return true;
    };
}

// The wizard test with the working area on the tmpfs; skips without one. Safes are at most
// 64 MiB, and Wine's volumes, which cannot be locked, do not count as in use.
class CSafeResizeTest : public CSafeWizardTest {
protected:
    void SetUp() override
    {
        const char* tmpfs = getenv("VELMORAK_TMPFS");
        if (!tmpfs || !*tmpfs)
            GTEST_SKIP() << "no tmpfs mounted for this run";
        CSafeWizardTest::SetUp();
        std::wstring area = L"Z:";
        for (const char* c = tmpfs; *c; ++c)
            area += *c == '/' ? L'\\' : wchar_t(*c);
        m_area = area + L"\\work-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_WORKAREA", m_area.c_str());
        m_product.m_numbers[L"Safe_dwMaxDriveSizeMB"] = 64;
        m_engine2.m_inUse = 0;
    }
    void TearDown() override
    {
        if (m_area.empty())
            return;
        CSafeWizardTest::TearDown();
        (void)DeleteDirectoryTree(MakeSlashDirectoryPath(m_area.c_str()));
    }

    std::wstring m_area;
};

} // namespace SafeTesting
} // namespace Velmorak
