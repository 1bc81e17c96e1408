// The carrier search pages in the real wizard, driven by messages from a thread timer: the
// places and kinds of SEARCHOPTIONS over drive letters of Wine's mount manager on test folders
// (removed afterwards), the search over such a letter with 3000 bytes to hide, the chosen
// carrier as the record's path, the list kept when coming back, nothing found, and Back while a
// long walk is on the stack. Only test folders are searched.
#include "features/filemanager/wizards/SearchPages.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/filemanager/testing/LabelledDrive.h"
#include "features/filemanager/testing/StepDriver.h"
#include "features/filemanager/window/FileManCtrl.h"
#include "product/task/TaskChain.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::TestWindows;
using Velmorak::FileManager::Testing::CLabelledDrive;
using Velmorak::FileManager::Testing::CStepDriver;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

void Click(HWND wizard, int id)
{
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(wizard, id)));
}

bool IsEnabled(HWND wizard, int id)
{
    return IsWindowEnabled(GetDlgItem(wizard, id)) != FALSE;
}

std::wstring Text(const wchar_t* key)
{
    return std::wstring(LoadStringTableText(key));
}

std::vector<std::wstring> Texts(const TArray<TStrW>& list)
{
    std::vector<std::wstring> texts;
    for (const TStrW& text : list)
        texts.push_back(std::wstring(text));
    return texts;
}

// The texts of a column of the list, sorted.
std::vector<std::wstring> Column(HWND list, int column)
{
    std::vector<std::wstring> texts;
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

int RowOf(HWND list, const wchar_t* name)
{
    LVFINDINFOW find = {};
    find.flags = LVFI_STRING;
    find.psz = name;
    return int(SendMessageW(list, LVM_FINDITEMW, WPARAM(-1), LPARAM(&find)));
}

void SelectRow(HWND list, int row)
{
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
}

std::vector<uint32_t> PlaceValues(HWND places)
{
    std::vector<uint32_t> values;
    const int count = int(SendMessageW(places, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        values.push_back(uint32_t(SendMessageW(places, CB_GETITEMDATA, WPARAM(i), 0)));
    return values;
}

uint32_t DriveValue(const TStrW& device)
{
    return SEARCHPLACE_DRIVE + uint32_t(device[0] - L'A');
}

int PlaceIndex(HWND places, uint32_t value)
{
    const std::vector<uint32_t> values = PlaceValues(places);
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? -1 : int(found - values.begin());
}

void Shot(HWND wizard, const wchar_t* name)
{
    RedrawWindow(wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SavePng(CaptureWindow(wizard), name)) << std::wstring(name);
}

// 24-bit bitmaps hide one byte in eight pixel bytes after the first 64, less 31 bytes of header.
std::vector<uint8_t> BmpOfCapacity(uint32_t capacity)
{
    return Files::Bmp(64 + (capacity + 31) * 8, 24);
}

// SEARCHOPTIONS noting whether it is built while the walk of SEARCH is still on the stack.
class CWatchedOptions : public CTaskSearchOptions {
public:
    int CreateControls() override
    {
        if (m_walking && *m_walking)
            ++m_builtDuringWalk;
        return CTaskSearchOptions::CreateControls();
    }
    const bool* m_walking = nullptr;
    int m_builtDuringWalk = 0;
};

class CWatchedSearch : public CTaskSearchProcess {
public:
    int OnPageShown() override
    {
        m_walking = true;
        const int result = CTaskSearchProcess::OnPageShown();
        m_walking = false;
        return result;
    }
    bool m_walking = false;
};

// The last page of the test's chain, to come back from.
class CEndPage : public CTaskDefault<CEndPage> {
};

class CarrierSearchPages : public ::testing::Test {
protected:
    CarrierSearchPages()
    {
        m_options.Attach(&m_options, nullptr, &m_data, &m_window.GetWorkingCopy(), FMWIZ_HIDE);
        m_search.Attach(&m_search, &m_options);
        m_options.m_walking = &m_search.m_walking;
        m_chain.AddTask(&m_options);
        m_chain.AddTask(&m_search);
        m_chain.AddTask(&m_end);
        // 3000 bytes to hide
        EXPECT_TRUE(m_hidden.WriteFile(L"secret.txt", std::string(3000, 's').data(), 3000));
        m_data.files.Add(m_hidden / L"secret.txt");
    }

    using WizardStep = std::function<bool(HWND wizard)>;
    // Each step runs on the wizard of this thread, once it is open.
    int Run(const std::vector<WizardStep>& steps)
    {
        std::vector<CStepDriver::Step> onWizard;
        for (const WizardStep& step : steps)
            onWizard.push_back([step] {
                HWND wizard = FindThreadDialog();
                return wizard && GetDlgItem(wizard, WIZARD_NEXT) && step(wizard);
            });
        CStepDriver driver(std::move(onWizard), [] {
            if (HWND wizard = FindThreadDialog())
                PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), 0);
        });
        const int result = m_ui.RunWizard(&m_chain, L"");
        EXPECT_TRUE(driver.RanAllSteps());
        return result;
    }
    HWND Places() { return m_options.GetPlacesWindow(); }
    HWND List()
    {
        HWND list = m_search.GetListWindow();
        return list && IsWindow(list) ? list : nullptr;
    }
    // The page has run its search, or kept the list of the last one with a row chosen.
    bool SearchDone()
    {
        if (!List() || m_search.IsSearching() || m_search.m_walking)
            return false;
        return !WindowText(m_search.GetStatusWindow()).empty() || SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0) == 1;
    }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CFileManCtrl m_window{HKEY_CURRENT_USER, m_key.Sub(L"FileManager")};
    CTestFolder m_hidden;
    CFileManWizData m_data;
    CWatchedOptions m_options;
    CWatchedSearch m_search;
    CEndPage m_end;
    CTaskChain m_chain;
    CUI m_ui;
};

} // namespace

// SEARCHOPTIONS offers the user's folders, all local hard drives (chosen at first) and each
// drive but a CD-ROM; Next needs a kind. Its Next hands the drive's one root (its label's ':'
// is no drive), the kinds, the subfolder choice and the exclusions to the record. SEARCH then
// lists what 3000 bytes fit in, and the chosen row becomes the path. Coming back with a row
// chosen keeps the list without searching; the options show the earlier choices; a place
// without carriers says so.
TEST_F(CarrierSearchPages, ChooseSearchAndComeBack)
{
    CLabelledDrive carriers("Data: old");
    CTestDrive empty(DRIVE_REMOVABLE);
    CTestDrive cdrom(DRIVE_CDROM);
    if (!carriers.IsMapped() || !empty.IsMapped() || !cdrom.IsMapped())
        GTEST_SKIP() << "no test drives: " << empty.Why() << cdrom.Why();
    const CTestFolder& folder = carriers.Folder();
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"FileManager"),
                                                  L"CarrierSearchExclude", L"a*;b*"));
    for (const wchar_t* sub : {L"Sub", L"Recycler", L"QALT_7f3a"})
        ASSERT_TRUE(folder.MakeFolder(sub));
    const std::vector<uint8_t> roomy = BmpOfCapacity(9000);
    const std::vector<uint8_t> sound = Files::Wav(16, 200000);
    const struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
    } files[] = {{L"fits.bmp", BmpOfCapacity(4002)}, {L"tight.bmp", BmpOfCapacity(4000)}, {L"song.wav", sound},
                 {L"locked.wav", sound}, {L"alpha.bmp", roomy}, {L"Sub/deep.bmp", roomy},
                 {L"Recycler/r.bmp", roomy}, {L"QALT_7f3a/q.bmp", roomy}};
    for (const auto& file : files)
        ASSERT_TRUE(Files::WriteBytes(folder / file.name, file.bytes));
    ASSERT_TRUE(Files::WriteJpeg(folder / L"photo.jpeg", 640, 480));
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(folder / L"photo.jpeg"), MakeBackslashPath(folder / L"photo.jpg"), FALSE));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"locked.wav"), FILE_ATTRIBUTE_READONLY));
    const std::vector<std::wstring> listed = {L"deep.bmp", L"fits.bmp", L"photo.jpeg", L"song.wav"};

    std::vector<std::wstring> firstRows;
    const int result = Run({
        [&](HWND wizard) {
            if (!Places())
                return false;
            const std::vector<uint32_t> values = PlaceValues(Places());
            EXPECT_GE(values.size(), 5u);
            if (values.size() >= 4) {
                EXPECT_EQ((std::vector<uint32_t>{0x10005, 0x10027, 0x10010, 0x40000}),
                          std::vector<uint32_t>(values.begin(), values.begin() + 4));
            }
            EXPECT_EQ(3, SendMessageW(Places(), CB_GETCURSEL, 0, 0));
            EXPECT_NE(-1, PlaceIndex(Places(), DriveValue(carriers.Device())));
            EXPECT_NE(-1, PlaceIndex(Places(), DriveValue(empty.Device())));
            EXPECT_EQ(-1, PlaceIndex(Places(), DriveValue(cdrom.Device())));
            // no kind, no Next
            EXPECT_TRUE(IsEnabled(wizard, WIZARD_NEXT));
            HWND pictures = m_options.GetControlWindow(CTaskSearchOptions::PICTURES);
            HWND sounds = m_options.GetControlWindow(CTaskSearchOptions::SOUNDS);
            SendMessageW(pictures, BM_CLICK, 0, 0);
            EXPECT_TRUE(IsEnabled(wizard, WIZARD_NEXT));
            SendMessageW(sounds, BM_CLICK, 0, 0);
            EXPECT_FALSE(IsEnabled(wizard, WIZARD_NEXT));
            SendMessageW(pictures, BM_CLICK, 0, 0);
            SendMessageW(sounds, BM_CLICK, 0, 0);
            EXPECT_TRUE(IsEnabled(wizard, WIZARD_NEXT));
            SendMessageW(Places(), CB_SETCURSEL, WPARAM(PlaceIndex(Places(), DriveValue(carriers.Device()))), 0);
            Shot(wizard, L"SEARCHOPTIONS");
            Click(wizard, WIZARD_NEXT);
            return true;
        },
        [&](HWND wizard) {
            if (!SearchDone())
                return false;
            EXPECT_EQ(std::vector<std::wstring>{std::wstring(carriers.Root())}, Texts(m_data.searchRoots));
            EXPECT_EQ((std::vector<std::wstring>{L"a*", L"b*", L"Recycler", L"QALT_*"}),
                      Texts(m_data.searchExclusions));
            EXPECT_EQ(FMWIZ_SEARCH_PICTURES | FMWIZ_SEARCH_SOUNDS, m_data.searchKinds);
            EXPECT_EQ(1, m_data.searchSubfolders);
            firstRows = Column(List(), 0);
            EXPECT_EQ(listed, firstRows);
            EXPECT_EQ(Text(L"IDS_WIZPAGE_SEARCH_SEARCH_COMPLETE"), WindowText(m_search.GetStatusWindow()));
            EXPECT_FALSE(IsEnabled(wizard, WIZARD_NEXT));
            const int row = RowOf(List(), L"fits.bmp");
            EXPECT_NE(-1, row);
            SelectRow(List(), row);
            EXPECT_TRUE(IsEnabled(wizard, WIZARD_NEXT));
            Shot(wizard, L"SEARCH");
            // a search run again would list it
            EXPECT_TRUE(Files::WriteBytes(folder / L"late.bmp", BmpOfCapacity(9000)));
            Click(wizard, WIZARD_NEXT);
            return true;
        },
        [&](HWND wizard) {
            if (List())
                return false;
            EXPECT_EQ(std::wstring(carriers.Root() + L"fits.bmp"), std::wstring(m_data.path));
            Click(wizard, WIZARD_BACK);
            return true;
        },
        [&](HWND wizard) {
            if (!SearchDone())
                return false;
            EXPECT_EQ(firstRows, Column(List(), 0));
            EXPECT_TRUE(IsEnabled(wizard, WIZARD_NEXT));
            Click(wizard, WIZARD_BACK);
            return true;
        },
        [&](HWND wizard) {
            if (!Places())
                return false;
            EXPECT_EQ(PlaceIndex(Places(), DriveValue(carriers.Device())), SendMessageW(Places(), CB_GETCURSEL, 0, 0));
            for (int box : {CTaskSearchOptions::PICTURES, CTaskSearchOptions::SOUNDS, CTaskSearchOptions::SUBFOLDERS})
                EXPECT_EQ(BST_CHECKED, SendMessageW(m_options.GetControlWindow(box), BM_GETCHECK, 0, 0)) << box;
            SendMessageW(Places(), CB_SETCURSEL, WPARAM(PlaceIndex(Places(), DriveValue(empty.Device()))), 0);
            Click(wizard, WIZARD_NEXT);
            return true;
        },
        [&](HWND wizard) {
            if (!SearchDone())
                return false;
            EXPECT_EQ(0, SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
            EXPECT_EQ(Text(L"IDS_WIZPAGE_SEARCH_NO_CARRIER_FOUND"), WindowText(m_search.GetStatusWindow()));
            EXPECT_FALSE(IsEnabled(wizard, WIZARD_NEXT));
            Click(wizard, WIZARD_CANCEL);
            return true;
        },
    });
    EXPECT_EQ(RESULT_USER_CANCELED, result);
    SetFileAttributesW(MakeBackslashPath(folder / L"locked.wav"), FILE_ATTRIBUTE_NORMAL);
}

// Back while the walk is on the stack only stops it: SEARCHOPTIONS is built once the walk has
// returned, not from the messages the walk pumps, and shows the choices made before. The status
// line meanwhile counts the files examined.
TEST_F(CarrierSearchPages, BackDuringAWalkMovesAfterIt)
{
    CLabelledDrive tree("Tree");
    if (!tree.IsMapped())
        GTEST_SKIP() << "no test drive";
    // small bitmaps: each is probed and none fits, so the walk takes its time
    const std::vector<uint8_t> small = BmpOfCapacity(100);
    const int kFiles = 4000;
    for (int i = 0; i < kFiles; ++i) {
        if (i % 500 == 0) {
            ASSERT_TRUE(tree.Folder().MakeFolder((L"d" + std::to_wstring(i / 500)).c_str()));
        }
        const std::wstring name = L"d" + std::to_wstring(i / 500) + L"/f" + std::to_wstring(i) + L".bmp";
        ASSERT_TRUE(Files::WriteBytes(tree.Folder() / name.c_str(), small));
    }
    std::wstring status;
    int examinedAtBack = -1;
    const int result = Run({
        [&](HWND wizard) {
            if (!Places())
                return false;
            SendMessageW(Places(), CB_SETCURSEL, WPARAM(PlaceIndex(Places(), DriveValue(tree.Device()))), 0);
            Click(wizard, WIZARD_NEXT);
            return true;
        },
        [&](HWND wizard) {
            if (!m_search.m_walking) {
                if (!SearchDone())
                    return false;
                ADD_FAILURE() << "the walk ended before a message was pumped";
                Click(wizard, WIZARD_BACK);
                return true;
            }
            status = WindowText(m_search.GetStatusWindow());
            examinedAtBack = m_search.GetExaminedCount();
            SendMessageW(GetDlgItem(wizard, WIZARD_BACK), BM_CLICK, 0, 0);
            // still the search page, its walk stopped
            EXPECT_FALSE(m_search.IsSearching());
            EXPECT_TRUE(IsWindow(List()));
            return true;
        },
        [&](HWND wizard) {
            if (!Places() || m_search.m_walking)
                return false;
            EXPECT_EQ(PlaceIndex(Places(), DriveValue(tree.Device())), SendMessageW(Places(), CB_GETCURSEL, 0, 0));
            Click(wizard, WIZARD_CANCEL);
            return true;
        },
    });
    EXPECT_EQ(RESULT_USER_CANCELED, result);
    EXPECT_EQ(0, m_options.m_builtDuringWalk);
    // the walk went no further than the file at hand
    EXPECT_GT(examinedAtBack, 0);
    EXPECT_LE(m_search.GetExaminedCount(), examinedAtBack + 1);
    EXPECT_LT(m_search.GetExaminedCount(), kFiles);
    // "(n) folder"
    EXPECT_EQ(0u, status.find(L"(")) << status;
    EXPECT_NE(std::wstring::npos, status.find(L") " + std::wstring(tree.Device()))) << status;
}
