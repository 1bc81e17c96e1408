// Pictures of every page of the safe resize wizard with the shipped English and German texts,
// taken while an empty safe gets a larger container (the new container's creation slowed by the
// stand-in engine, so that the progress page is seen at work); saved under
// build/screenshots/safe_resize_*.png. Each page's layout is checked as its picture is taken.
#include "features/safe/testing/SafeResizeTest.h"
#include "core/files/Drive.h"
#include "features/safe/resize/ResizeContext.h"
#include "features/safe/resize/ResizePages.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"
#include <string>

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace Safe;

const wchar_t kPassword[] = L"open sesame 7";

// What the progress line of the new container's making shows once it counts in megabytes, in
// the current language: " MB of " in English.
std::wstring MegabytesMadeText()
{
    const std::wstring status = Key(L"IDS_SAFE_SETUP_FORMATTING_STATUS");
    const size_t from = status.find(L"<CURRENT/>");
    const size_t to = status.find(L"<TOTAL/>");
    if (from == std::wstring::npos || to == std::wstring::npos || to < from)
        return L" MB ";
    return L" MB" + status.substr(from + 10, to - from - 10);
}

class SafeResizePicturesOnTmpfs : public CSafeResizeTest {
protected:
    // Takes the picture of the page and checks its layout, then acts on it.
    CWizardScript::Step Shot(const wchar_t* titleKey, const wchar_t* name, std::function<void(HWND)> action)
    {
        const std::wstring picture = m_shotLanguage == std::wstring(L"EN") ? std::wstring(name)
                                                                           : std::wstring(name) + L"_" + m_shotLanguage;
        return OnPage(titleKey, [this, picture, action](HWND dialog) {
            // the run pumps its own messages: what it changed is painted before the picture
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), picture)) << picture;
            TestWindows::ExpectLayoutFits(dialog, TestWindows::ExtendedLayout());
            m_shots.push_back(picture);
            action(dialog);
        });
    }
    std::vector<std::wstring> m_shots;
    const wchar_t* m_shotLanguage = L"EN";
    // An empty safe resized in the language, each page's picture taken.
    void ResizeIn(const wchar_t* language);
};

// One language per test: each resize needs the small working area to itself.
TEST_F(SafeResizePicturesOnTmpfs, Pages)
{
    ResizeIn(L"EN");
}

TEST_F(SafeResizePicturesOnTmpfs, PagesInGerman)
{
    ResizeIn(L"DE");
}

void SafeResizePicturesOnTmpfs::ResizeIn(const wchar_t* language)
{
    SCOPED_TRACE(TestWindows::LanguageName(language));
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_CREATE_DELAY_MS", L"40");
    m_language.Set(language);
    m_shotLanguage = language;
    const std::wstring name = std::wstring(L"Private") + language;
    AddSafe(name.c_str(), kPassword);
    auto safes = Load();
    ISecureDrive* drive = safes->FindDrive(name.c_str());
    ASSERT_TRUE(drive);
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
        [made = MegabytesMadeText()](HWND d) {
            // once the bar has moved: a megabyte or more of the new container is made
            return ShowsPage(d, L"IDS_SAFE_RESIZE_RESIZING_TITLE") &&
                   TestWindows::ControlTexts(d).find(made) != std::wstring::npos;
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

// On the stand-in's own working area, in the prefix (no tmpfs of the run): the safe's drive is a
// volume of the container's size, so the size page shows the safe's own room and content.
class SafeResizeWizardOnTheWorkingArea : public CSafeWizardTest {
protected:
    void SetUp() override
    {
        CSafeWizardTest::SetUp();
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_WORKAREA", nullptr);
        m_product.m_numbers[L"Safe_dwMaxDriveSizeMB"] = 64;
        m_engine2.m_inUse = 0;   // Wine's volumes cannot be locked
    }
};

// A safe of 50 MB holding 3 MB is made as small as it may be: the smallest size on the page is
// its content and the reserve, and the new container has that size and the same content.
TEST_F(SafeResizeWizardOnTheWorkingArea, FiftyMegabytesMadeAsSmallAsTheContent)
{
    const TStrW file = Container(L"Large.kbn");
    ASSERT_EQ(m_engine.Format(file, TextPassword(kPassword), 50, nullptr), RESULT_SUCCESS);
    TArray<TStrW> letters;
    ASSERT_GT(m_engine.GetFreeDriveLetters(letters), 0);
    const TStrW letter = letters[letters.GetCount() - 1];
    const std::wstring root = Wide(letter) + L"\\";
    std::string content;
    ASSERT_EQ(m_engine.Mount(letter, file, TextPassword(kPassword), 0), RESULT_SUCCESS);
    for (int i = 0; i < 3; ++i) {
        std::string bytes(1 << 20, char('a' + i));
        for (size_t k = 0; k < bytes.size(); k += 4096)
            bytes[k] = char(k / 4096);
        content += bytes;
        EXPECT_TRUE(PutFileBytes((root + L"part " + std::to_wstring(i) + L".bin").c_str(), bytes));
    }
    DWORD total = 0, free = 0, available = 0, used = 0, usedOnDisk = 0;
    ASSERT_EQ(GetDeviceSpaceMB(Wide(letter).c_str(), &total, &free, &available, &used, &usedOnDisk), RESULT_SUCCESS);
    ASSERT_EQ(m_engine.Unmount(letter, 1), RESULT_SUCCESS);
    EXPECT_EQ(total, 50u) << "the drive is the container's";
    EXPECT_GE(usedOnDisk, 3u);
    EXPECT_LT(usedOnDisk, 5u) << "the drive counts what the safe holds";
    const uint32_t smallest = usedOnDisk + CSafeResizeContext::CONTENT_RESERVE_MIB;
    Safe::CSecureDriveConfig config;
    config.SetPath(m_key.Sub(L"Safe/Enum/key-Large"));
    config.SetID(L"Large");
    config.SetFile(file);
    auto safes = Load();
    ISecureDrive* drive = safes->FindDrive(L"Large");
    ASSERT_TRUE(drive);

    std::wstring minimum, shown;
    CWizardScript script({
        OnPage(L"IDS_SAFE_RESIZE_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPasswordPage(kPassword),
        OnPage(L"IDS_SAFE_RESIZE_SIZE_TITLE",
               [&](HWND d) {
                   MoveSlider(d, 0);
                   minimum = ControlText(d, SAFE_SETUP_SLIDER_MINIMUM);
                   shown = ControlText(d, SAFE_SETUP_SLIDER_VALUE);
                   RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                   EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(d), L"safe_resize_own_volume_size"));
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_RESIZE_FINISH_TITLE",
               [](HWND d) {
                   RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                   EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(d), L"safe_resize_own_volume_finish"));
                   Press(d, IDOK);
               }),
    });
    EXPECT_EQ(drive->Resize(&m_ui), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    for (const std::wstring& entry : m_ui.Entries(L"error:"))
        ADD_FAILURE() << std::string(entry.begin(), entry.end());
    EXPECT_EQ(minimum, Wide(FormatSizeMiB(smallest)));
    EXPECT_EQ(shown, minimum);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW(SystemPath(file).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, smallest * 1048576u);
    EXPECT_TRUE(drive->IsClosed());
    std::string after;
    ASSERT_EQ(m_engine.Mount(letter, file, TextPassword(kPassword), 1), RESULT_SUCCESS);
    for (int i = 0; i < 3; ++i)
        after += FileBytes((root + L"part " + std::to_wstring(i) + L".bin").c_str());
    EXPECT_EQ(m_engine.Unmount(letter, 1), RESULT_SUCCESS);
    EXPECT_TRUE(after == content) << "the content differs after the resize";
}

} // namespace
} // namespace Velmorak
