// Pictures of the shredder's pages in the real wizard, in English and German, for people to look
// at: the main wizard from the welcome page to the file finish page, the finish page after a
// failed run, the free-space wizard, and the check list of a shredding asked for from Explorer.
// Each page's layout is checked as its picture is taken.
#include "features/shredder/wizards/ShredderPages.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "features/shredder/testing/FakeShredder.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "features/shredder/testing/TestShredderProduct.h"
#include "shredding/ShredState.h"
#include "core/testing/LanguageScope.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include "core/base/Result.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using namespace Velmorak::TestWindows;

namespace {

// The picture's name in the language: English ones keep the plain name.
std::wstring Named(const wchar_t* name, const wchar_t* language)
{
    return language == std::wstring(L"EN") ? name : std::wstring(name) + L"_" + language;
}

// Takes the window's picture and checks its layout.
void Shot(HWND window, const std::wstring& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(SavePng(CaptureWindow(window), name.c_str())) << "shot";
    ExpectLayoutFits(window, ExtendedLayout());
}

void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// The common dialog's Yes.
void Yes(HWND dialog)
{
    HWND yes = GetDlgItem(dialog, IDYES) ? GetDlgItem(dialog, IDYES) : GetDlgItem(dialog, IDOK);
    SendMessageW(yes, BM_CLICK, 0, 0);
}

// Runs each step once its page is the wizard's current, built page (null: once a message dialog
// is up) and has stayed so for a tick, so that no picture shows a page half made.
class CPageDriver {
public:
    struct CStep {
        ITask* page;
        std::function<void(HWND)> action;
    };
    CPageDriver(CTaskChain& chain, std::vector<CStep> steps) : m_chain(chain), m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~CPageDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool RanAllSteps() const { return m_next == m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CPageDriver* driver = s_current;
        HWND dialog = driver ? FindThreadDialog() : nullptr;
        if (!dialog)
            return;
        if (driver->m_next >= driver->m_steps.size()) {
            if (++driver->m_idle > 200)
                EndDialog(dialog, CModalDriver::END_RESULT);
            return;
        }
        const CStep& step = driver->m_steps[driver->m_next];
        const bool wizard = GetDlgItem(dialog, WIZARD_NEXT) != nullptr;
        const bool ready = step.page ? wizard && driver->m_chain.GetCurrentTask() == step.page && step.page->GetForm()
                                     : !wizard;
        driver->m_settled = ready ? driver->m_settled + 1 : 0;
        if (driver->m_settled < 3)
            return;
        driver->m_settled = 0;
        ++driver->m_next;
        step.action(dialog);
    }

    static inline CPageDriver* s_current = nullptr;
    CTaskChain& m_chain;
    std::vector<CStep> m_steps;
    size_t m_next = 0;
    int m_settled = 0;
    int m_idle = 0;
    UINT_PTR m_timer = 0;
};

class ShredderPageShots : public ::testing::Test {
protected:
    ShredderPageShots() : m_language(L"EN"), m_product(m_settings.config)
    {
        SetCurrentShredder(&m_shredder);
        (void)m_ui.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
    }
    ~ShredderPageShots() override { SetCurrentShredder(nullptr); }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language;
    CTestShredderConfig m_settings;
    CShredderTestProduct m_product;
    CFakeShredder m_shredder;
    CUI m_ui;

    // One run of each wizard in the current language, each page's picture taken.
    void MainWizardIn(const wchar_t* language);
    void FreeSpaceWizardIn(const wchar_t* language);
    void ExplorerFileWizardIn(const wchar_t* language);
};

} // namespace

TEST_F(ShredderPageShots, MainWizard)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"report.txt", "x", 1));
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        m_shredder.files.RemoveAll();
        m_shredder.files.Add(folder / L"report.txt");
        m_shredder.files.Add(TStrW(L"E:/Old letters/"));
        MainWizardIn(language);
    }
}

void ShredderPageShots::MainWizardIn(const wchar_t* language)
{
    CShredderTaskChain chain(1);
    CPageDriver driver(chain, {
        {&chain.m_welcome, [&](HWND wizard) {
            Shot(wizard, Named(L"shredder_welcome", language));
            Click(wizard, WIZARD_NEXT);
        }},
        {&chain.m_choice, [&](HWND wizard) {
            Shot(wizard, Named(L"shredder_choice", language));
            Click(wizard, WIZARD_NEXT);
        }},
        {&chain.m_files, [&](HWND wizard) {
            Shot(wizard, Named(L"shredder_files", language));
            Click(wizard, WIZARD_NEXT);
        }},
        {nullptr, [&](HWND question) { Yes(question); }},
        {&chain.m_shredFiles, [&](HWND wizard) { Shot(wizard, Named(L"shredder_shred_files", language)); }},
        {&chain.m_filesFinish, [&](HWND wizard) {
            Shot(wizard, Named(L"shredder_files_finish", language));
            Click(wizard, WIZARD_FINALIZE);
        }},
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), 0);
    EXPECT_TRUE(driver.RanAllSteps());
}

// The finish page after a run that failed (a file held open: deleted neither with nor without
// overwriting), in English and German: the failure in the closing message's words, no offer to
// wipe the free space.
TEST_F(ShredderPageShots, FailedFilesFinish)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"report.txt", "x", 1));
    m_shredder.files.Add(folder / L"report.txt");
    m_shredder.filesResult = RESULT_FILE_DELETE_ERROR;
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        CShredderTaskChain chain(1);
        chain.SetCurrentTask(&chain.m_shredFiles);
        const std::wstring name = std::wstring(L"shredder_files_finish_failed_") + (language[0] == L'E' ? L"en" : L"de");
        std::wstring texts;
        CPageDriver driver(chain, {
            {&chain.m_filesFinish, [&](HWND wizard) {
                texts = ControlTexts(wizard);
                Shot(wizard, name);
                Click(wizard, WIZARD_FINALIZE);
            }},
        });
        EXPECT_EQ(m_ui.RunWizard(&chain, L""), 0);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_NE(texts.find(LoadStringTableText(L"IDS_DLG_SHREDDER_SHRED_FILES_FAILED_TITLE").GetBuffer()),
                  std::wstring::npos);
        EXPECT_NE(texts.find(L"212"), std::wstring::npos);
    }
}

TEST_F(ShredderPageShots, FreeSpaceWizard)
{
    m_shredder.devices.Add(TStrW(L"C:"));
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        FreeSpaceWizardIn(language);
    }
}

void ShredderPageShots::FreeSpaceWizardIn(const wchar_t* language)
{
    CShredFreespaceTaskChain chain;
    m_shredder.duringFreeSpace = [&](ICBFX* sink) {
        KWZ_PROGRESS record = {};
        record.phase = 0x100;
        record.path = L"c:";
        record.size = 52428800;
        record.done = 20971520;
        CBFXARG detail = {};
        detail.raw = reinterpret_cast<uintptr_t>(&record);
        (void)sink->Notify(KWZ_NOTIFY_DETAIL, detail);
        CBFXARG position = {};
        position.value = 40;
        (void)sink->Notify(CBFX_POSITION, position);
        Shot(chain.m_shredFreespace.GetFormWindow(), Named(L"shredder_shred_freespace", language));
    };
    CPageDriver driver(chain, {
        {&chain.m_devices, [&](HWND wizard) {
            Shot(wizard, Named(L"shredder_drives", language));
            Click(wizard, WIZARD_NEXT);
        }},
        {nullptr, [&](HWND question) { Yes(question); }},
        {&chain.m_finish, [&](HWND wizard) {
            Shot(wizard, Named(L"shredder_freespace_finish", language));
            Click(wizard, WIZARD_FINALIZE);
        }},
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), 0);
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST_F(ShredderPageShots, ExplorerFileWizard)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"report.txt", "report", 6));
    ASSERT_TRUE(folder.MakeFolder(L"Old letters"));
    m_shredder.files.Add(folder / L"report.txt");
    m_shredder.files.Add(folder / L"Old letters/");
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        ExplorerFileWizardIn(language);
    }
}

void ShredderPageShots::ExplorerFileWizardIn(const wchar_t* language)
{
    CShredFileTaskChain chain(1);
    CPageDriver driver(chain, {
        {&chain.m_files, [&](HWND wizard) {
            // the second entry left out
            HWND list = chain.m_files.GetControlWindow(CTaskShredderSelectFilesVerbose::LIST);
            LVITEMW state = {};
            state.stateMask = 0xF000;
            state.state = 0x1000;
            SendMessageW(list, LVM_SETITEMSTATE, 1, LPARAM(&state));
            PumpPending();
            Shot(wizard, Named(L"shredder_files_checklist", language));
            Click(wizard, WIZARD_CANCEL);
        }},
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
}
