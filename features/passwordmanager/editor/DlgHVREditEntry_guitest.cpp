// The entry editor over its shipped description, run as the entry list's callback runs it
// (RunEditEntryDialog) with a recording UI service. Every user action is a real message posted
// to the open dialog from a timer of the test's thread: typed texts (WM_SETTEXT raises the edit's
// change notification), button clicks and category choices (WM_COMMAND from the control).
#include "features/passwordmanager/editor/DlgHVREditEntry.h"
#include "core/system/WindowsVersion.h"
#include "core/testing/LanguageScope.h"
#include "features/passwordmanager/editor/FitText.h"
#include "features/passwordmanager/records/EntryUrl.h"
#include "features/passwordmanager/records/PasswordDatabase.h"
#include "features/passwordmanager/testing/EditorTestUI.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <ctime>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

using Dialog = CDlgHVREditEntry;
using Step = CModalDriver::Step;

Dialog& Editor(HWND window) { return *dynamic_cast<Dialog*>(Zuli::CWnd::FromHandle(window)); }

std::wstring Text(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}
std::wstring Text(HWND dialog, int id) { return Text(Editor(dialog).GetControlWindow(id)); }

void Type(HWND dialog, int id, const wchar_t* text)
{
    SendMessageW(Editor(dialog).GetControlWindow(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// What a click does: the control tells its dialog.
void Click(HWND dialog, int id, WORD code = BN_CLICKED)
{
    HWND control = Editor(dialog).GetControlWindow(id);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}
void Press(HWND dialog, WPARAM command) { PostMessageW(dialog, WM_COMMAND, command, 0); }

std::vector<std::wstring> g_opened;
int RecordOpen(const wchar_t* url)
{
    g_opened.push_back(url);
    return RESULT_SUCCESS;
}

class EntryEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousOpener = SetEntryUrlOpener(&RecordOpen);
        g_opened.clear();
        AddRecord(L"Bank", L"Money");
        AddRecord(L"Shop", L"Home");
        AddRecord(L"Other", L"Money");
        AddRecord(L"Loose", L"");
        m_record.InitNewRecord(L"Mail", L"s3cret");
        m_record.SetString(L"PWDATA_USERNAME", L"anna");
        m_record.SetString(L"PWDATA_INFO", L"notes");
        m_record.SetString(L"PWDATA_URL", L"mail.example/login");
        m_record.SetString(L"PWDATA_CATEGORY", L"Home");
        m_record.SetDWORD(L"PWDATA_DATELASTUSED", 1000);
    }
    void TearDown() override { SetEntryUrlOpener(m_previousOpener); }

    void AddRecord(const wchar_t* title, const wchar_t* category)
    {
        CPasswordEntry entry;
        entry.InitNewRecord(title, L"pw");
        entry.SetString(L"PWDATA_CATEGORY", category);
        EXPECT_GE(m_database.AddRecord(entry), 0);
    }
    // Runs the editor with the steps; the last step must end it.
    int Run(std::vector<Step> steps, bool isNew = false)
    {
        CModalDriver driver(std::move(steps));
        const int result = RunEditEntryDialog(m_ui, nullptr, &m_database, m_record, isNew);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
        return result;
    }
    std::wstring Cell(const wchar_t* name) { return m_record.GetString(name, L"<none>").GetBuffer(); }

    CLanguageScope m_language{L"EN"};
    CGdiplusSession m_gdiplus;
    CEditorTestUI m_ui;
    CPasswordDatabase m_database;
    CPasswordEntry m_record;
    EntryUrlOpener m_previousOpener = nullptr;
};

} // namespace

TEST_F(EntryEditor, OpensWithTheRecordAndCancelOnlyStampsTheWorkingCopy)
{
    HANDLE property = nullptr;
    std::wstring title, user, password, info, url, category, heading;
    std::vector<std::wstring> items;
    bool autoFillEnabled = true, deleteShown = false, goOnlineEnabled = false, passwordFocused = false;
    bool active = false;
    const int32_t before = int32_t(time(nullptr));
    const int result = Run({[&](HWND dialog) {
        Dialog& editor = Editor(dialog);
        property = GetPropW(dialog, L"0AC11C53-5EE9-4660-BADA-C860061FFB0D-IgnoreDialog");
        title = Text(dialog, Dialog::ID_EDITID);
        user = Text(dialog, Dialog::ID_USERNAME);
        password = Text(dialog, Dialog::ID_PASSWORD);
        info = Text(dialog, Dialog::ID_INFO);
        url = Text(dialog, Dialog::ID_URL);
        category = Text(dialog, Dialog::ID_CATEGORY);
        heading = Text(dialog, Dialog::ID_TITLE);
        HWND combo = editor.GetControlWindow(Dialog::ID_CATEGORY);
        const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t item[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
            items.push_back(item);
        }
        autoFillEnabled = IsWindowEnabled(editor.GetControlWindow(Dialog::ID_AUTOFILL)) != FALSE;
        deleteShown = IsWindowVisible(editor.GetControlWindow(Dialog::ID_DELETE)) != FALSE;
        goOnlineEnabled = IsWindowEnabled(editor.GetControlWindow(Dialog::ID_GOONLINE)) != FALSE;
        // The keyboard focus belongs to the active window: a test of another program that opens
        // a window meanwhile takes it away, and then no control of the editor has it.
        active = GetActiveWindow() == dialog;
        passwordFocused = GetFocus() == editor.GetControlWindow(Dialog::ID_PASSWORD);
        Type(dialog, Dialog::ID_USERNAME, L"typed but cancelled");
        Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(result, EDITOR_CANCELLED);
    EXPECT_EQ(property, reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(title, L"Mail");
    EXPECT_EQ(heading, L"Mail");
    EXPECT_EQ(user, L"anna");
    EXPECT_EQ(password, L"s3cret");
    EXPECT_EQ(info, L"notes");
    EXPECT_EQ(url, L"mail.example/login");
    EXPECT_EQ(category, L"Home");
    // the "none" item first, then every category once, sorted, without the empty one
    EXPECT_EQ(items, (std::vector<std::wstring>{L"(no category)", L"Home", L"Money"}));
    EXPECT_FALSE(autoFillEnabled);  // no captured form-fill data
    EXPECT_TRUE(deleteShown);
    EXPECT_TRUE(goOnlineEnabled);
    EXPECT_TRUE(passwordFocused || !active);
    // cancel writes nothing back but the time of opening
    EXPECT_EQ(Cell(L"PWDATA_USERNAME"), L"anna");
    EXPECT_GE(int32_t(m_record.GetDWORD(L"PWDATA_DATELASTUSED", 0)), before);
}

TEST_F(EntryEditor, AnEmptyTitleIsRefusedAndTheDialogStaysOpen)
{
    bool stillOpen = false;
    std::wstring focusedText;
    const int result = Run({[&](HWND dialog) {
                                Type(dialog, Dialog::ID_EDITID, L"");
                                Press(dialog, IDOK);
                            },
                            [&](HWND dialog) {
                                stillOpen = IsWindowVisible(dialog) != FALSE;
                                focusedText = Text(GetFocus());
                                Type(dialog, Dialog::ID_EDITID, L"Mail");
                                Press(dialog, IDOK);
                            }});
    EXPECT_TRUE(stillOpen);
    ASSERT_GE(m_ui.m_log.size(), 1u);
    EXPECT_EQ(m_ui.m_log[0], L"info:Please give the entry a title.");
    // the same title as before, confirmed: 1
    EXPECT_EQ(result, EDITOR_CONFIRMED);
    // the message's parent is the editor, so the editor is disabled under it
    EXPECT_NE(m_ui.m_parents[0], nullptr);
}

TEST_F(EntryEditor, ConfirmStoresTheFieldsAndTellsARename)
{
    const int result = Run({[&](HWND dialog) {
        Type(dialog, Dialog::ID_EDITID, L"Webmail");
        Type(dialog, Dialog::ID_USERNAME, L"bert");
        Type(dialog, Dialog::ID_INFO, L"more notes");
        Type(dialog, Dialog::ID_URL, L"https://mail.example/");
        // the first category item stands for no category
        HWND combo = Editor(dialog).GetControlWindow(Dialog::ID_CATEGORY);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        Click(dialog, Dialog::ID_CATEGORY, CBN_SELCHANGE);
        Press(dialog, IDOK);
    }});
    EXPECT_EQ(result, EDITOR_RENAMED);
    EXPECT_EQ(Cell(L"PWDATA_ID"), L"Webmail");
    EXPECT_EQ(Cell(L"PWDATA_USERNAME"), L"bert");
    EXPECT_EQ(Cell(L"PWDATA_PASSWORD"), L"s3cret");
    EXPECT_EQ(Cell(L"PWDATA_INFO"), L"more notes");
    EXPECT_EQ(Cell(L"PWDATA_URL"), L"https://mail.example/");
    EXPECT_EQ(Cell(L"PWDATA_CATEGORY"), L"");
    EXPECT_EQ(m_record.GetDWORD(L"PWDATA_AUTOFILL_ENABLE", 9), 0u);
    // the password went to the bad-password check as a text password, and was logged nowhere
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{L"badpw:TEXT"}));
    EXPECT_EQ(m_ui.m_checked, (std::vector<std::wstring>{L"s3cret"}));
}

TEST_F(EntryEditor, ABadPasswordKeepsTheDialogUntilAccepted)
{
    m_ui.m_badPasswordAnswer = 1;
    bool stillOpen = false;
    const int result = Run({[&](HWND dialog) { Press(dialog, IDOK); },
                            [&](HWND dialog) {
                                stillOpen = IsWindowVisible(dialog) != FALSE;
                                m_ui.m_badPasswordAnswer = 0;
                                Press(dialog, IDOK);
                            }});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, EDITOR_CONFIRMED);
}

TEST_F(EntryEditor, DeleteAsksWithTheTypedTitle)
{
    m_ui.m_answers = {0, 1};
    bool stillOpen = false;
    const int result = Run({[&](HWND dialog) {
                                Type(dialog, Dialog::ID_EDITID, L"Old mail");
                                Click(dialog, Dialog::ID_DELETE);
                            },
                            [&](HWND dialog) {
                                stillOpen = IsWindowVisible(dialog) != FALSE;
                                Click(dialog, Dialog::ID_DELETE);
                            }});
    EXPECT_TRUE(stillOpen);  // No keeps the dialog
    EXPECT_EQ(result, EDITOR_DELETE);
    ASSERT_EQ(m_ui.m_log.size(), 2u);
    EXPECT_EQ(m_ui.m_log[1], L"ask:Delete the entry \"Old mail\"? It cannot be restored.");
    // delete writes no field back
    EXPECT_EQ(Cell(L"PWDATA_ID"), L"Mail");
}

TEST_F(EntryEditor, ANewRecordHasNoDeleteButton)
{
    bool deleteShown = true;
    const int result = Run({[&](HWND dialog) {
                               deleteShown = IsWindowVisible(Editor(dialog).GetControlWindow(Dialog::ID_DELETE)) != FALSE;
                               Press(dialog, IDOK);
                           }},
                           true);
    EXPECT_FALSE(deleteShown);
    EXPECT_EQ(result, EDITOR_CONFIRMED);
}

TEST_F(EntryEditor, GoOnlineOpensTheStoredAddressWithEncodedValues)
{
    m_record.SetString(L"PWDATA_URL", L"site/login?u=*USERNAME*&p=*PASSWORD*");
    m_record.SetString(L"PWDATA_USERNAME", L"a&b c");
    m_record.SetString(L"PWDATA_PASSWORD", L"p#1%");
    Run({[&](HWND dialog) {
        // what is typed does not count: the stored address is opened
        Type(dialog, Dialog::ID_URL, L"typed.example");
        Click(dialog, Dialog::ID_GOONLINE);
    },
         [&](HWND dialog) { Press(dialog, IDCANCEL); }});
    EXPECT_EQ(g_opened, (std::vector<std::wstring>{L"http://site/login?u=a%26b%20c&p=p%231%25"}));
    EXPECT_TRUE(m_ui.m_log.empty());
}

TEST_F(EntryEditor, GoOnlineRefusesLocalProgramsAndFiles)
{
    for (const wchar_t* stored : {L"file:///C:/x.exe", L"C:\\x.exe"}) {
        m_ui.m_log.clear();
        m_record.SetString(L"PWDATA_URL", stored);
        Run({[&](HWND dialog) { Click(dialog, Dialog::ID_GOONLINE); }, [&](HWND dialog) { Press(dialog, IDCANCEL); }});
        ASSERT_EQ(m_ui.m_log.size(), 1u);
        EXPECT_EQ(m_ui.m_log[0].rfind(L"warning:The web address of this entry is not opened", 0), 0u);
    }
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(EntryEditor, WithoutAStoredAddressGoOnlineStaysDisabled)
{
    m_record.SetString(L"PWDATA_URL", L"");
    bool enabledAfterTyping = true;
    Run({[&](HWND dialog) {
        Type(dialog, Dialog::ID_URL, L"typed.example");
        enabledAfterTyping = IsWindowEnabled(Editor(dialog).GetControlWindow(Dialog::ID_GOONLINE)) != FALSE;
        Press(dialog, IDCANCEL);
    }});
    EXPECT_FALSE(enabledAfterTyping);
}

TEST_F(EntryEditor, GenerateAsksBeforeReplacingAPassword)
{
    m_ui.m_generated = L"Gen3rated!";
    m_ui.m_answers = {0, 1};
    std::wstring afterNo, afterYes, afterEmpty;
    Run({[&](HWND dialog) { Click(dialog, Dialog::ID_GENERATEPW); },
         [&](HWND dialog) {
             afterNo = Text(dialog, Dialog::ID_PASSWORD);
             Click(dialog, Dialog::ID_GENERATEPW);
         },
         [&](HWND dialog) {
             afterYes = Text(dialog, Dialog::ID_PASSWORD);
             // an empty field is filled without a question
             Type(dialog, Dialog::ID_PASSWORD, L"");
             m_ui.m_generated = L"Second1";
             Click(dialog, Dialog::ID_GENERATEPW);
         },
         [&](HWND dialog) {
             afterEmpty = Text(dialog, Dialog::ID_PASSWORD);
             Press(dialog, IDCANCEL);
         }});
    EXPECT_EQ(afterNo, L"s3cret");
    EXPECT_EQ(afterYes, L"Gen3rated!");
    EXPECT_EQ(afterEmpty, L"Second1");
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{L"ask:Replace the password of this entry by a new generated one?",
                                                     L"ask:Replace the password of this entry by a new generated one?",
                                                     L"generate", L"generate"}));
}

TEST_F(EntryEditor, ShowHideTurnsTheMaskOverAndAutoFillFollowsTheRecord)
{
    m_record.SetDWORD(L"PWDATA_AUTOFILL", 1);
    m_record.SetDWORD(L"PWDATA_AUTOFILL_ENABLE", 1);
    BOOL before = TRUE, after = FALSE, enabled = FALSE;
    int checked = 0;
    Run({[&](HWND dialog) {
             before = Editor(dialog).IsPasswordVisible(Dialog::ID_PASSWORD);
             enabled = IsWindowEnabled(Editor(dialog).GetControlWindow(Dialog::ID_AUTOFILL));
             checked = Editor(dialog).GetCheck(Dialog::ID_AUTOFILL);
             Click(dialog, Dialog::ID_SHOWHIDE);
         },
         [&](HWND dialog) {
             after = Editor(dialog).IsPasswordVisible(Dialog::ID_PASSWORD);
             HWND box = Editor(dialog).GetControlWindow(Dialog::ID_AUTOFILL);
             SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
             Click(dialog, Dialog::ID_AUTOFILL);
             Press(dialog, IDOK);
         }});
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_EQ(m_record.GetDWORD(L"PWDATA_AUTOFILL_ENABLE", 9), 0u);
}

TEST_F(EntryEditor, ALongTitleEndsInAnEllipsisAndFits)
{
    std::wstring shown, shortShown;
    const std::wstring typed = L"A title far too long for the heading of this dialog, "
                               L"with many more words after it than the line can hold";
    HWND label = nullptr;
    Run({[&](HWND dialog) {
        Type(dialog, Dialog::ID_EDITID, typed.c_str());
        shown = Text(dialog, Dialog::ID_TITLE);
        label = Editor(dialog).GetControlWindow(Dialog::ID_TITLE);
        // shortening once more would change nothing: the text fits
        EXPECT_EQ(FitTextWithEllipsis(label, shown.c_str()).GetBuffer(), shown);
        Type(dialog, Dialog::ID_EDITID, L"Abcd");
        shortShown = Text(dialog, Dialog::ID_TITLE);
        Press(dialog, IDCANCEL);
    }});
    ASSERT_GT(shown.size(), 3u);
    EXPECT_LT(shown.size(), typed.size());
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    EXPECT_EQ(typed.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
    EXPECT_EQ(shortShown, L"Abcd");
}

TEST(EntryEditorFitText, ShortTextsAreNeverCut)
{
    CGdiplusSession gdiplus;
    CColouredParent parent(RGB(255, 255, 255), {0, 0, 200, 50}, WS_POPUP);
    HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 6, 16, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(label);
    struct Row {
        const wchar_t* text;
        const wchar_t* fitted;
    } rows[] = {
        {L"", L""},
        {L"Abcd", L"Abcd"},     // 4 characters stay, fitting or not
        {L"Abcde", L"A..."},    // cut down to 4
        {L"Abcdefghij", L"A..."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::wstring(FitTextWithEllipsis(label, row.text).GetBuffer() ? FitTextWithEllipsis(label, row.text).GetBuffer() : L""),
                  row.fitted)
            << row.text;
    DestroyWindow(label);
}

TEST(EntryEditorCaption, ShowHideCaptionFollowsTheWindowsVersion)
{
    struct Row {
        int version;
        const wchar_t* caption;
    } rows[] = {
        {WINVER_CODE_XP_HOME, L"\u25CF"}, {WINVER_CODE_XP_PRO, L"\u25CF"}, {WINVER_CODE_2003, L"\u25CF"},
        {WINVER_CODE_2000, L"*"},          {WINVER_CODE_VISTA, L"*"},      {WINVER_CODE_10, L"*"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(Dialog::ShowHideCaption(row.version), row.caption) << std::hex << row.version;
}

TEST(EntryEditorCaption, TheOpenEditorShowsTheCaptionOfThePrefix)
{
    CLanguageScope language(L"EN");
    CGdiplusSession gdiplus;
    CEditorTestUI ui;
    CPasswordDatabase database;
    CPasswordEntry record;
    record.InitNewRecord(L"Mail", L"pw");
    std::wstring caption;
    CModalDriver driver({[&](HWND dialog) {
        caption = Text(dialog, Dialog::ID_SHOWHIDE);
        Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(RunEditEntryDialog(ui, nullptr, &database, record, false), EDITOR_CANCELLED);
    wchar_t prefix[8] = {};
    GetEnvironmentVariableW(L"VELMORAK_WINVER", prefix, 8);
    EXPECT_EQ(caption, std::wstring(prefix) == L"win10" ? L"*" : L"\u25CF");
}
