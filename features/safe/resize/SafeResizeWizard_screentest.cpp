// Pictures of every page of the safe resize wizard with the shipped English texts, taken while an
// empty safe gets a larger container (the new container's creation slowed by the stand-in
// engine, so that the progress page is seen at work); saved under build/screenshots/safe_resize_*.png.
#include "features/safe/testing/SafeResizeTest.h"
#include "features/safe/resize/ResizePages.h"
#include "product/testing/Screenshots.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace Safe;

const wchar_t kPassword[] = L"open sesame 7";

class SafeResizePicturesOnTmpfs : public CSafeResizeTest {
protected:
    // Takes the picture of the page, then acts on it.
    CWizardScript::Step Shot(const wchar_t* titleKey, const wchar_t* name, std::function<void(HWND)> action)
    {
        return OnPage(titleKey, [this, name, action](HWND dialog) {
            // the run pumps its own messages: what it changed is painted before the picture
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), name)) << name;
            m_shots.push_back(name);
            action(dialog);
        });
    }
    std::vector<std::wstring> m_shots;
};

TEST_F(SafeResizePicturesOnTmpfs, Pages)
{
    AddSafe(L"Private", kPassword);
    auto safes = Load();
    ISecureDrive* drive = safes->FindDrive(L"Private");
    ASSERT_TRUE(drive);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_CREATE_DELAY_MS", L"40");
    CWizardScript script({
        Shot(L"IDS_SAFE_RESIZE_WELCOME_TITLE", L"safe_resize_welcome", [](HWND d) { Press(d, WIZARD_NEXT); }),
        [](HWND d) {
            // the page empties its box once it is shown
            CWizard* wizard = WizardOf(d);
            if (!ShowsPage(d, L"IDS_SAFE_RESIZE_GETPASSWORD_TITLE") || !wizard || !wizard->IsPageShown())
                return false;
            EnterPassword(d, kPassword);
            return true;
        },
        Shot(L"IDS_SAFE_RESIZE_GETPASSWORD_TITLE", L"safe_resize_getpassword", [](HWND d) { Press(d, WIZARD_NEXT); }),
        // the slider on the safe's own size: the warning shows
        Shot(L"IDS_SAFE_RESIZE_SIZE_TITLE", L"safe_resize_size_current", [](HWND d) { MoveSlider(d, 2048); }),
        Shot(L"IDS_SAFE_RESIZE_SIZE_TITLE", L"safe_resize_size", [](HWND d) { Press(d, WIZARD_NEXT); }),
        [](HWND d) {
            // once the bar has moved: a megabyte or more of the new container is made
            return ShowsPage(d, L"IDS_SAFE_RESIZE_RESIZING_TITLE") &&
                   TestWindows::ControlTexts(d).find(L" MB of ") != std::wstring::npos;
        },
        Shot(L"IDS_SAFE_RESIZE_RESIZING_TITLE", L"safe_resize_resizing", [](HWND) {}),
        Shot(L"IDS_SAFE_RESIZE_FINISH_TITLE", L"safe_resize_finish", [](HWND d) { Press(d, IDOK); }),
    });
    EXPECT_EQ(drive->Resize(&m_ui), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_shots.size(), 6u);
    for (const std::wstring& entry : m_ui.Entries(L"error:"))
        ADD_FAILURE() << std::string(entry.begin(), entry.end());
}

} // namespace
} // namespace Velmorak
