// The shredder's pages in the real wizard, driven with posted messages: files dropped on the
// list, the Delete key, Add file, the check boxes of the check lists, the drive list, the
// welcome page's don't-show box, the finish page's question, the progress pages' status line,
// Cancel and failed runs. The shredder service is a fake that records what the pages give it.
#include "features/shredder/wizards/ShredderPages.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "features/shredder/feature/Shredder.h"
#include "features/shredder/testing/FakeShredder.h"
#include "features/shredder/testing/PostDrop.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "features/shredder/testing/TestShredderProduct.h"
#include "features/shredder/wizards/ShredderFolderCheck.h"
#include "features/shredder/wizards/ShredderSystem.h"
#include "features/shredder/wizards/ShredderWizardPages.h"
#include "product/ui/OpenFileDialog.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <algorithm>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using namespace Velmorak::TestWindows;

namespace {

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
        (void)m_ui.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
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
            rootMessage = IsWizard(message) ? L"(no message)" : ControlTexts(message);
            SendMessageW(GetDlgItem(message, IDOK), BM_CLICK, 0, 0);
        },
        [&](HWND) {
            PostDrop(chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST),
                     {std::wstring(windowsOtherCase.GetBuffer())});
        },
        [&](HWND message) {
            systemQuestion = IsWizard(message) ? L"(no question)" : ControlTexts(message);
            ClickButton(message, L"IDS_DLG_NO");
        },
        [&](HWND) {
            PostDrop(chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST), {std::wstring(file.GetBuffer())});
        },
        [&](HWND wizard) {
            lastTexts = ControlTexts(wizard);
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
        (void)ui.SetProduct(&product); // the answer is the interface version; a mismatch was reported
        m_shredder.files.RemoveAll();
        for (const wchar_t* file : row.files)
            m_shredder.files.Add(TStrW(file));
        CTaskShredderShredFilesFinish finish(1);
        CPagesChain chain({&finish});
        std::wstring texts;
        bool backDisabled = false;
        CModalDriver driver({[&](HWND wizard) {
            texts = ControlTexts(wizard);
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
            locked = IsWizard(message) ? L"(no message)" : ControlTexts(message);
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

// ---- the lists of the file, check-list and drive pages

namespace {

std::wstring ItemText(HWND list, int item, int column)
{
    wchar_t text[512] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(item), LPARAM(&lv));
    return text;
}

// The entries top down, each as its four columns joined with '|'.
std::vector<std::wstring> Rows(HWND list)
{
    std::vector<std::wstring> rows;
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        rows.push_back(ItemText(list, i, 0) + L"|" + ItemText(list, i, 1) + L"|" + ItemText(list, i, 2) + L"|" +
                       ItemText(list, i, 3));
    return rows;
}

int FindRow(HWND list, const wchar_t* name)
{
    LVFINDINFOW find = {};
    find.flags = LVFI_STRING;
    find.psz = name;
    return int(SendMessageW(list, LVM_FINDITEMW, WPARAM(-1), LPARAM(&find)));
}

// Selects exactly the entries given; the first gets the focus.
void SelectItems(HWND list, const std::vector<int>& items)
{
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&none));
    bool first = true;
    for (int item : items) {
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | (first ? LVIS_FOCUSED : 0);
        SendMessageW(list, LVM_SETITEMSTATE, WPARAM(item), LPARAM(&state));
        first = false;
    }
}

void SelectOnly(HWND list, std::initializer_list<const wchar_t*> names)
{
    std::vector<int> items;
    for (const wchar_t* name : names)
        items.push_back(FindRow(list, name));
    SelectItems(list, items);
}

// The entry whose name ends with "(X:)" for the drive "X:".
int FindDriveRow(HWND list, const wchar_t* drive)
{
    const std::wstring tail = L"(" + std::wstring(drive) + L")";
    for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
        const std::wstring name = ItemText(list, i, 0);
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            return i;
    }
    return -1;
}

bool IsItemChecked(HWND list, int item)
{
    return (UINT(SendMessageW(list, LVM_GETITEMSTATE, WPARAM(item), 0xF000)) >> 12) == 2;
}

bool IsChecked(HWND list, const wchar_t* name)
{
    return IsItemChecked(list, FindRow(list, name));
}

// A click on the entry's check box, found by the list's own hit test.
void ClickItemCheckBox(HWND list, int item, WPARAM keys = 0)
{
    RECT bounds = {};
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, WPARAM(item), LPARAM(&bounds));
    for (int x = bounds.left; x < bounds.left + 40; ++x) {
        LVHITTESTINFO hit = {};
        hit.pt = {x, (bounds.top + bounds.bottom) / 2};
        if (int(SendMessageW(list, LVM_HITTEST, 0, LPARAM(&hit))) == item && (hit.flags & LVHT_ONITEMSTATEICON)) {
            PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(hit.pt.x, hit.pt.y));
            PostMessageW(list, WM_LBUTTONUP, keys, MAKELPARAM(hit.pt.x, hit.pt.y));
            return;
        }
    }
    ADD_FAILURE() << "no check box found";
}

void ClickCheckBox(HWND list, const wchar_t* name, WPARAM keys = 0)
{
    ClickItemCheckBox(list, FindRow(list, name), keys);
}

// The control key as GetKeyState sees it on this thread.
void HoldControl(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

std::wstring Names(const TArray<TStrW>& list)
{
    std::wstring names;
    for (const TStrW& entry : list)
        names += std::wstring(entry.GetBuffer()) + L";";
    return names;
}

// The open-file dialog as a user answers it: the chosen files, the filter it was shown with.
class CScriptedOpenFileDialog : public IOpenFileDialog {
public:
    CScriptedOpenFileDialog() { m_previous = SetOpenFileDialog(this); }
    ~CScriptedOpenFileDialog() { SetOpenFileDialog(m_previous); }
    int ShowOpenFileDialog(HWND, const wchar_t* filter, int multi, TArray<TStrW>& files) override
    {
        for (const wchar_t* part = filter; part && *part; part += wcslen(part) + 1)
            filters.push_back(part);
        multiSelect = multi;
        for (const std::wstring& file : answer)
            files.Add(TStrW(file.c_str()));
        return answer.empty() ? RESULT_USER_CANCELED : 0;
    }
    int BrowseForFolder(HWND, const wchar_t*, TStrW&) override { return RESULT_USER_CANCELED; }

    std::vector<std::wstring> answer;
    std::vector<std::wstring> filters;
    int multiSelect = -1;

private:
    IOpenFileDialog* m_previous = nullptr;
};

using ShredderFilePage = ShredderPages;

} // namespace

// The file page shows the latest path first, with its folder, size and type; Delete takes the
// selected entry's own path out of the list whatever the display order, and an empty list
// disables Next.
TEST_F(ShredderFilePage, DeleteRemovesTheSelectedPathsOwnEntry)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"p1.txt", "1", 1));
    ASSERT_TRUE(folder.WriteFile(L"p2.txt", "22", 2));
    ASSERT_TRUE(folder.MakeFolder(L"p3"));
    m_shredder.files.Add(folder / L"p1.txt");
    m_shredder.files.Add(folder / L"p2.txt");
    m_shredder.files.Add(folder / L"p3/");
    TStrW shownFolder = folder.Path();
    shownFolder.Replace(L'/', L'\\');
    if (shownFolder.GetLength() > 3 && shownFolder[shownFolder.GetLength() - 1] == L'\\')
        shownFolder = TStrW(std::wstring(shownFolder.GetBuffer(), shownFolder.GetLength() - 1).c_str());

    CShredderTaskChain chain(0);
    std::vector<std::wstring> before;
    std::vector<std::wstring> afterOne;
    bool nextAfterOne = false;
    bool nextWhenEmpty = true;
    auto list = [&] { return chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST); };
    CModalDriver driver({
        [&](HWND) {
            before = Rows(list());
            SelectOnly(list(), {L"p2.txt"});
            PostMessageW(list(), WM_KEYDOWN, VK_DELETE, 0);
        },
        [&](HWND wizard) {
            afterOne = Rows(list());
            nextAfterOne = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
            SelectOnly(list(), {L"p1.txt", L"p3"});
            PostMessageW(list(), WM_KEYDOWN, VK_DELETE, 0);
        },
        [&](HWND wizard) {
            nextWhenEmpty = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
            Click(wizard, WIZARD_CANCEL);
        },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
    const std::wstring in = std::wstring(shownFolder.GetBuffer());
    const std::wstring p3 = L"p3|" + in + L"||";
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].substr(0, p3.size()), p3) << "a folder: no size";
    EXPECT_NE(before[0], p3) << "a folder has a type";
    EXPECT_EQ(before[1].substr(0, 8 + in.size()), L"p2.txt|" + in + L"|");
    EXPECT_NE(before[1].find(L"|2 "), std::wstring::npos) << std::string(before[1].begin(), before[1].end());
    EXPECT_EQ(before[2].substr(0, 8 + in.size()), L"p1.txt|" + in + L"|");
    ASSERT_EQ(afterOne.size(), 2u);
    EXPECT_EQ(afterOne[0].substr(0, 3), L"p3|");
    EXPECT_EQ(afterOne[1].substr(0, 7), L"p1.txt|");
    EXPECT_TRUE(nextAfterOne);
    EXPECT_FALSE(nextWhenEmpty);
    EXPECT_EQ(chain.m_files.GetFileList().GetCount(), 0);
    EXPECT_TRUE(m_shredder.calls.empty()) << "nothing committed on Cancel";
}

// Add file takes every file chosen in the open-file dialog, in '/' form and once each, offered
// under the all-files filter; No to the last question keeps the page and commits nothing.
TEST_F(ShredderFilePage, AddFileTakesTheChosenFilesOnce)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    ASSERT_TRUE(folder.WriteFile(L"b.txt", "b", 1));
    TStrW a = folder / L"a.txt";
    a.Replace(L'/', L'\\');
    TStrW b = folder / L"b.txt";
    b.Replace(L'/', L'\\');
    CScriptedOpenFileDialog dialog;
    dialog.answer = {std::wstring(a.GetBuffer()), std::wstring(b.GetBuffer())};
    m_shredder.files.Add(folder / L"a.txt");

    CShredderTaskChain chain(0);
    std::wstring question;
    bool stayed = false;
    std::vector<std::wstring> rows;
    auto button = [&](int id) { return chain.m_files.GetControlWindow(id); };
    CModalDriver driver({
        [&](HWND) { SendMessageW(button(CTaskShredderSelectFiles::ADD_FILE), BM_CLICK, 0, 0); },
        [&](HWND wizard) {
            rows = Rows(chain.m_files.GetControlWindow(CTaskShredderSelectFiles::LIST));
            Click(wizard, WIZARD_NEXT);
        },
        [&](HWND message) {
            question = IsWizard(message) ? L"(no question)" : ControlTexts(message);
            ClickButton(message, L"IDS_DLG_NO");
        },
        [&](HWND wizard) {
            stayed = chain.GetCurrentTask() == &chain.m_files && chain.m_files.GetForm() != nullptr;
            Click(wizard, WIZARD_CANCEL);
        },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
    ASSERT_EQ(dialog.filters.size(), 2u);
    EXPECT_EQ(dialog.filters[0], Key(L"IDS_FILTER_ALLFILES"));
    EXPECT_EQ(dialog.filters[1], L"*.*");
    EXPECT_EQ(dialog.multiSelect, 1);
    EXPECT_EQ(Names(chain.m_files.GetFileList()),
              std::wstring((folder / L"a.txt").GetBuffer()) + L";" + std::wstring((folder / L"b.txt").GetBuffer()) + L";");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 6), L"b.txt|");
    EXPECT_TRUE(Holds(question, Key(L"IDS_SHREDDER_ASK_REALLYSHRED"))) << std::string(question.begin(), question.end());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(m_shredder.calls.empty()) << "nothing committed after No";
}

using ShredderCheckListPage = ShredderPages;

// With several entries selected, a click on the check box of one of them gives all of them its
// new state, and with Ctrl held only that one changes; space does the same for the focused
// entry; no checked entry disables Next; the service gets exactly the checked paths, in the
// order of its own list.
TEST_F(ShredderCheckListPage, SelectedEntriesFollowTheClickedCheckBox)
{
    for (const wchar_t* path : {L"C:/v/a.txt", L"C:/v/b.txt", L"C:/v/c.txt", L"C:/v/d.txt"})
        m_shredder.files.Add(TStrW(path));
    CShredFileTaskChain chain(1);
    auto list = [&] { return chain.m_files.GetControlWindow(CTaskShredderSelectFilesVerbose::LIST); };
    auto states = [&] {
        std::string s;
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"})
            s += IsChecked(list(), name) ? "x" : "-";
        return s;
    };
    bool nextAtStart = false;
    std::string order;
    std::string afterGroup, afterControl, afterSpace, afterLast;
    bool nextWhenNone = true;
    bool nextAtEnd = false;
    CModalDriver driver({
        [&](HWND wizard) {
            nextAtStart = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
            for (const std::wstring& row : Rows(list()))
                order += char(row[0]);
            SelectOnly(list(), {L"b.txt", L"a.txt", L"c.txt"});
            ClickCheckBox(list(), L"b.txt");
        },
        [&](HWND) {
            afterGroup = states();
            HoldControl(true);
            ClickCheckBox(list(), L"a.txt", MK_CONTROL);
        },
        [&](HWND) {
            HoldControl(false);
            afterControl = states();
            SelectOnly(list(), {L"a.txt", L"d.txt"});
            PostMessageW(list(), WM_KEYDOWN, VK_SPACE, 0);
        },
        [&](HWND wizard) {
            afterSpace = states();
            nextWhenNone = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
            SelectOnly(list(), {L"d.txt", L"b.txt"});
            ClickCheckBox(list(), L"d.txt");
        },
        [&](HWND wizard) {
            afterLast = states();
            nextAtEnd = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
            Click(wizard, WIZARD_NEXT);
        },
        [&](HWND question) { ClickButton(question, L"IDS_DLG_YES"); },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    HoldControl(false);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(nextAtStart);
    EXPECT_EQ(order, "dcba") << "the latest path on top";
    EXPECT_EQ(afterGroup, "---x") << "a, b, c follow the click on b";
    EXPECT_EQ(afterControl, "x--x") << "with Ctrl only a";
    EXPECT_EQ(afterSpace, "----") << "d follows the space on a";
    EXPECT_FALSE(nextWhenNone);
    EXPECT_EQ(afterLast, "-x-x");
    EXPECT_TRUE(nextAtEnd);
    EXPECT_EQ(Names(m_shredder.files), L"C:/v/b.txt;C:/v/d.txt;");
    EXPECT_EQ(m_shredder.calls, (std::vector<std::wstring>{L"SetFileList", L"ShredFiles"}));
}

using ShredderDrivePage = ShredderPages;

// The drive page lists the fixed drives in letter order and no CD-ROM; a drive of the service's
// list is checked only when written as the page writes it; the question names the service's
// drives in capitals, No keeps the page and commits nothing, and Yes hands over the checked ones.
TEST_F(ShredderDrivePage, FixedDrivesWithTheServicesOnesChecked)
{
    CTestDrive fixed(DRIVE_FIXED);
    CTestDrive cdrom(DRIVE_CDROM);
    ASSERT_TRUE(fixed.IsMapped()) << fixed.Why();
    ASSERT_TRUE(cdrom.IsMapped()) << cdrom.Why();
    TStrW fixedLower = fixed.Device();
    fixedLower.MakeLower();
    m_shredder.devices.Add(TStrW(L"C:"));
    m_shredder.devices.Add(fixedLower);
    CShredFreespaceTaskChain chain;
    auto list = [&] { return chain.m_devices.GetControlWindow(CTaskShredderSelectDevices::LIST); };
    const TStrW fixedDrive = fixed.Device();
    std::vector<std::wstring> rows;
    bool cChecked = false, fixedChecked = true;
    std::wstring caption, question, finalQuestion;
    bool stayed = false;
    std::vector<std::wstring> callsAfterNo;
    CModalDriver driver({
        [&](HWND wizard) {
            rows = Rows(list());
            cChecked = IsItemChecked(list(), FindDriveRow(list(), L"C:"));
            fixedChecked = IsItemChecked(list(), FindDriveRow(list(), fixedDrive.GetBuffer()));
            wchar_t text[64] = {};
            GetWindowTextW(GetDlgItem(wizard, WIZARD_NEXT), text, 64);
            caption = text;
            Click(wizard, WIZARD_NEXT);
        },
        [&](HWND message) {
            question = IsWizard(message) ? L"(no question)" : ControlTexts(message);
            ClickButton(message, L"IDS_DLG_NO");
        },
        [&](HWND) {
            stayed = chain.GetCurrentTask() == &chain.m_devices && chain.m_devices.GetForm() != nullptr;
            callsAfterNo = m_shredder.calls;
            SelectItems(list(), {FindDriveRow(list(), fixedDrive.GetBuffer())});
            ClickItemCheckBox(list(), FindDriveRow(list(), fixedDrive.GetBuffer()));
        },
        [&](HWND wizard) { Click(wizard, WIZARD_NEXT); },
        [&](HWND message) {
            finalQuestion = IsWizard(message) ? L"(no question)" : ControlTexts(message);
            ClickButton(message, L"IDS_DLG_YES");
        },
        [&](HWND wizard) { Click(wizard, WIZARD_FINALIZE); },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    // the letters in the order shown: C:, the test's fixed drive and the build tree's Y: among
    // them, rising (the tests that shred run in a prefix without Z:, cmake/wine-run.sh)
    std::wstring letters;
    for (const std::wstring& row : rows) {
        const size_t colon = row.find(L":)");
        ASSERT_NE(colon, std::wstring::npos) << std::string(row.begin(), row.end());
        letters += row[colon - 1];
    }
    EXPECT_NE(letters.find(L'C'), std::wstring::npos);
    EXPECT_NE(letters.find(L'Y'), std::wstring::npos);
    EXPECT_NE(letters.find(fixed.Device()[0]), std::wstring::npos);
    EXPECT_EQ(letters.find(cdrom.Device()[0]), std::wstring::npos) << "no CD-ROM";
    EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end()));
    EXPECT_TRUE(cChecked) << std::string(rows[0].begin(), rows[0].end());
    EXPECT_FALSE(fixedChecked) << "a lower-case name does not match";
    EXPECT_EQ(caption, Key(L"IDS_DLG_SHRED_FREESPACE_START"));
    const std::wstring both = L"C:, " + std::wstring(fixed.Device().GetBuffer());
    EXPECT_TRUE(Holds(question, std::wstring(CTagMap(L"DEVICELIST", both.c_str())
                                                 .ExpandText(LoadStringTableText(L"IDS_SHREDDER_ASK_FREESPACE")))))
        << std::string(question.begin(), question.end());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(callsAfterNo.empty()) << "nothing committed after No";
    EXPECT_TRUE(Holds(finalQuestion, std::wstring(CTagMap(L"DEVICELIST", both.c_str())
                                                      .ExpandText(LoadStringTableText(L"IDS_SHREDDER_ASK_FREESPACE")))));
    EXPECT_EQ(Names(m_shredder.devices), both.substr(0, 2) + L";" + both.substr(4) + L";");
}

// ---- progress pages

using ShredderProgressPages = ShredderPages;

namespace {

DWORD s_now = 0;
// Runs ahead by a second at each reading until the run's rows set it (from 10000 on), so that
// the page's start delay passes at once.
DWORD WINAPI TestClock()
{
    return s_now < 10000 ? (s_now += 1000) : s_now;
}

// A clock that runs ahead at every reading.
DWORD WINAPI HurriedClock()
{
    return s_now += 700;
}

} // namespace

// The status line takes a new text only when more than 499 ms have passed since the last one it
// took, or once the run has reached 100 percent; texts in between are dropped.
TEST_F(ShredderProgressPages, StatusTextsAtMostOnePerHalfSecond)
{
    CTaskShredderShredFiles progress;
    progress.SetClock(TestClock);
    s_now = 0;
    CPagesChain chain({&progress});
    struct {
        DWORD at;
        int percent; // -1: none reported
        const wchar_t* text;
        const wchar_t* shown;
    } rows[] = {
        {10000, -1, L"first", L"first"},
        {10200, -1, L"too soon", L"first"},
        {10499, -1, L"still too soon", L"first"},
        {10500, -1, L"half a second on", L"half a second on"},
        {10600, 100, L"done", L"done"},
        {10601, -1, L"after the end", L"after the end"},
    };
    std::vector<std::wstring> shown;
    m_shredder.duringFiles = [&](ICBFX* sink) {
        (void)NotifyCBFX(sink, CBFX_BEGIN_RANGE, 100.0);
        for (const auto& row : rows) {
            s_now = row.at;
            if (row.percent >= 0)
                (void)NotifyCBFX(sink, CBFX_POSITION, row.percent);
            CBFXARG text = {};
            text.text = row.text;
            (void)sink->Notify(CBFX_STATUS_TEXT, text);
            shown.push_back(std::wstring(progress.GetControlText(progress.GetStatusId()).GetBuffer()));
        }
    };
    CModalDriver driver({});
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    ASSERT_EQ(shown.size(), std::size(rows));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], rows[i].shown) << i;
}

// The start delay is read from the page's clock, not counted in short pauses (each of which
// lasts many times its length on a busy machine, so that the run never seemed to start): the
// run starts once the clock has moved on by the delay.
TEST_F(ShredderProgressPages, StartDelayFollowsTheClock)
{
    CTaskShredderShredFiles progress;
    progress.SetClock(HurriedClock);
    CPagesChain chain({&progress});
    s_now = 0;
    DWORD startedAt = 0;
    m_shredder.duringFiles = [&](ICBFX*) { startedAt = s_now; };
    CModalDriver driver({});
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    EXPECT_GE(startedAt, CTaskShredderShredFiles::START_DELAY);
    EXPECT_LT(startedAt, CTaskShredderShredFiles::START_DELAY + 2 * 700);
}

namespace {

// Answers the cancel question of a free-space run with No, then finishes on the finish page:
// each once it is there, as the driver's ticks may come inside any report of the run.
struct CCancelAnswerer {
    CTaskShredderShredFreespaceFinish* finish = nullptr;
    std::wstring question;
    bool answered = false;
    bool finished = false;
};
CCancelAnswerer* s_answerer = nullptr;

void CALLBACK AnswerThenFinish(HWND, UINT, UINT_PTR, DWORD)
{
    CCancelAnswerer* answerer = s_answerer;
    HWND dialog = FindThreadDialog();
    if (!answerer || !dialog)
        return;
    if (!answerer->answered && !IsWizard(dialog)) {
        answerer->answered = true;
        answerer->question = ControlTexts(dialog);
        ClickButton(dialog, L"IDS_DLG_NO");
    } else if (answerer->answered && !answerer->finished && IsWizard(dialog) && answerer->finish->GetForm()) {
        answerer->finished = true;
        Click(dialog, WIZARD_FINALIZE);
    }
}

} // namespace

// Cancel during a free-space run asks first; No lets the run go on to its finish page.
TEST_F(ShredderProgressPages, NoToTheFreeSpaceCancelQuestionGoesOn)
{
    CTaskShredderShredFreespace progress;
    CTaskShredderShredFreespaceFinish finish;
    CPagesChain chain({&progress, &finish});
    CCancelAnswerer answerer;
    answerer.finish = &finish;
    s_answerer = &answerer;
    int answerAfterNo = -1;
    m_shredder.duringFreeSpace = [&](ICBFX* sink) {
        (void)NotifyCBFX(sink, CBFX_BEGIN_RANGE, 100.0);
        // the user presses Cancel while the run is going on; each report dispatches the window's
        // messages, so the click and the question it asks come inside one of them
        HWND cancel = progress.GetControlWindow(WIZARD_CANCEL_BUTTON);
        PostMessageW(GetParent(cancel), WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), LPARAM(cancel));
        for (int reports = 0; !answerer.answered && reports < 1000; ++reports) {
            WaitMessage();
            answerAfterNo = NotifyCBFX(sink, CBFX_POSITION, 50.0);
        }
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, AnswerThenFinish);
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    KillTimer(nullptr, timer);
    s_answerer = nullptr;
    EXPECT_TRUE(Holds(answerer.question, Key(L"IDS_SHREDDER_ASK_FSS_CANCEL")))
        << std::string(answerer.question.begin(), answerer.question.end());
    EXPECT_EQ(answerAfterNo, 0) << "the run is not told to stop";
    EXPECT_TRUE(answerer.finished);
}

// The drive list is made again when its page is shown again, from the service's list.
TEST_F(ShredderDrivePage, ShownAgainAfterBack)
{
    WriteDontShowDialogs(m_settings.config, L"Shredder_Welcome", 1);
    m_shredder.devices.Add(TStrW(L"C:"));
    CShredderTaskChain chain(1);
    auto list = [&] { return chain.m_devices.GetControlWindow(CTaskShredderSelectDevices::LIST); };
    std::vector<std::wstring> first, second;
    bool checkedAgain = false;
    CModalDriver driver({
        [&](HWND) { SendMessageW(chain.m_choice.GetControlWindow(1), BM_CLICK, 0, 0); },
        [&](HWND wizard) { Click(wizard, WIZARD_NEXT); },
        [&](HWND) {
            first = Rows(list());
            SelectItems(list(), {FindDriveRow(list(), L"C:")});
            ClickItemCheckBox(list(), FindDriveRow(list(), L"C:"));
        },
        [&](HWND wizard) { Click(wizard, WIZARD_BACK); },
        [&](HWND wizard) { Click(wizard, WIZARD_NEXT); },
        [&](HWND wizard) {
            second = Rows(list());
            checkedAgain = IsItemChecked(list(), FindDriveRow(list(), L"C:"));
            Click(wizard, WIZARD_CANCEL);
        },
    });
    EXPECT_EQ(m_ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
    // the names and types of the prefix's own drives: the free space of the host's drives may
    // change meanwhile, and a test running beside this one may map a letter of its own
    auto drives = [](const std::vector<std::wstring>& rows) {
        std::vector<std::wstring> names;
        for (const std::wstring& row : rows)
            if (row.find(L"(C:)") != std::wstring::npos || row.find(L"(Y:)") != std::wstring::npos)
                names.push_back(row.substr(0, row.find(L'|', row.find(L'|') + 1)));
        return names;
    };
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(drives(first), drives(second));
    EXPECT_TRUE(checkedAgain) << "the unchecked box was not committed";
    EXPECT_EQ(Names(m_shredder.devices), L"C:;");
}
