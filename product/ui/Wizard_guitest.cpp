// The wizard run through CUI::RunWizard on a chain of three pages, driven by button commands
// posted to the real wizard window each time a page is shown: moves, skipped pages, pages that
// refuse to be left, the buttons of each page and a caption changed by a page.
#include "product/ui/Wizard.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "product/testing/TestProduct.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Script entries that are no button: the page asks its host to move.
constexpr int GO_NEXT = -1;
constexpr int GO_BACK = -2;

// What the pages of one run share: the log and the commands to post at each showing.
struct CScript {
    std::vector<std::vector<int>> m_commands;
    size_t m_showing = 0;
    std::string m_log;
};

class CScriptPage : public CTaskDefault<CScriptPage> {
public:
    CScriptPage(const char* name, CScript& script) : m_name(name), m_script(script) { SetTitleText(L"Title"); }

    int OnActivate() override
    {
        m_script.m_log += std::string("activate:") + m_name + " ";
        return 0;
    }
    int IsSkipped() override { return m_skipped; }
    int OnNext() override
    {
        m_script.m_log += std::string("next:") + m_name + " ";
        return m_refusals > 0 ? m_refusals-- : 0;
    }
    int OnBack() override
    {
        m_script.m_log += std::string("back:") + m_name + " ";
        return 0;
    }
    int OnCancel() override
    {
        m_script.m_log += std::string("cancel:") + m_name + " ";
        return 0;
    }
    int OnPageShown() override
    {
        HWND wizard = GetFormWindow();
        m_script.m_log += std::string("shown:") + m_name + "[" + ButtonState(wizard) + "] ";
        if (m_shown)
            m_shown(*this);
        if (m_script.m_showing >= m_script.m_commands.size()) {
            m_script.m_log += "out-of-script ";
            CancelTask();
            return 0;
        }
        for (int id : m_script.m_commands[m_script.m_showing]) {
            if (id == GO_NEXT)
                GoNext();
            else if (id == GO_BACK)
                GoBack();
            else
                PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(wizard, id)));
        }
        ++m_script.m_showing;
        return 0;
    }

    // N or F: the forward button shown; b and c: Back and Cancel, + enabled, - disabled.
    static std::string ButtonState(HWND wizard)
    {
        bool next = IsWindowVisible(GetDlgItem(wizard, WIZARD_NEXT));
        bool finalize = IsWindowVisible(GetDlgItem(wizard, WIZARD_FINALIZE));
        std::string state = next && !finalize ? "N" : finalize && !next ? "F" : "?";
        state += IsWindowEnabled(GetDlgItem(wizard, WIZARD_BACK)) ? " b+" : " b-";
        state += IsWindowEnabled(GetDlgItem(wizard, WIZARD_CANCEL)) ? " c+" : " c-";
        return state;
    }

    const char* m_name;
    CScript& m_script;
    int m_skipped = 0;
    int m_refusals = 0;
    std::function<void(CScriptPage&)> m_shown;
};

class CThreePages : public CTaskChain {
public:
    explicit CThreePages(CScript& script) : m_a("A", script), m_b("B", script), m_c("C", script)
    {
        AddTask(&m_a);
        AddTask(&m_b);
        AddTask(&m_c);
    }
    CScriptPage m_a;
    CScriptPage m_b;
    CScriptPage m_c;
};

constexpr int NEXT = WIZARD_NEXT;
constexpr int BACK = WIZARD_BACK;
constexpr int FINALIZE = WIZARD_FINALIZE;
constexpr int CANCEL = WIZARD_CANCEL;

// One run of the wizard per row: the pages passed over and those that refuse to be left once,
// the commands posted at each showing, the wizard's result and what the pages were asked.
struct CRow {
    const char* name;
    const char* skipped;
    const char* refusing;
    std::vector<std::vector<int>> commands;
    int result;
    const char* log;
};

void RunRows(const std::vector<CRow>& rows)
{
    TestWindows::CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.name);
        CScript script;
        script.m_commands = row.commands;
        CThreePages chain(script);
        for (CScriptPage* page : {&chain.m_a, &chain.m_b, &chain.m_c}) {
            page->m_skipped = strchr(row.skipped, page->m_name[0]) ? 1 : 0;
            page->m_refusals = strchr(row.refusing, page->m_name[0]) ? 1 : 0;
        }
        CUI ui;
        EXPECT_EQ(ui.RunWizard(&chain, L""), row.result);
        EXPECT_EQ(script.m_log, row.log);
    }
}

} // namespace

TEST(Wizard, MovesAndPagesThatRefuse)
{
    RunRows({
        {"next, next, finalize", "", "", {{NEXT}, {NEXT}, {FINALIZE}}, RESULT_SUCCESS,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] next:B activate:C shown:C[F b+ c-] "
         "next:C "},
        {"back, then cancel", "", "", {{NEXT}, {BACK}, {CANCEL}}, RESULT_USER_CANCELED,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] back:B activate:A shown:A[N b- c+] "
         "cancel:A "},
        {"moves asked by the pages", "", "", {{GO_NEXT}, {GO_BACK}, {CANCEL}}, RESULT_USER_CANCELED,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] back:B activate:A shown:A[N b- c+] "
         "cancel:A "},
        // Cancel is disabled on the last page: it is ignored there, and Finalize ends the wizard
        {"cancel refused on the last page", "", "", {{NEXT}, {NEXT}, {CANCEL, FINALIZE}}, RESULT_SUCCESS,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] next:B activate:C shown:C[F b+ c-] "
         "next:C "},
        // a page that refuses stays, and is built and shown again from scratch
        {"middle page refuses once", "", "B", {{NEXT}, {NEXT}, {NEXT}, {FINALIZE}}, RESULT_SUCCESS,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] next:B activate:B shown:B[N b+ c+] "
         "next:B activate:C shown:C[F b+ c-] next:C "},
        {"last page refuses finalize once", "", "C", {{NEXT}, {NEXT}, {FINALIZE}, {FINALIZE}}, RESULT_SUCCESS,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] next:B activate:C shown:C[F b+ c-] "
         "next:C activate:C shown:C[F b+ c-] next:C "},
    });
}

TEST(WizardSkips, SkippedPagesArePassedOverInTheDirectionOfTravel)
{
    RunRows({
        {"first page skipped", "A", "", {{NEXT}, {FINALIZE}}, RESULT_SUCCESS,
         "activate:A next:A activate:B shown:B[N b+ c+] next:B activate:C shown:C[F b+ c-] next:C "},
        // nothing before the skipped first page: the wizard comes back to B, and asks no more
        {"back onto a skipped first page", "A", "", {{BACK}, {CANCEL}}, RESULT_USER_CANCELED,
         "activate:A next:A activate:B shown:B[N b+ c+] back:B activate:A next:A activate:B "
         "shown:B[N b+ c+] cancel:B "},
        {"skipped last page reached with next", "C", "", {{NEXT}, {NEXT}}, RESULT_SUCCESS,
         "activate:A shown:A[N b- c+] next:A activate:B shown:B[N b+ c+] next:B activate:C next:C "},
        {"all pages skipped", "ABC", "", {}, RESULT_SUCCESS, "activate:A next:A activate:B next:B activate:C next:C "},
    });
}

// A page that gives the forward button its own caption through -10 has it until the next page
// comes; the pseudo ids reach the wizard's own buttons.
TEST(WizardButtons, CaptionChangedThroughTheForwardIdIsResetOnTheNextPage)
{
    TestWindows::CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    CScript script;
    script.m_commands = {{NEXT}, {CANCEL}};
    CThreePages chain(script);
    std::vector<std::wstring> captions;
    chain.m_a.m_shown = [&](CScriptPage& page) {
        HWND wizard = page.GetFormWindow();
        EXPECT_EQ(page.GetControlWindow(WIZARD_FORWARD_BUTTON), GetDlgItem(wizard, WIZARD_NEXT));
        EXPECT_EQ(page.GetControlWindow(WIZARD_BACK_BUTTON), GetDlgItem(wizard, WIZARD_BACK));
        EXPECT_EQ(page.GetControlWindow(WIZARD_CANCEL_BUTTON), GetDlgItem(wizard, WIZARD_CANCEL));
        page.SetControlText(WIZARD_FORWARD_BUTTON, L"Start");
        captions.push_back(std::wstring(page.GetControlText(WIZARD_FORWARD_BUTTON)));
    };
    chain.m_b.m_shown = [&](CScriptPage& page) {
        captions.push_back(std::wstring(page.GetControlText(WIZARD_FORWARD_BUTTON)));
    };
    CUI ui;
    EXPECT_EQ(ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Start", L"&Next >"}));
}

// A page's own caption longer than the buttons' texts widens the whole row, the buttons side by
// side and none over another, and the caption fits its button.
TEST(WizardButtons, ALongCaptionOfAPageWidensTheRow)
{
    TestWindows::CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    CScript script;
    script.m_commands = {{CANCEL}};
    CThreePages chain(script);
    const wchar_t caption[] = L"Overwrite the free space of every chosen drive now";
    std::vector<RECT> before, after;
    int textWidth = 0;
    chain.m_a.m_shown = [&](CScriptPage& page) {
        HWND wizard = page.GetFormWindow();
        const auto places = [&] {
            std::vector<RECT> rects;
            for (int id : {WIZARD_BACK, WIZARD_NEXT, WIZARD_CANCEL}) {
                RECT rect = {};
                GetWindowRect(GetDlgItem(wizard, id), &rect);
                rects.push_back(rect);
            }
            return rects;
        };
        before = places();
        page.SetControlText(WIZARD_FORWARD_BUTTON, caption);
        after = places();
        HWND next = GetDlgItem(wizard, WIZARD_NEXT);
        HDC dc = GetDC(next);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(next, WM_GETFONT, 0, 0)));
        SIZE size = {};
        GetTextExtentPoint32W(dc, caption, int(wcslen(caption)), &size);
        SelectObject(dc, old);
        ReleaseDC(next, dc);
        textWidth = size.cx;
    };
    CUI ui;
    EXPECT_EQ(ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    ASSERT_EQ(after.size(), 3u);
    const RECT& back = after[0];
    const RECT& next = after[1];
    const RECT& cancel = after[2];
    EXPECT_GT(next.right - next.left, before[1].right - before[1].left);
    EXPECT_GE(next.right - next.left, textWidth + 8) << "the caption touches or passes the button's edges";
    EXPECT_EQ(back.right - back.left, next.right - next.left);
    EXPECT_EQ(cancel.right - cancel.left, next.right - next.left);
    EXPECT_LE(back.right, next.left);
    EXPECT_LT(next.right, cancel.left);
    EXPECT_EQ(cancel.right, before[2].right) << "the row keeps its right edge";
}

// One page: Finalize from the start, Back and Cancel disabled, so Escape (the dialog manager's
// Cancel) does nothing; and the dialog results become the wizard's.
TEST(WizardButtons, SinglePageAndDialogResults)
{
    TestWindows::CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    CScript script;
    script.m_commands = {{CANCEL, FINALIZE}};
    CScriptPage page("P", script);
    CUI ui;
    EXPECT_EQ(ui.RunWizard(&page, L""), RESULT_SUCCESS);
    EXPECT_EQ(script.m_log, "activate:P shown:P[F b- c-] next:P ");
    EXPECT_EQ(ui.RunWizard(nullptr, L""), RESULT_PARAMETER_MISSING);
    EXPECT_EQ(WizardResultFromDialog(IDOK), RESULT_SUCCESS);
    EXPECT_EQ(WizardResultFromDialog(IDCANCEL), RESULT_USER_CANCELED);
    EXPECT_EQ(WizardResultFromDialog(-1), RESULT_ERROR);
    EXPECT_EQ(WizardResultFromDialog(7), RESULT_ERROR);
}

namespace {

class CHelpProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    int ShowHelp(CUIHost* ui, const wchar_t* topic) override
    {
        // the wizard and its service are gone once the test looks
        m_asked.push_back({dynamic_cast<CUI*>(ui) != nullptr, topic ? topic : L""});
        return RESULT_SUCCESS;
    }
    std::vector<std::pair<bool, std::wstring>> m_asked;
};

} // namespace

// The help link of a product with help: the product is asked through a UI service it can show
// the help file with (the wizard's own CUI), not through the bare dialog.
TEST(WizardButtons, HelpLinkAsksTheProductThroughTheWizardsService)
{
    TestWindows::CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    CTestProductFolder folder(ProductXml("T", ""));
    CHelpProduct* product = new CHelpProduct(&folder.Archives());
    CScript script;
    script.m_commands = {{WIZARD_HELP, CANCEL}};
    CThreePages chain(script);
    bool linkShown = false;
    chain.m_a.m_shown = [&](CScriptPage& page) {
        linkShown = IsWindowVisible(GetDlgItem(page.GetFormWindow(), WIZARD_HELP)) != FALSE;
    };
    CUI ui;
    (void)ui.SetProduct(product);
    EXPECT_EQ(ui.RunWizard(&chain, L""), RESULT_USER_CANCELED);
    EXPECT_TRUE(linkShown);
    ASSERT_EQ(product->m_asked.size(), 1u);
    EXPECT_TRUE(product->m_asked[0].first);
    EXPECT_EQ(product->m_asked[0].second, L"IDH_INDEX");
    (void)ui.SetProduct(static_cast<CProduct*>(nullptr));
    product->Release();
}
