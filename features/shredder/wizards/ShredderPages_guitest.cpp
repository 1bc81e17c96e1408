// The shredder's pages in the real wizard, driven with posted messages: files dropped on the
// list, the welcome page's don't-show box, the finish page's question, the progress pages'
// Cancel and failed runs. The shredder service is a fake that records what the pages give it.
#include "features/shredder/wizards/ShredderPages.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "features/shredder/feature/Shredder.h"
#include "features/shredder/testing/FakeShredder.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "features/shredder/testing/TestShredderProduct.h"
#include "features/shredder/wizards/ShredderFolderCheck.h"
#include "features/shredder/wizards/ShredderSystem.h"
#include "features/shredder/wizards/ShredderWizardPages.h"
#include "product/testing/LanguageScope.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using namespace Velmorak::TestWindows;

namespace {

BOOL CALLBACK CollectText(HWND window, LPARAM texts)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    *reinterpret_cast<std::wstring*>(texts) += std::wstring(text) + L"\n";
    return TRUE;
}

std::wstring TextsOf(HWND dialog)
{
    std::wstring texts;
    EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::wstring Key(const wchar_t* key);

bool IsWizard(HWND dialog)
{
    return GetDlgItem(dialog, WIZARD_NEXT) != nullptr;
}

std::wstring Key(const wchar_t* key)
{
    return std::wstring(LoadStringTableText(key));
}

bool Holds(const std::wstring& texts, const std::wstring& part)
{
    return texts.find(part) != std::wstring::npos;
}

// A drop of Explorer's: the paths after a DROPFILES header, wide, the list ending with two zeros.
void PostDrop(HWND target, const std::vector<std::wstring>& paths)
{
    size_t chars = 1;
    for (const std::wstring& path : paths)
        chars += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& path : paths) {
        memcpy(out, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        out += path.size() + 1;
    }
    *out = 0;
    GlobalUnlock(memory);
    PostMessageW(target, WM_DROPFILES, WPARAM(memory), 0);
}

struct CButtonSearch {
    std::wstring text;
    HWND found;
};

BOOL CALLBACK FindButton(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<CButtonSearch*>(data);
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    if (search->text != text)
        return TRUE;
    search->found = window;
    return FALSE;
}

// The message dialog's button with the text of the key.
void ClickButton(HWND dialog, const wchar_t* key)
{
    CButtonSearch search = {Key(key), nullptr};
    EnumChildWindows(dialog, FindButton, LPARAM(&search));
    HWND button = search.found;
    ASSERT_NE(button, nullptr) << "button";
    SendMessageW(button, BM_CLICK, 0, 0);
}

void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

class ShredderPages : public ::testing::Test {
protected:
    ShredderPages() : m_language(L"EN"), m_product(m_settings.config)
    {
        SetCurrentShredder(&m_shredder);
        m_ui.SetProduct(&m_product);
    }
    ~ShredderPages() override { SetCurrentShredder(nullptr); }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language;
    CTestShredderConfig m_settings;
    CShredderTestProduct m_product;
    CFakeShredder m_shredder;
    CUI m_ui;
};

// A chain of the pages given, for the pages that the full chain reaches only after a run.
class CPagesChain : public CTaskChain {
public:
    explicit CPagesChain(std::initializer_list<ITask*> pages) { LinkPages(*this, pages); }
};

} // namespace

// Dropped folders get the checks of the add-folder button: a drive root is refused with the
// device named, a folder of Windows in another letter case is asked about (No: not added);
// a dropped file is stored in canonical '/' form.
TEST_F(ShredderPages, DroppedFoldersAreCheckedLikeChosenOnes)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"x"));
    ASSERT_TRUE(folder.MakeFolder(L"Win"));
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "x", 1));
    CSystemFolders system;
    system.m_windows = folder / L"Win/";
    SetSystemFoldersForTests(&system);
    TStrW windowsOtherCase = folder / L"WIN";
    windowsOtherCase.Replace(L'/', L'\\');
    TStrW file = folder / L"x\\..\\\\a.txt";
    file.Replace(L'/', L'\\');

    CShredderTaskChain chain(0);
    std::wstring rootMessage;
    std::wstring systemQuestion;
    bool nextDisabledWhenEmpty = false;
    std::wstring lastTexts;
    CModalDriver driver({
        [&](HWND wizard) {
            nextDisabledWhenEmpty = !IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT));
            PostDrop(chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST), {L"C:\\"});
        },
        [&](HWND message) {
            rootMessage = IsWizard(message) ? L"(no message)" : TextsOf(message);
            SendMessageW(GetDlgItem(message, IDOK), BM_CLICK, 0, 0);
        },
        [&](HWND) {
            PostDrop(chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST),
                     {std::wstring(windowsOtherCase.GetBuffer())});
        },
        [&](HWND message) {
            systemQuestion = IsWizard(message) ? L"(no question)" : TextsOf(message);
            ClickButton(message, L"IDS_DLG_NO");
        },
        [&](HWND) {
            PostDrop(chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST), {std::wstring(file.GetBuffer())});
        },
        [&](HWND wizard) {
            lastTexts = TextsOf(wizard);
            Click(wizard, WIZARD_CANCEL);
        },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED) << std::string(lastTexts.begin(), lastTexts.end());
    SetSystemFoldersForTests(nullptr);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_TRUE(nextDisabledWhenEmpty);
    EXPECT_TRUE(Holds(rootMessage, std::wstring(CTagMap(L"DEVICE", L"C:").ExpandText(
                                       LoadStringTableText(L"IDS_SHREDDER_MSG_CANNOTSHREDROOTDIR")))))
        << std::string(rootMessage.begin(), rootMessage.end());
    EXPECT_TRUE(Holds(systemQuestion, Key(L"IDS_SHREDDER_ASK_SHREDSYSTEMDIR").substr(8)))
        << std::string(systemQuestion.begin(), systemQuestion.end());
    ASSERT_EQ(chain.m_files.GetFileList().GetCount(), 1);
    EXPECT_EQ(std::wstring(chain.m_files.GetFileList()[0]), std::wstring((folder / L"a.txt").GetBuffer()));
    EXPECT_TRUE(m_shredder.calls.empty()) << "nothing committed on Cancel";
}

// The finish page asks about the drives of the shredded files, one device per drive letter,
// and offers the wipe only while the administrator allows it.
TEST_F(ShredderPages, FinishPageOffersTheWipeOfTheFilesDrives)
{
    struct {
        const char* name;
        std::vector<const wchar_t*> files;
        bool prohibited;
        const wchar_t* questionKey;
        const wchar_t* devices;
    } rows[] = {
        {"two drives", {L"C:/a", L"E:/b/"}, false, L"IDS_SHREDDER_ASK_FSS_AFTER_SHREDDING_MANY", L"C:, E:"},
        {"one drive in two cases", {L"c:/a", L"C:/b"}, false, L"IDS_SHREDDER_ASK_FSS_AFTER_SHREDDING", L"C:"},
        {"wipe prohibited", {L"C:/a", L"E:/b/"}, true, nullptr, nullptr},
    };
    const std::wstring box = Key(L"IDS_DLG_SHRED_FREESPACE");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestShredderConfig settings;
        if (row.prohibited)
            settings.Set(CTestShredderConfig::USER_POLICIES, L"ProhibitFreeSpaceShredderUse", 1);
        CShredderTestProduct product(settings.config);
        CUI ui;
        ui.SetProduct(&product);
        m_shredder.files.RemoveAll();
        for (const wchar_t* file : row.files)
            m_shredder.files.Add(TStrW(file));
        CTaskShredderShredFilesFinish finish(1);
        CPagesChain chain({&finish});
        std::wstring texts;
        bool backDisabled = false;
        CModalDriver driver({[&](HWND wizard) {
            texts = TextsOf(wizard);
            backDisabled = !IsWindowEnabled(GetDlgItem(wizard, WIZARD_BACK));
            Click(wizard, WIZARD_FINALIZE);
        }});
        EXPECT_EQ(ui.RunWizard(&chain, L""), RESULT_SUCCESS);
        EXPECT_TRUE(backDisabled);
        EXPECT_EQ(Holds(texts, box), !row.prohibited);
        if (row.questionKey) {
            CTagMap tags(L"DEVICELIST", row.devices, L"DEVICE", L"C:");
            EXPECT_TRUE(Holds(texts, std::wstring(tags.ExpandText(LoadStringTableText(row.questionKey)))))
                << std::string(texts.begin(), texts.end());
        } else {
            EXPECT_FALSE(Holds(texts, Key(L"IDS_SHREDDER_ASK_FSS_AFTER_SHREDDING_MANY").substr(0, 20)));
        }
    }
}

// A ticked don't-show box is stored even when the wizard is cancelled; the next run starts on
// the choice page, whose Back is disabled.
TEST_F(ShredderPages, WelcomeDontShowIsStoredOnCancel)
{
    {
        CShredderTaskChain chain(1);
        CModalDriver driver({
            [&](HWND) { SendMessageW(chain.m_welcome.GetControlWindow(CTaskShredderWelcome::DONT_SHOW_BOX), BM_CLICK, 0, 0); },
            [&](HWND wizard) { Click(wizard, WIZARD_CANCEL); },
        });
        EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_EQ(ReadDontShowDialogs(m_settings.config, L"Shredder_Welcome"), 1u);
    CShredderTaskChain chain(1);
    bool onChoice = false;
    bool backDisabled = false;
    CModalDriver driver({[&](HWND wizard) {
        onChoice = chain.m_choice.GetForm() && chain.m_choice.GetControlWindow(0) != nullptr;
        backDisabled = !IsWindowEnabled(GetDlgItem(wizard, WIZARD_BACK));
        Click(wizard, WIZARD_CANCEL);
    }});
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(onChoice);
    EXPECT_TRUE(backDisabled);
}

// The choice of a prohibited shredder shows the locked message and stays on the choice page.
TEST_F(ShredderPages, ProhibitedChoiceStays)
{
    m_settings.Set(CTestShredderConfig::USER_POLICIES, L"ProhibitFreeSpaceShredderUse", 1);
    WriteDontShowDialogs(m_settings.config, L"Shredder_Welcome", 1);
    CShredderTaskChain chain(1);
    std::wstring locked;
    bool stayed = false;
    CModalDriver driver({
        [&](HWND) { SendMessageW(chain.m_choice.GetControlWindow(1), BM_CLICK, 0, 0); },
        [&](HWND wizard) { Click(wizard, WIZARD_NEXT); },
        [&](HWND message) {
            locked = IsWizard(message) ? L"(no message)" : TextsOf(message);
            SendMessageW(GetDlgItem(message, IDOK), BM_CLICK, 0, 0);
        },
        [&](HWND wizard) {
            stayed = chain.m_choice.GetForm() && chain.m_choice.GetControlWindow(1) != nullptr;
            Click(wizard, WIZARD_CANCEL);
        },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(Holds(locked, Key(L"IDS_DLG_FUNCTION_LOCKED_BY_ADMIN"))) << std::string(locked.begin(), locked.end());
    EXPECT_TRUE(stayed);
}

// Cancel before the file run starts: nothing is shredded and the result stays 40.
TEST_F(ShredderPages, CancelDuringTheStartDelayTouchesNothing)
{
    CModalDriver driver({[&](HWND wizard) { Click(wizard, WIZARD_CANCEL); }});
    EXPECT_EQ(GetShredderWizardPages().RunShredFilesProgress(m_shredder, m_ui), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.SawDialog());
    EXPECT_TRUE(m_shredder.calls.empty());
}

int s_shutdowns = 0;
int RecordShutdown()
{
    ++s_shutdowns;
    return 0;
}

// A free-space run that succeeds with the shutdown box ticked goes on to the finish page and
// shuts down; one that fails ends the wizard without its finish page.
TEST_F(ShredderPages, FreeSpaceRunEndsOnItsResult)
{
    ShutdownFunction previous = SetShutdownFunction(RecordShutdown);
    struct {
        const char* name;
        int result;
        bool tick;
        int wizardResult;
        bool finishShown;
        int shutdowns;
    } rows[] = {
        {"success, box ticked", 0, true, RESULT_SUCCESS, true, 1},
        {"success", 0, false, RESULT_SUCCESS, true, 0},
        {"drive rejected", 110, true, RESULT_USER_CANCELED, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        s_shutdowns = 0;
        CTaskShredderShredFreespace progress;
        CTaskShredderShredFreespaceFinish finish;
        CPagesChain chain({&progress, &finish});
        m_shredder.freeSpaceResult = row.result;
        m_shredder.duringFreeSpace = [&](ICBFX*) {
            if (row.tick)
                SendMessageW(progress.GetControlWindow(CTaskShredderShredFreespace::SHUTDOWN_BOX), BM_CLICK, 0, 0);
        };
        bool finishShown = false;
        CModalDriver driver({[&](HWND wizard) {
            finishShown = finish.GetForm() != nullptr;
            Click(wizard, WIZARD_FINALIZE);
        }});
        EXPECT_EQ(m_ui.RunWizard(&chain, L""), row.wizardResult);
        EXPECT_EQ(finishShown, row.finishShown);
        EXPECT_EQ(s_shutdowns, row.shutdowns);
    }
    SetShutdownFunction(previous);
}
