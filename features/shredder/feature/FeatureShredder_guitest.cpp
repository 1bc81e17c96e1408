// Tests of the shredder feature's messages and main wizard through the product's own UI service:
// the common dialog and the wizard come up in their modal loops and are read and driven with
// real messages.
#include "features/shredder/feature/FeatureShredder.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "product/config/ConfigPanel.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "features/shredder/testing/PostDrop.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "features/shredder/testing/TestShredderProduct.h"
#include "core/testing/LanguageScope.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using namespace Velmorak::TestWindows;

// A command an administrator forbade tells so in the warning with OK alone, answers 1 and leaves
// the files as they were.
TEST(ShredderFeatureMessages, ForbiddenCommandShowsTheLockedMessage)
{
    CLanguageScope language(L"EN");
    CTestShredderConfig settings;
    settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"ProhibitShredderUse", 1);
    settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"ProhibitFreeSpaceShredderUse", 1);
    CShredderTestProduct product(settings.config);
    CFakeShredRunSystem engine;
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "x", 1));
    TStrW file = folder.Path() + L"a.txt";
    file.Replace(L'/', L'\\');
    CShellSelection selection;
    selection.m_files.Add(file);
    selection.m_drives.Add(TStrW(L"C:"));
    selection.m_count = 1;
    const std::wstring locked(LoadStringTableText(L"IDS_DLG_FUNCTION_LOCKED_BY_ADMIN"));
    ASSERT_NE(locked, L"IDS_DLG_FUNCTION_LOCKED_BY_ADMIN") << "the shipped text";

    CFeatureShredder* feature = static_cast<CFeatureShredder*>(CFeatureShredder::Create());
    feature->SetProduct(&product);
    for (int command : {100, 101}) {
        SCOPED_TRACE(command);
        std::wstring shown;
        CModalDriver driver({[&](HWND dialog) {
            shown = ControlTexts(dialog);
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        }});
        EXPECT_EQ(feature->InvokeShellCommand(selection, command), RESULT_ERROR);
        EXPECT_TRUE(driver.SawDialog());
        EXPECT_FALSE(driver.EndedByDriver());
        EXPECT_NE(shown.find(locked), std::wstring::npos) << std::string(shown.begin(), shown.end());
    }
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(IsFile(folder.Path() + L"a.txt"));
    feature->SetProduct(nullptr);
    feature->Release();
}

// The scheme page in the configuration dialog: the feature hands it out, the dialog shows it,
// a click on a scheme reaches the page through the dialog's panel window, and OK writes it.
TEST(ShredderConfigPage, TheSchemeClickedInTheDialogIsWrittenOnOK)
{
    CLanguageScope language(L"EN");
    CTestShredderConfig settings;
    CShredderTestProduct product(settings.config);
    CFeatureShredder* feature = static_cast<CFeatureShredder*>(CFeatureShredder::Create());
    feature->SetProduct(&product);
    TArray<IConfigPanel*, IConfigPanel*> panels;
    ASSERT_EQ(feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 1);
    CUI ui;
    (void)ui.SetProduct(&product); // the answer is the interface version; a mismatch was reported
    for (int cancel : {1, 0}) {
        SCOPED_TRACE(cancel);
        CModalDriver driver({[](HWND) {}, [&](HWND dialog) {
                                 IConfigUI* page = panels[0]->GetConfigForm();
                                 ASSERT_NE(page, nullptr);
                                 EXPECT_TRUE(IsWindowVisible(page->GetFormWindow()));
                                 SendMessageW(page->GetControlWindow(CConfigPanelShredMode::BUTTON_FIRST_SCHEME + 2),
                                              BM_CLICK, 0, 0);
                                 const int button = cancel ? IDCANCEL : IDOK;
                                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                              LPARAM(GetDlgItem(dialog, button)));
                             }});
        EXPECT_EQ(ui.ShowConfiguration(&panels, 0, 0, L""), cancel ? RESULT_USER_CANCELED : 0);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(settings.UserSetting(L"Mode"), cancel ? 99u : 2u);
    }
    feature->SetProduct(nullptr);
    feature->Release();
}

namespace {

bool Holds(const std::wstring& texts, const std::wstring& part)
{
    return texts.find(part) != std::wstring::npos;
}

std::wstring Key(const wchar_t* key)
{
    return std::wstring(LoadStringTableText(key));
}

// The file page's list: it takes drops once the page has made it its own.
BOOL CALLBACK TakeFileList(HWND window, LPARAM found)
{
    if (!GetPropW(window, L"Velmorak.ShredderFilePage"))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

} // namespace

// The main wizard over three files of which the second is held open by another program: the
// run goes on to the third, the finish page says what the closing message of an Explorer run
// would say and offers no wipe of the free space, and the wizard's caller gets the code.
TEST(ShredderMainWizard, FailedRunIsNamedOnTheFinishPage)
{
    CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    CTestShredderConfig settings;
    CShredderTestProduct product(settings.config);
    WriteDontShowDialogs(settings.config, L"Shredder_Welcome", 1);
    CTestFolder folder;
    std::vector<std::wstring> files;
    for (const wchar_t* name : {L"first.txt", L"second.txt", L"third.txt"}) {
        ASSERT_TRUE(folder.WriteFile(name, "secret", 6));
        files.push_back(std::wstring(MakeBackslashPath(folder / name)));
    }
    HANDLE holder = CreateFileW(files[1].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    CFeatureShredder* feature = static_cast<CFeatureShredder*>(CFeatureShredder::Create());
    feature->SetProduct(&product);
    feature->GetUI()->SetProduct(&product);
    ASSERT_EQ(feature->OnInit(), RESULT_SUCCESS);
    std::wstring finish;
    int waits = 0;
    std::wstring seen; // what the steps did, for a failure's message
    // The finish page, with whatever it says; the run before it takes a while on a busy machine,
    // so the wait is given to three steps in turn.
    const CModalDriver::Step finishPage = [&](HWND wizard) {
        if (!finish.empty())
            return;
        const std::wstring texts = ControlTexts(wizard);
        ++waits;
        if (!GetDlgItem(wizard, WIZARD_NEXT) ||
            (!Holds(texts, Key(L"IDS_SHREDDER_ERR")) && !Holds(texts, Key(L"IDS_DLG_SHREDDER_SHRED_FILES_FINISH"))))
            return CModalDriver::Again();
        finish = texts;
        Click(wizard, WIZARD_FINALIZE);
    };
    CModalDriver driver({
        [&](HWND wizard) {
            if (!Holds(ControlTexts(wizard), Key(L"IDS_DLG_SHREDDER_SELECT_FILESHREDDER")))
                return CModalDriver::Again();
            seen += L"[choice]";
            Click(wizard, WIZARD_NEXT); // the file shredder is the first choice
        },
        [&](HWND wizard) {
            HWND list = nullptr;
            EnumChildWindows(wizard, TakeFileList, LPARAM(&list));
            if (!list)
                return CModalDriver::Again();
            seen += L"[drop]";
            PostDrop(list, files);
        },
        [&](HWND wizard) {
            if (!IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)))
                return CModalDriver::Again();
            seen += L"[next]";
            Click(wizard, WIZARD_NEXT);
        },
        [&](HWND question) {
            if (GetDlgItem(question, WIZARD_NEXT))
                return CModalDriver::Again();
            seen += L"[question]" + ControlTexts(question);
            SendMessageW(GetDlgItem(question, GetDlgItem(question, IDYES) ? IDYES : IDOK), BM_CLICK, 0, 0);
        },
        finishPage,
        finishPage,
        finishPage,
    });
    EXPECT_EQ(feature->ShowMainUI(), RESULT_FILE_DELETE_ERROR);
    EXPECT_FALSE(driver.EndedByDriver());
    CloseHandle(holder);

    EXPECT_FALSE(finish.empty()) << "the finish page was not reached: " << waits << std::string(seen.begin(), seen.end());
    EXPECT_TRUE(Holds(finish, Key(L"IDS_SHREDDER_ERR"))) << std::string(finish.begin(), finish.end());
    EXPECT_TRUE(Holds(finish, L"212"));
    EXPECT_FALSE(Holds(finish, Key(L"IDS_DLG_SHREDDER_SHRED_FILES_FINISH")));
    EXPECT_FALSE(Holds(finish, Key(L"IDS_DLG_SHRED_FREESPACE")));
    EXPECT_FALSE(IsFile(folder / L"first.txt"));
    EXPECT_TRUE(IsFile(folder / L"second.txt"));
    EXPECT_FALSE(IsFile(folder / L"third.txt")) << "the run went on after the held file";
    feature->SetProduct(nullptr);
    feature->Release();
}
