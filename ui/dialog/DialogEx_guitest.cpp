// Tests of the dialog base: title, About item, station answers, published name, named timers,
// hidden start, remembered position, size limits, caption hit test and background picture.
#include "core/ipc/IPCStation.h"
#include "core/resources/Language.h"
#include "core/text/TextConversion.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/dialog/DialogEx.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

class CFakeProduct : public IProductHost {
public:
    IIPCStation* GetUIFramework() override { return m_framework; }
    TStrW GetName(int kind) override { return TStrW(kind == PRODUCT_NAME_FULL ? L"Tavrix Test" : L"wrong kind"); }
    bool IsBeta() override { return m_beta; }
    int ShowAbout(CUIHost* ui) override
    {
        m_aboutFrom = ui;
        return 0;
    }
    int ShowHelp(CUIHost* ui, const wchar_t* topic) override
    {
        m_helpTopic = topic;
        return 0;
    }

    IIPCStation* m_framework = nullptr;
    bool m_beta = false;
    CUIHost* m_aboutFrom = nullptr;
    TStrW m_helpTopic;
};

class CFakeFeature : public IFeatureHost {
public:
    IIPCStation* GetIPCStation() override { return m_station; }
    int ShowHelpTopic(CUIHost*, const wchar_t* topic) override
    {
        m_helpTopic = topic;
        return 0;
    }
    bool ReportsChildDialogs() override { return m_reportsChildren; }

    IIPCStation* m_station = nullptr;
    bool m_reportsChildren = true;
    TStrW m_helpTopic;
};

// A modeless dialog with hooks the tests set.
class CTestDialog : public CDialogEx {
public:
    using CDialogEx::CDialogEx;
    void GetName(TStrW& name) override { name = m_name; }
    bool IsSingleInstance() override { return m_singleInstance; }
    bool HasAboutItem() override { return m_hasAbout; }
    bool AnswersWindowQuery() override { return m_answersQuery; }
    bool IsFeatureMainWindow() override { return m_mainWindow; }
    void OnNamedTimer(const wchar_t* name, int count) override { m_firings.push_back(count); }
    void OnIdle() override { ++m_idles; }
    LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM) override { return LRESULT(wParam) + 1; }
    BOOL OnInitDialog() override
    {
        if (m_initialText)
            SetWindowTextW(m_hWnd, m_initialText);
        return CDialogEx::OnInitDialog();
    }

    TStrW m_name;
    bool m_singleInstance = false;
    bool m_hasAbout = true;
    bool m_answersQuery = true;
    bool m_mainWindow = false;
    const wchar_t* m_initialText = nullptr;
    std::vector<int> m_firings;
    int m_idles = 0;
};

TStrW MenuText(HMENU menu, UINT command)
{
    wchar_t text[128] = {};
    GetMenuStringW(menu, command, text, 128, MF_BYCOMMAND);
    return TStrW(text);
}

TStrW UniqueName(const wchar_t* stem)
{
    static int serial = 0;
    wchar_t name[96];
    swprintf(name, 96, L"%ls_%lu_%d", stem, GetCurrentProcessId(), ++serial);
    return TStrW(name);
}

} // namespace

TEST(DialogEx, AboutItemReadsItsTextWithTheApplicationName)
{
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    CFakeProduct product;
    CTestDialog dialog;
    dialog.SetProduct(&product);
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    // the table text "About <APPNAME/>" with the product's full name
    EXPECT_EQ(dialog.GetAboutText(), L"About Tavrix Test");
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    EXPECT_EQ(MenuText(menu, CDialogEx::ABOUT_COMMAND), L"About Tavrix Test");
    int count = GetMenuItemCount(menu);
    EXPECT_TRUE(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR);

    // the system-menu command shows the About page through the dialog's own service
    SendMessageW(hwnd, WM_SYSCOMMAND, CDialogEx::ABOUT_COMMAND, 0);
    EXPECT_EQ(product.m_aboutFrom, static_cast<CUIHost*>(&dialog));
    DestroyWindow(hwnd);
}

TEST(DialogEx, SystemMenuWithoutProductOrAboutText)
{
    const struct {
        const char* name;
        bool withProduct, beta, hasAbout;
        int added;          // items appended to the system menu
    } rows[] = {
        {"no product: nothing", false, false, true, 0},
        {"beta product without About text: a separator only", true, true, false, 1},
        {"product without About item: nothing", true, false, false, 0},
    };
    HWND plain = CreateWindowExW(0, L"#32770", L"", WS_POPUP | WS_SYSMENU | WS_CAPTION, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    int standard = GetMenuItemCount(GetSystemMenu(plain, FALSE));
    DestroyWindow(plain);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFakeProduct product;
        product.m_beta = row.beta;
        CTestDialog dialog;
        dialog.m_hasAbout = row.hasAbout;
        if (row.withProduct)
            dialog.SetProduct(&product);
        HWND hwnd = dialog.Create();
        ASSERT_TRUE(hwnd);
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        EXPECT_EQ(GetMenuItemCount(menu), standard + row.added);
        EXPECT_EQ(GetMenuState(menu, CDialogEx::ABOUT_COMMAND, MF_BYCOMMAND), UINT(-1));
        DestroyWindow(hwnd);
    }
}

TEST(DialogEx, TitleTakesTheContextTextWithoutFormatting)
{
    const struct {
        const wchar_t* windowText;
        const wchar_t* context;
        const wchar_t* title;
    } rows[] = {
        {L"", L"Tavrix", L"Tavrix"},
        {L"Shredder - %s", L"Tavrix", L"Shredder - Tavrix"},
        // a text from the resources is never a format: other '%' stay, nothing is read past it
        {L"%s: 100% done %d %n %s", L"Tavrix", L"Tavrix: 100% done %d %n %s"},
        {L"Plain title", L"Tavrix", L"Plain title"},
        {L"Keep %s", L"", L"Keep %s"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ToUTF8(row.windowText).GetBuffer());
        CTestDialog dialog;
        dialog.m_initialText = row.windowText;
        dialog.GetContext().m_text = row.context;
        HWND hwnd = dialog.Create();
        ASSERT_TRUE(hwnd);
        EXPECT_EQ(dialog.GetWindowText(), row.title);
        EXPECT_EQ(dialog.GetContext().m_text, row.title);
        // the dialog's service now has the dialog as owner of what it shows
        EXPECT_EQ(dialog.GetContext().m_owner, hwnd);
        DestroyWindow(hwnd);
    }
}

TEST(DialogEx, NamedDialogRegistersItsMessageAndPublishesItsWindow)
{
    CTestDialog dialog;
    dialog.m_name = UniqueName(L"UiTestDialog");
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    UINT expected = RegisterWindowMessageW(TStrW(L"CDialogEx_WindowMessage_") + dialog.m_name);
    EXPECT_EQ(dialog.GetRegisteredMessage(), expected);
    EXPECT_EQ(SendMessageW(hwnd, expected, 41, 0), 42);

    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, dialog.m_name);
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<const uint32_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 4));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*view, WindowToWire(hwnd));
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    DestroyWindow(hwnd);
    // closed with the window
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, dialog.m_name), nullptr);
}

TEST(DialogEx, UnnamedDialogPublishesNothing)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(dialog.GetRegisteredMessage(), 0u);
    DestroyWindow(hwnd);
}

TEST(DialogEx, NamedTimerWithALimitFiresThatOftenAndGoes)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(dialog.SetNamedTimer(L"count", 10, 3), CNamedTimers::FIRST_ID);
    EXPECT_EQ(dialog.SetNamedTimer(L"other", 100000, 0), CNamedTimers::FIRST_ID + 1);
    // the third firing ends the limited timer: met on the firings, however slow they come
    EXPECT_TRUE(PumpUntil([&] { return dialog.m_firings.size() >= 3 && dialog.GetNamedTimers().GetCount() == 1; }));
    PumpPending();
    EXPECT_EQ(dialog.m_firings, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dialog.GetNamedTimers().GetCount(), 1);
    EXPECT_EQ(dialog.KillNamedTimer(L"other"), 1);
    EXPECT_EQ(dialog.GetNamedTimers().GetCount(), 0);
    DestroyWindow(hwnd);
}

TEST(DialogEx, DestroyingKillsTheNamedTimers)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    dialog.SetNamedTimer(L"a", 100000, 0);
    dialog.SetNamedTimer(L"b", 100000, 0);
    EXPECT_TRUE(dialog.IsOpen());
    DestroyWindow(hwnd);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetNamedTimers().GetCount(), 0);
}

TEST(DialogEx, IdleWorkWhileOpen)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return dialog.m_idles >= 2; })); // about every 100 ms
    int ticks = dialog.m_idles;
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(dialog.m_idles, ticks + 1);
    DestroyWindow(hwnd);
}

TEST(DialogEx, StationQueriesFindTheDialog)
{
    TStrW channel = UniqueName(L"UiTestChannel");
    CIPCStation framework, asker;
    ASSERT_EQ(framework.Create(channel), RESULT_SUCCESS);
    ASSERT_EQ(asker.Create(channel), RESULT_SUCCESS);
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        bool answersQuery;
        int uiObject;
        bool withFeature, reportsChildren, withParent;
        bool found;
    } rows[] = {
        {"a dialog that keeps quiet", true, 0, false, false, false, false},
        {"a dialog that does not answer the query is reported", false, 0, false, false, false, true},
        {"a window of the UI itself", true, 1, false, false, false, true},
        {"a feature's dialog with a parent", true, 0, true, true, true, true},
        {"a feature's dialog without a parent", true, 0, true, true, false, false},
        {"a feature that keeps its child dialogs quiet", true, 0, true, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFakeProduct product;
        product.m_framework = &framework;
        CFakeFeature feature;
        feature.m_reportsChildren = row.reportsChildren;
        CTestDialog dialog;
        dialog.m_answersQuery = row.answersQuery;
        dialog.SetUIObjectWord(row.uiObject);
        dialog.SetProduct(&product);
        if (row.withFeature)
            dialog.SetFeature(&feature);
        HWND hwnd = dialog.Create(row.withParent ? owner : nullptr);
        ASSERT_TRUE(hwnd);
        HWND window = nullptr;
        uint32_t found = asker.QueryActiveDialog(&window);
        EXPECT_EQ(found == 0, row.found);
        EXPECT_EQ(window == hwnd, row.found);
        DestroyWindow(hwnd);
        // detached: a closed dialog answers nothing
        EXPECT_EQ(asker.QueryActiveDialog(&window), 1u);
    }
    DestroyWindow(owner);
}

TEST(DialogEx, FeatureMainWindowAnswersTheWindowQuery)
{
    TStrW channel = UniqueName(L"UiTestFeature");
    CIPCStation station, asker;
    ASSERT_EQ(station.Create(channel), RESULT_SUCCESS);
    ASSERT_EQ(asker.Create(channel), RESULT_SUCCESS);
    for (bool mainWindow : {false, true}) {
        SCOPED_TRACE(mainWindow);
        CFakeFeature feature;
        feature.m_station = &station;
        CTestDialog dialog;
        dialog.m_mainWindow = mainWindow;
        dialog.SetFeature(&feature);
        HWND hwnd = dialog.Create();
        ASSERT_TRUE(hwnd);
        EXPECT_EQ(asker.BroadcastDialogWindowQuery(), mainWindow ? hwnd : nullptr);
        // help of a feature's dialog goes to the feature with the dialog's topic
        SendMessageW(hwnd, WM_HELP, 0, 0);
        EXPECT_EQ(feature.m_helpTopic, L"INDEX");
        DestroyWindow(hwnd);
    }
}

TEST(DialogEx, ProductHelpWithoutFeature)
{
    CFakeProduct product;
    CTestDialog dialog;
    dialog.SetProduct(&product);
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(SendMessageW(hwnd, WM_HELP, 0, 0), 1);
    EXPECT_EQ(product.m_helpTopic, L"IDH_INDEX");
    DestroyWindow(hwnd);
}

TEST(DialogEx, OpenDialogIsFlashedNotOpenedTwice)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(IsWindow(hwnd));
    DestroyWindow(hwnd);
}

// A dialog of which one may be open finds the open one by its name, in any dialog object, and
// brings it to the front instead of opening; once that one is closed it opens.
TEST(DialogEx, SingleInstanceDialogBringsTheOpenOneToTheFront)
{
    CTestDialog open;
    open.m_name = UniqueName(L"UiSingleDialog");
    HWND hwnd = open.Create();
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);

    CTestDialog second;
    second.m_name = open.m_name;
    second.m_singleInstance = true;
    {
        // ends the second dialog should it open after all
        CModalDriver guard({[](HWND dialog) { EndDialog(dialog, 9); }});
        EXPECT_EQ(second.DoModal(), 2);
    }
    EXPECT_EQ(GetActiveWindow(), hwnd);
    DestroyWindow(hwnd);
    DestroyWindow(other);

    INT_PTR ended = 0;
    {
        CModalDriver driver({[](HWND dialog) { EndDialog(dialog, 5); }});
        ended = second.DoModal();
        EXPECT_TRUE(driver.SawDialog());
    }
    EXPECT_EQ(ended, 5);
}

TEST(DialogEx, ModelessOkDestroysTheWindow)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(dialog.IsOpen());
}

TEST(DialogEx, HiddenStartAndRememberedPosition)
{
    CTestDialog dialog;
    dialog.SetStartHidden(true);
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    // the first paint of a hidden start hides the window again
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(hwnd); }));
    SetWindowPos(hwnd, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    DestroyWindow(hwnd);
    EXPECT_EQ(dialog.GetRememberedPosition().x, 123);
    EXPECT_EQ(dialog.GetRememberedPosition().y, 77);

    dialog.SetStartHidden(false);
    dialog.SetRestorePosition(true);
    hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
    DestroyWindow(hwnd);
}

TEST(DialogEx, DialogClosedWhileMinimisedComesBackWhereItWasShown)
{
    CTestDialog dialog;
    dialog.SetRestorePosition(true);
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    SetWindowPos(hwnd, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(hwnd));
    DestroyWindow(hwnd);
    EXPECT_EQ(dialog.GetRememberedPosition().x, 140);
    EXPECT_EQ(dialog.GetRememberedPosition().y, 90);
}

TEST(DialogEx, SizeLimitsOfAResizableDialog)
{
    class CResizable : public CTestDialog {
    public:
        DWORD GetDialogStyle() override { return CTestDialog::GetDialogStyle() | WS_THICKFRAME; }
    };
    CLayoutBaseUnitScope scope(8);
    CResizable dialog;
    dialog.SetMinimumSize(200, 150);
    dialog.SetMaximumSize(400, 300);
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    MINMAXINFO info = {};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 200);
    EXPECT_EQ(info.ptMinTrackSize.y, 150);
    EXPECT_EQ(info.ptMaxTrackSize.x, 400);
    EXPECT_EQ(info.ptMaxSize.y, 300);
    DestroyWindow(hwnd);
}

TEST(DialogEx, CaptionModeHitTest)
{
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    dialog.SetCaptionMode(true, {30, 0, 300, 20}, {0, 0, 20, 20});
    auto hit = [&](int x, int y) {
        POINT p = {x, y};
        ClientToScreen(hwnd, &p);
        return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(hit(100, 10), HTCAPTION);
    EXPECT_EQ(hit(10, 10), HTSYSMENU);
    EXPECT_EQ(hit(100, 100), HTCLIENT);
    DestroyWindow(hwnd);
}

TEST(DialogEx, BackgroundPictureOfModeOneSizesTheDialog)
{
    CGdiplusSession gdiplus;
    CLayoutBaseUnitScope scope(8);
    CTestDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    Gdiplus::Bitmap picture(160, 90, PixelFormat32bppARGB);
    dialog.SetBackgroundImage(&picture, 1, 0, TRUE);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 160);
    EXPECT_EQ(client.bottom, 90);
    DestroyWindow(hwnd);
}

TEST(DialogEx, DialogTakesItsCallersContext)
{
    CGdiplusSession gdiplus;
    CFakeProduct product;
    CUIHost caller;
    caller.SetProduct(&product);
    CUIContext& context = caller.GetContext();
    context.m_text = L"Tavrix Safe";
    context.m_bigIcon = LoadIconW(nullptr, IDI_INFORMATION);
    context.m_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    Gdiplus::Bitmap picture(4, 4, PixelFormat32bppARGB);
    context.m_picture.SetImage(&picture);

    CTestDialog dialog;
    dialog.CopyFrom(&caller);
    EXPECT_EQ(dialog.GetProduct(), &product);
    // the dialog's picture is a copy of its own
    ASSERT_FALSE(dialog.GetContext().m_picture.IsEmpty());
    EXPECT_NE(dialog.GetContext().m_picture.GetImage(), context.m_picture.GetImage());
    context.m_picture.SetImage(nullptr);
    EXPECT_FALSE(dialog.GetContext().m_picture.IsEmpty());

    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(dialog.GetWindowText(), L"Tavrix Safe");
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)), context.m_bigIcon);
    // the caller's context is left as it was: the dialog owns what it shows from now on
    EXPECT_EQ(context.m_owner, nullptr);
    EXPECT_EQ(dialog.GetContext().m_owner, hwnd);
    DestroyWindow(hwnd);

    // a null source takes product and feature away and clears the words only
    dialog.CopyFrom(nullptr);
    EXPECT_EQ(dialog.GetProduct(), nullptr);
    EXPECT_EQ(dialog.GetContext().m_bigIcon, nullptr);
    EXPECT_EQ(dialog.GetContext().m_text, L"Tavrix Safe");
}

namespace {

// Records which of its operations the dialog base calls.
class CRecordingDialog : public CTestDialog {
public:
    void OnLayout(MFC::CLayoutPass&) override { m_calls.push_back("layout"); }
    void OnMinimize() override { m_calls.push_back("minimize"); }
    void OnMaximize() override { m_calls.push_back("maximize"); }
    void OnSuspend() override { m_calls.push_back("suspend"); }
    LRESULT OnQueryEndSession(WPARAM, LPARAM) override
    {
        m_calls.push_back("query end");
        return 7;
    }
    LRESULT OnEndSession(WPARAM, LPARAM) override
    {
        m_calls.push_back("end");
        return 0;
    }
    void ShowAbout() override { m_calls.push_back("about"); }
    void Help() override { m_calls.push_back("help"); }
    void ScaleBitmapStatics() override { m_calls.push_back("scale"); }
    void OnDialogReady() override { m_calls.push_back("ready"); }
    BOOL OnInitDialog() override
    {
        // before the initialisation has finished a size change leaves the layout alone
        SendMessageW(m_hWnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(100, 100));
        m_callsBeforeOpen = m_calls;
        return CTestDialog::OnInitDialog();
    }

    std::vector<std::string> m_calls;
    std::vector<std::string> m_callsBeforeOpen;
};

using CCalls = std::vector<std::string>;

} // namespace

TEST(DialogEx, WindowMessagesReachTheirOperations)
{
    CRecordingDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(dialog.m_callsBeforeOpen, CCalls{});
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LRESULT result;
        CCalls calls;
    } rows[] = {
        {"minimised", WM_SIZE, SIZE_MINIMIZED, 0, {"minimize", "layout", "layout"}},
        {"maximised", WM_SIZE, SIZE_MAXIMIZED, 0, {"maximize", "layout", "layout"}},
        {"restored", WM_SIZE, SIZE_RESTORED, 0, {"layout", "layout"}},
        {"help", WM_HELP, 0, 1, {"help"}},
        {"Help button", WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0, {"help"}},
        {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, {"suspend"}},
        {"other power event", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0, {}},
        {"query end of session", WM_QUERYENDSESSION, 0, 7, {"query end"}},
        {"end of session", WM_ENDSESSION, 0, 0, {"end"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialog.m_calls.clear();
        LPARAM lParam = row.message == WM_SIZE ? MAKELPARAM(200, 100) : 0;
        EXPECT_EQ(SendMessageW(hwnd, row.message, row.wParam, lParam), row.result);
        EXPECT_EQ(dialog.m_calls, row.calls);
    }
    // a system command other than the About item is the system's: the window is moved
    dialog.m_calls.clear();
    RECT before;
    GetWindowRect(hwnd, &before);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(std::count(dialog.m_calls.begin(), dialog.m_calls.end(), "about"), 0);
    DestroyWindow(hwnd);
}

TEST(DialogEx, StartUpTimersRunTheFollowUpOnce)
{
    CRecordingDialog dialog;
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return std::count(dialog.m_calls.begin(), dialog.m_calls.end(), "ready") > 0; }));
    PumpPending();
    EXPECT_EQ(std::count(dialog.m_calls.begin(), dialog.m_calls.end(), "ready"), 1);
    EXPECT_EQ(std::count(dialog.m_calls.begin(), dialog.m_calls.end(), "scale"), 1);
    // the follow-up comes after a layout pass, with the bitmap statics scaled first
    auto ready = std::find(dialog.m_calls.begin(), dialog.m_calls.end(), "ready");
    ASSERT_NE(ready, dialog.m_calls.begin());
    EXPECT_EQ(*(ready - 1), "scale");
    EXPECT_EQ(*(ready - 2), "layout");
    DestroyWindow(hwnd);
}

TEST(DialogEx, AcceleratorsAreTranslatedForTheDialog)
{
    CRecordingDialog dialog;
    ACCEL key = {FVIRTKEY, VK_F5, IDOK};
    HACCEL table = CreateAcceleratorTableW(&key, 1);
    ASSERT_TRUE(table);
    HWND hwnd = dialog.Create();
    ASSERT_TRUE(hwnd);
    MSG other = {};
    other.hwnd = hwnd;
    other.message = WM_KEYDOWN;
    other.wParam = VK_F6;
    MSG f5 = other;
    f5.wParam = VK_F5;
    EXPECT_FALSE(dialog.PreTranslateMessage(&f5)); // no table yet
    dialog.SetAcceleratorTable(table);
    EXPECT_FALSE(dialog.PreTranslateMessage(&other));
    EXPECT_TRUE(IsWindow(hwnd));
    // F5 is OK: the modeless dialog goes
    EXPECT_TRUE(dialog.PreTranslateMessage(&f5));
    EXPECT_FALSE(IsWindow(hwnd));
    DestroyAcceleratorTable(table);
}

// Minimising asks the dialog whether it hides then: one that says so goes out of sight, one that
// does not stays a minimised window.
TEST(DialogEx, MinimisedDialogHidesWhenItSaysSo)
{
    class CHiding : public CTestDialog {
    public:
        bool HidesWhenMinimized() override { return m_hides; }
        bool m_hides = false;
    };
    for (bool hides : {false, true}) {
        SCOPED_TRACE(hides ? "hides" : "stays");
        CHiding dialog;
        dialog.m_hides = hides;
        HWND hwnd = dialog.Create();
        ASSERT_TRUE(hwnd);
        ShowWindow(hwnd, SW_SHOW);
        ShowWindow(hwnd, SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(hwnd));
        EXPECT_EQ(!hides, IsWindowVisible(hwnd) != FALSE);
        DestroyWindow(hwnd);
    }
}
