// Pictures of the portable safe builder's pages with the shipped English and German texts: up to
// the password the size page with its FAT32 warning and the working-folder page with its status
// text; on the image road the drive, mounted, image and finish pages; the removable road's drive
// page; saved under
// build/screenshots/portablesafe_builder_*_<language>.png. Each page's layout is checked as its
// picture is taken.
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "features/portablesafe/builder/BuildContext.h"
#include "features/portablesafe/builder/BuilderPages.h"
#include "features/portablesafe/builder/PortableSafeBuilder.h"
#include "features/safe/drive/VolumeLabel.h"
#include "features/safe/testing/SafeWizardTest.h"
#include "passwords/testing/SeededMountPoint.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"

namespace Velmorak {
namespace PortableSafe {
namespace {

using namespace SafeTesting;

// A USB stick: a removable letter of the mount manager (never A: or B:).
class CPictureStick : public CTestDrive {
public:
    CPictureStick() : CTestDrive(DRIVE_REMOVABLE, L"ONMLKJIHG") {}
};

// The mounted safe keeps the label the engine gave it.
BOOL WINAPI KeepLabel(const wchar_t*, const wchar_t*)
{
    return TRUE;
}

class PortableSafeBuilderPictures : public CSafeWizardTest {
protected:
    CWizardScript::Step Shot(const wchar_t* titleKey, const wchar_t* name, std::function<void(HWND)> action)
    {
        const std::wstring picture = std::wstring(L"portablesafe_builder_") + name + L"_" + m_shotLanguage;
        return OnPage(titleKey, [this, picture, action](HWND dialog) {
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), picture)) << picture;
            TestWindows::CLayoutAllowance allowance;
            allowance.m_extended = true;
            TestWindows::ExpectLayoutFits(dialog, allowance);
            m_shots.push_back(picture);
            action(dialog);
        });
    }
    std::vector<std::wstring> m_shots;
    const wchar_t* m_shotLanguage = L"EN";
};

TEST_F(PortableSafeBuilderPictures, CdRoadUpToThePassword)
{
    CTestFolder scratch;
    const std::wstring existing = Wide(MakeBackslashPath(RemoveTrailingSlash(scratch.Path())));
    for (const wchar_t* language : TestWindows::PICTURE_LANGUAGES) {
        SCOPED_TRACE(TestWindows::LanguageName(language));
        m_language.Set(language);
        m_shotLanguage = language;
        m_shots.clear();
        CWizardScript script({
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", L"welcome", [](HWND d) { Press(d, WIZARD_NEXT); }),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE", L"medium", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE",
                   [](HWND d) {
                       HWND bar = Control(d, SIZE_SLIDER);
                       SendMessageW(bar, TBM_SETPOS, TRUE, 16384);
                       SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
                   }),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE", L"size_fat32",
                 [](HWND d) {
                     HWND bar = Control(d, SIZE_SLIDER);
                     SendMessageW(bar, TBM_SETPOS, TRUE, 0);
                     SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
                     Press(d, WIZARD_NEXT);
                 }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_TEMPDIR_TITLE",
                   [existing](HWND d) { Type(d, TEMPDIR_FOLDER_EDIT, existing); }),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_TEMPDIR_TITLE", L"tempdir_exists",
                 [existing](HWND d) {
                     Type(d, TEMPDIR_FOLDER_EDIT, existing + L"\\Portable");
                     Press(d, WIZARD_NEXT);
                 }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORD_TITLE",
                   [](HWND d) {
                       Type(d, CTaskGetNewPassword::PASSWORD_BOX, kNewSafePassword);
                       Type(d, CTaskGetNewPassword::CONFIRM_BOX, kNewSafePassword);
                   }),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORD_TITLE", L"getnewpassword",
                 [](HWND d) { WizardOf(d)->CancelTask(); }),
        });
        RunPortableSafeBuilder(&m_product, &m_engine2, &m_ui);
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_EQ(m_shots.size(), 5u);
    }
}

// The image road in both languages, from the drive page to the finish page, with the stand-in
// image maker slowed so that its page is seen while it works.
TEST_F(PortableSafeBuilderPictures, IsoRoadPages)
{
    CTestFolder program;
    ASSERT_TRUE(program.MakeFolder(L"wux"));
    for (const wchar_t* source : {L"kryvol.dll", L"kryvolapi.dll", L"gdiplus.dll", L"wux/starter.exe", L"wux/autorun.inf",
                                  L"wux/kryvolsetup.exe", L"ui.res", L"FeaturePortableSafeMounter.res"})
        ASSERT_TRUE(program.WriteFile(source, "MZ", 2));
    const std::wstring standIn = TestPaths::Build(L"standins/portablesafe/mkisofs.exe");
    ASSERT_TRUE(CopyFileW(standIn.c_str(), MakeBackslashPath((program.Path() + L"mkisofs.exe").GetBuffer()), FALSE));
    SetProgramFolderOverride(program.Path());
    const auto previousLabel = Safe::SetVolumeLabelFunction(KeepLabel);
    SetEnvironmentVariableW(L"MKISOFS_STANDIN_SLOW_MS", L"20");
    for (const wchar_t* language : TestWindows::PICTURE_LANGUAGES) {
        SCOPED_TRACE(TestWindows::LanguageName(language));
        m_language.Set(language);
        m_shotLanguage = language;
        m_shots.clear();
        CTestFolder scratch;
        const std::wstring folder = Wide(MakeBackslashPath(scratch.Path() + L"Portable"));
        std::wstring drive;
        CWizardScript script({
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE",
                   [](HWND d) {
                       HWND bar = Control(d, SIZE_SLIDER);
                       SendMessageW(bar, TBM_SETPOS, TRUE, 0);
                       SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
                       Press(d, WIZARD_NEXT);
                   }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_TEMPDIR_TITLE",
                   [folder](HWND d) {
                       Type(d, TEMPDIR_FOLDER_EDIT, folder);
                       SendMessageW(Control(d, TEMPDIR_MAKEISO_BOX), BM_CLICK, 0, 0);
                       Press(d, WIZARD_NEXT);
                   }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORD_TITLE",
                   [](HWND d) {
                       EnterNewPassword(d, false);
                       Press(d, WIZARD_NEXT);
                   }),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEDRIVE_TITLE", L"choosedrive",
                 [&](HWND d) {
                     drive = ControlText(d, CHOOSEDRIVE_LIST);
                     Press(d, WIZARD_NEXT);
                 }),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_MOUNTED_TITLE", L"mounted",
                 [&](HWND d) {
                     HANDLE file = CreateFileW((drive + L"\\note.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                               nullptr);
                     CloseHandle(file);
                     m_ui.m_yesNo = {1};
                     Press(d, WIZARD_NEXT);
                 }),
            // the image page while the maker has written a part of the image
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_MAKEISO_TITLE", [](HWND) {}),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_MAKEISO_TITLE", L"finalize", [](HWND) {}),
            Shot(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISH_TITLE", L"finish", [](HWND d) { Press(d, WIZARD_NEXT); }),
        });
        RunPortableSafeBuilder(&m_product, &m_engine2, &m_ui);
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_EQ(m_shots.size(), 4u);
    }
    SetEnvironmentVariableW(L"MKISOFS_STANDIN_SLOW_MS", nullptr);
    Safe::SetVolumeLabelFunction(previousLabel);
    SetProgramFolderOverride(nullptr);
}

// The removable road's drive page in both languages, with a stick that holds a safe already, so
// that its note shows below the list.
TEST_F(PortableSafeBuilderPictures, RemovableDrivePage)
{
    CPictureStick stick;
    if (!stick.IsMapped())
        GTEST_SKIP() << stick.Why();
    Testing::CSeededMountPoint records(stick, MOUNT_POINT_REMOVABLE);
    ASSERT_TRUE(records.IsSet());
    CTestFolder program;
    ASSERT_TRUE(program.MakeFolder(L"wux"));
    for (const wchar_t* source : {L"kryvol.dll", L"kryvolapi.dll", L"gdiplus.dll", L"wux/starter.exe", L"wux/autorun.inf",
                                  L"wux/kryvolsetup.exe", L"ui.res", L"FeaturePortableSafeMounter.res"})
        ASSERT_TRUE(program.WriteFile(source, "MZ", 2));
    SetProgramFolderOverride(program.Path());
    HANDLE safe = CreateFileW(MakeBackslashPath(stick.Root() + L"wux.kbn"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
    ASSERT_NE(safe, INVALID_HANDLE_VALUE);
    CloseHandle(safe);
    for (const wchar_t* language : TestWindows::PICTURE_LANGUAGES) {
        SCOPED_TRACE(TestWindows::LanguageName(language));
        m_language.Set(language);
        m_shots.clear();
        const std::wstring picture = std::wstring(L"portablesafe_builder_chooseremovabledrive_") + language;
        CWizardScript script({
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE",
                   [](HWND d) {
                       SendMessageW(Control(d, 1), BM_CLICK, 0, 0);
                       Press(d, WIZARD_NEXT);
                   }),
            [&](HWND d) {
                if (!ShowsPage(d, L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEREMOVABLEDRIVE_TITLE") ||
                    SendMessageW(Control(d, CHOOSEREMOVABLE_LIST), LVM_GETITEMCOUNT, 0, 0) == 0 ||
                    !IsShown(d, CHOOSEREMOVABLE_NOTE))
                    return false;
                EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(d), picture)) << picture;
                // the list's column titles too: "Total size" and "Free space" must not be cut
                TestWindows::CLayoutAllowance titles;
                titles.m_extended = true;
                TestWindows::ExpectLayoutFits(d, titles);
                // the other note, of a drive with too little room, has the same place
                SetWindowTextW(Control(d, CHOOSEREMOVABLE_NOTE),
                               LoadStringTableText(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEREMOVABLEDRIVE_SIZE_TOO_SMALL"));
                TestWindows::ExpectLayoutFits(d, titles);
                m_shots.push_back(picture);
                WizardOf(d)->CancelTask();
                return true;
            },
        });
        RunPortableSafeBuilder(&m_product, &m_engine2, &m_ui);
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_EQ(m_shots.size(), 1u);
    }
    SetProgramFolderOverride(nullptr);
}

} // namespace
} // namespace PortableSafe
} // namespace Velmorak
