#include "webbrowser/ie/IEBrowser.h"
#include "core/base/Result.h"
#include "core/system/ComScope.h"
#include "core/testing/TestPatience.h"
#include <exdispid.h>
#include "webbrowser/testing/StandinBrowser.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Records what a browser tells its handlers.
class CRecordingHandler : public CBrowserEventHandler {
public:
    void OnNavigateComplete(IBrowser*, const TStrW& url) override { events.push_back(L"navigated " + Text(url)); }
    void OnDocumentComplete(IBrowser*, const TStrW& url) override { events.push_back(L"document " + Text(url)); }
    void OnQuit(IBrowser*) override { events.push_back(L"quit"); }
    void OnBeforeNavigate(IBrowser*, const TStrW& url, const TStrW&, const TArray<TStrW>& postData, const TStrW&,
                          int& cancel) override
    {
        events.push_back(L"before " + Text(url));
        post.clear();
        for (const TStrW& piece : postData)
            post.push_back(Text(piece));
        cancelSeen = cancel;
        if (cancelWanted >= 0)
            cancel = cancelWanted;
    }
    static std::wstring Text(const TStrW& s) { return s.GetBuffer() ? s.GetBuffer() : L""; }

    std::vector<std::wstring> events;
    std::vector<std::wstring> post;
    int cancelSeen = -1;
    int cancelWanted = -1;
};

class IEBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ole.IsReady());
        ASSERT_TRUE(m_standin.IsReady());
    }

    // A navigation through the browser itself, with post data as the browser takes it.
    static HRESULT NavigateWithPost(IWebBrowser2* browser, const std::wstring& url, const std::string& bytes)
    {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
        VARIANT post, empty;
        VariantInit(&post);
        VariantInit(&empty);
        V_VT(&post) = VT_ARRAY | VT_UI1;
        V_ARRAY(&post) = array;
        BSTR address = SysAllocString(url.c_str());
        const HRESULT hr = browser->Navigate(address, &empty, &empty, &post, &empty);
        SysFreeString(address);
        VariantClear(&post);
        return hr;
    }

    static std::vector<std::wstring> Names(const TArray<IBrowserFormElement*, IBrowserFormElement*>& list)
    {
        std::vector<std::wstring> names;
        for (IBrowserFormElement* element : list)
            names.push_back(CRecordingHandler::Text(element->GetName()));
        return names;
    }

    static void DeleteAll(TArray<IBrowserFormElement*, IBrowserFormElement*>& list)
    {
        for (IBrowserFormElement* element : list)
            delete element;
        list.RemoveAll();
    }

    COleScope m_ole;
    CStandinBrowser m_standin;
};

TEST_F(IEBrowserTest, BeforeNavigateSplitsPostDataAndHonoursCancel)
{
    CIEBrowser browser;
    CRecordingHandler handler;
    browser.AddHandler(&handler);
    ASSERT_EQ(0, browser.CreateBrowser());
    EXPECT_EQ(-1, browser.IsVisible());
    const std::wstring page = m_standin.AddPage(L"post.html", "<title>Posted</title>");

    struct Case {
        std::string bytes;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {std::string("a=1\0b=2", 7), {L"a=1", L"b=2"}},
        {std::string("a=1\0b=2\0", 8), {L"a=1", L"b=2", L""}},
        {std::string("\xe9", 1), {L"\u00e9"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, NavigateWithPost(browser.GetWebBrowser(), page, c.bytes));
        EXPECT_EQ(c.pieces, handler.post);
        EXPECT_EQ(0, handler.cancelSeen);
    }

    // a handler that cancels stops the navigation in the browser
    handler.cancelWanted = 1;
    ASSERT_EQ(0, browser.Navigate(page.c_str(), L""));
    EXPECT_TRUE(handler.post.empty());
    const std::vector<std::string> log = m_standin.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(0u, log.back().find("Cancelled "));

    // Cancel already set reaches the handlers as 1 and stays set when none changes it
    handler.cancelWanted = -1;
    VARIANT url, empty;
    VariantInit(&url);
    VariantInit(&empty);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = SysAllocString(L"http://127.0.0.1/x");
    VARIANT_BOOL cancel = VARIANT_TRUE;
    VARIANTARG args[7];
    V_VT(&args[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&args[0]) = &cancel;
    for (int i = 1; i < 6; ++i) {
        V_VT(&args[i]) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&args[i]) = i == 5 ? &url : &empty;
    }
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = nullptr;
    DISPPARAMS params = {args, nullptr, 7, 0};
    IDispatch* sink = static_cast<DWebBrowserEvents2*>(&browser);
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                 nullptr));
    EXPECT_EQ(1, handler.cancelSeen);
    EXPECT_EQ(VARIANT_TRUE, cancel);
    EXPECT_EQ(L"before http://127.0.0.1/x", handler.events.back());
    // other events are ignored
    EXPECT_EQ(S_OK, sink->Invoke(251, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    VariantClear(&url);
}

TEST_F(IEBrowserTest, NavigationCompletesWhileTheWaitPumpsMessages)
{
    const std::wstring frame = m_standin.AddPage(L"frame.html", "<input name=f>");
    const std::wstring page = m_standin.AddPage(L"page.html", "<title>Framed</title><iframe src=\"frame.html\">");
    CIEBrowser browser;
    EXPECT_EQ(1, browser.IsBusy());
    EXPECT_EQ(0, browser.WaitForReadyStateComplete(1));
    CRecordingHandler handler;
    browser.AddHandler(&handler);
    ASSERT_EQ(0, browser.CreateBrowser());
    ASSERT_EQ(0, browser.Navigate(page.c_str(), L""));
    // the browser reports busy as VARIANT_TRUE (-1)
    EXPECT_EQ(1, browser.IsBusy());
    EXPECT_EQ(1, browser.GetReadyState());
    // the page loads through this thread's messages, which the wait dispatches
    ASSERT_EQ(1, browser.WaitForReadyStateComplete(TestPatience(10000)));
    EXPECT_EQ(0, browser.IsBusy());
    EXPECT_EQ(4, browser.GetReadyState());
    const std::vector<std::wstring> expected = {L"before " + page, L"navigated " + frame, L"navigated " + page,
                                                L"document " + frame, L"document " + page};
    EXPECT_EQ(expected, handler.events);
    EXPECT_EQ(page, CRecordingHandler::Text(browser.GetLocationURL()));
    EXPECT_EQ(L"Framed", CRecordingHandler::Text(browser.GetLocationName()));

    m_standin.ClearLog();
    EXPECT_EQ(0, browser.Refresh());
    EXPECT_EQ(1, browser.GoBack()); // the stand-in keeps no history
    EXPECT_EQ(0, browser.Quit());
    EXPECT_EQ(1, browser.IsNull());
    EXPECT_EQ(L"quit", handler.events.back());
    EXPECT_EQ((std::vector<std::string>{"Refresh", "Quit"}), m_standin.Log());
}

TEST_F(IEBrowserTest, AttachToWindowMatchesTitlesAndHosts)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* title;
        bool match;
    } cases[] = {
        {L"Bank?Online", L"BANK ONLINE of Example", true},
        {L"Bank", L"Bank of Example, Internet Explorer", true},
        {L"bank", L"Ban", false},
        {L"B*k", L"Bxxk and more", true},
        {L"a*b*c", L"AXBYC", true},
        {L"a*c", L"abd", false},
        {L"*", L"", true},
        {L"***", L"", true},
        {L"", L"", true},
        {L"?", L"", false},
        {L"x", L"y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, MatchesTitlePattern(c.pattern, c.title)) << c.pattern << " / " << c.title;
    EXPECT_EQ(L"bank.example:81", CRecordingHandler::Text(HostOfUrl(L"https://User@Bank.Example:81/login?x")));
    EXPECT_EQ(L"", CRecordingHandler::Text(HostOfUrl(L"file:///c:/x.html")));

    const std::wstring start = m_standin.AddPage(L"start.html", "<title>Start page</title>");
    const std::wstring look = m_standin.AddPage(L"look.html", "<title>x</title>");
    m_standin.AddWindow(L"Folder window", L"");           // no HTML document: passed by
    m_standin.AddWindow(L"", start);                        // titled by its document
    m_standin.AddWindow(L"BANK ONLINE of Example", look);   // a look-alike page on no host
    m_standin.AddWindow(L"BANK ONLINE of Example", L"http://bank.example/login");

    CIEBrowser browser;
    ASSERT_EQ(0, browser.AttachToWindow(L"*"));
    EXPECT_EQ(start, CRecordingHandler::Text(browser.GetLocationURL()));
    ASSERT_EQ(0, browser.AttachToWindow(L"start P"));
    EXPECT_EQ(start, CRecordingHandler::Text(browser.GetLocationURL()));
    ASSERT_EQ(0, browser.AttachToWindow(L"Bank?Online"));
    EXPECT_EQ(look, CRecordingHandler::Text(browser.GetLocationURL()));
    ASSERT_EQ(0, browser.AttachToWindow(L"Bank?Online", L"Bank.Example"));
    EXPECT_EQ(L"http://bank.example/login", CRecordingHandler::Text(browser.GetLocationURL()));
    CIEBrowser other;
    EXPECT_EQ(0, other.IsSameBrowser(&browser));
    EXPECT_EQ(1, other.AttachToWindow(L"Bank?Online", L"bank.example.org"));
    EXPECT_EQ(1, other.IsNull());
    EXPECT_EQ(1, other.AttachToWindow(L"Folder"));
}

TEST_F(IEBrowserTest, FormElementsComeFromEmbeddedBrowsersFramesThenThePage)
{
    m_standin.AddPage(L"embedded.html", "<input name=\"embedded\" type=\"password\">");
    m_standin.AddPage(L"frame.html", "<p>frame</p><INPUT name='framed' value='v'>");
    const std::wstring page = m_standin.AddPage(
        L"form.html",
        "<title>Form</title><input name=own1><iframe src=\"frame.html\"></iframe>"
        "<object classid=\"clsid:8856F961-340A-11D0-A96B-00C04FD705A2\" data=\"embedded.html\"></object>"
        "<div><input name=own2 type=text style=\"border-style: dotted; cursor: hand; width: 5px\"></div>");
    const std::wstring empty = m_standin.AddPage(L"empty.html", "<title>None</title><p>no fields</p>");
    m_standin.AddWindow(L"Form", page);
    m_standin.AddWindow(L"Empty", empty);

    TArray<IBrowserFormElement*, IBrowserFormElement*> list;
    CIEBrowser none;
    EXPECT_EQ(1, none.GetFormElements(list));

    CIEBrowser browser;
    ASSERT_EQ(0, browser.AttachToWindow(L"Form"));
    ASSERT_EQ(0, browser.GetFormElements(list));
    EXPECT_EQ((std::vector<std::wstring>{L"embedded", L"framed", L"own1", L"own2"}), Names(list));
    // a second call finds the same fields and adds nothing
    ASSERT_EQ(0, browser.GetFormElements(list));
    ASSERT_EQ(4, list.GetCount());
    EXPECT_EQ(1, list[0]->IsSame(list[0]));
    EXPECT_EQ(0, list[0]->IsSame(list[1]));
    EXPECT_EQ(L"password", CRecordingHandler::Text(list[0]->GetType()));
    EXPECT_EQ(L"text", CRecordingHandler::Text(list[2]->GetType())); // no type attribute
    EXPECT_EQ(L"v", CRecordingHandler::Text(list[1]->GetValue()));
    EXPECT_EQ(0, list[1]->SetValue(L"filled"));
    EXPECT_EQ(L"filled", CRecordingHandler::Text(list[1]->GetValue()));

    CIEBrowser other;
    ASSERT_EQ(0, other.AttachToWindow(L"Empty"));
    EXPECT_EQ(RESULT_FEATURE_NOTFOUND, other.GetFormElements(list));
    EXPECT_EQ(4, list.GetCount());

    // the inline style
    IBrowserFormElement* field = list[3];
    EXPECT_EQ(2, field->GetBorderStyle());
    EXPECT_EQ(4, field->GetCursor());
    EXPECT_EQ(L"5px", CRecordingHandler::Text(field->GetWidth()));
    EXPECT_EQ(0, field->SetBorderColor(RGB(255, 128, 0)));
    EXPECT_EQ(L"#FF8000", CRecordingHandler::Text(field->GetBorderColor()));
    EXPECT_EQ(0, field->SetColor(RGB(0x11, 0x22, 0x33)));
    EXPECT_EQ(L"#112233", CRecordingHandler::Text(field->GetColor()));
    EXPECT_EQ(0, field->SetBackgroundColor(RGB(0xAA, 0xBB, 0xCC)));
    EXPECT_EQ(L"#aabbcc", CRecordingHandler::Text(field->GetBackgroundColor()));
    EXPECT_EQ(0, field->SetBorderWidth(12));
    EXPECT_EQ(L"12px", CRecordingHandler::Text(field->GetBorderWidth()));
    EXPECT_EQ(0, field->SetHeight(7));
    EXPECT_EQ(L"7px", CRecordingHandler::Text(field->GetHeight()));
    EXPECT_EQ(0, field->SetBorderStyle(9));
    EXPECT_EQ(9, field->GetBorderStyle());
    EXPECT_EQ(1, field->SetBorderStyle(11));
    EXPECT_EQ(9, field->GetBorderStyle());
    EXPECT_EQ(0, field->SetCursor(0));
    EXPECT_EQ(1, field->GetCursor());
    EXPECT_EQ(0, field->SetCursor(8));
    EXPECT_EQ(8, field->GetCursor());

    CIEBrowser::CIEBrowserInputElement nothing;
    EXPECT_EQ(1, nothing.IsNull());
    EXPECT_EQ(0, nothing.IsSame(field));
    EXPECT_EQ(1, nothing.SetValue(L"x"));
    EXPECT_EQ(11, nothing.GetBorderStyle());
    EXPECT_EQ(9, nothing.GetCursor());
    EXPECT_TRUE(nothing.GetType().IsEmpty());
    DeleteAll(list);
}

} // namespace
