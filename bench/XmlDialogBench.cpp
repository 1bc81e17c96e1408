// Building a form of 200 controls from a dialog description and laying it out again, against
// creating and placing the same controls with plain CreateWindowExW, in one run.
// Also the same controls through the form's own operations, which is what the description adds
// to. Prints "<name> <milliseconds>" per line and the ratios of the builds.
//   xmldialog_bench [runs]
#include "core/placeholders/TagMap.h"
#include "bench/BenchTiming.h"
#include "ui/form/FormBase.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/xmldialog/XmlFormParser.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Velmorak;

using Velmorak::Bench::Now;

namespace {

const int kControls = 200;
const int kWidth = 800;
const int kHeight = 1200;

// Five kinds of control in turn, each 150 x 20, flowing five to a line with gaps of 4.
const wchar_t* const kKinds[] = {L"label", L"checkbox", L"button", L"edit", L"combobox"};

std::wstring MakeDescription()
{
    std::wstring text = L"<dialog version=\"1\"><body><layout spacing=\"4\" vspacing=\"4\">";
    for (int i = 0; i < kControls; ++i) {
        std::wstring kind = kKinds[i % 5];
        text += L"<" + kind + L" name=\"C" + std::to_wstring(i) + L"\" width=\"150\" height=\"20\">Control " +
                std::to_wstring(i) + L"</" + kind + L">";
    }
    return text + L"</layout></body></dialog>";
}

// The cells the description's flow gives the controls, for the code that places them itself.
RECT NextCell(int& x, int& y)
{
    if (x + 150 > kWidth) {
        x = 0;
        y += 24;
    }
    RECT cell = {x, y, x + 150, y + 20};
    x += 154;
    return cell;
}

class CHostWindow : public Zuli::CWnd {
public:
    ZULI_DECLARE_WND_CLASS(0, COLOR_BTNFACE + 1)
};

class CBenchForm : public Zuli::TFormBase<IForm, CHostWindow>, public CXMLFormParser {
public:
    explicit CBenchForm(const std::wstring& text) : m_text(text.c_str()) {}
    TStrW GetDialogXml() override { return m_text; }

private:
    TStrW m_text;
};

HWND CreateTopWindow(Zuli::CWnd& window)
{
    RECT r = {0, 0, kWidth, kHeight};
    return window.Create(nullptr, &r, L"bench", WS_POPUP | WS_CLIPCHILDREN);
}

// Hands every control of the grid its number, cell and text to make; the seconds it took.
template <class F>
double TimeCells(F make)
{
    double start = Now();
    int x = 0;
    int y = 0;
    for (int i = 0; i < kControls; ++i) {
        RECT cell = NextCell(x, y);
        make(i, cell, L"Control " + std::to_wstring(i));
    }
    return Now() - start;
}

// The described form: built, then laid out again.
void TimeDescription(const std::wstring& text, double& build, double& relayout)
{
    CBenchForm form(text);
    CreateTopWindow(form);
    form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    double start = Now();
    form.LoadAndBuild(form);
    build = Now() - start;
    start = Now();
    form.Relayout(form);
    relayout = Now() - start;
    if (form.GetControlCount() != kControls)
        std::printf("warning: %d controls built\n", form.GetControlCount());
    DestroyWindow(form.GetHandle());
}

// The same controls through the form's own operations, placed with SetControlRect: what the
// description adds on top of the form.
double TimeFormCalls()
{
    CBenchForm form(L"");
    CreateTopWindow(form);
    form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    double elapsed = TimeCells([&](int i, const RECT& cell, const std::wstring& text) {
        int id = 0x9000 + i;
        switch (i % 5) {
        case 0: form.AddLabel(id, text.c_str()); break;
        case 1: form.AddCheckBox(id, text.c_str(), FALSE); break;
        case 2: form.AddPushButton(id, text.c_str(), 0); break;
        case 3: form.AddEdit(id, text.c_str(), FORM_EDIT_TEXT); break;
        default: form.AddComboBox(id, text.c_str(), nullptr, 3); break;
        }
        form.SetControlRect(id, cell);
    });
    DestroyWindow(form.GetHandle());
    return elapsed;
}

// The same controls, created and placed by hand with the flow's arithmetic.
double TimePlain()
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    struct Kind {
        const wchar_t* className;
        DWORD style;
    } kinds[] = {{L"STATIC", SS_LEFT}, {L"BUTTON", BS_AUTOCHECKBOX}, {L"BUTTON", BS_PUSHBUTTON},
                 {L"EDIT", ES_AUTOHSCROLL}, {L"COMBOBOX", CBS_DROPDOWNLIST}};
    double elapsed = TimeCells([&](int i, const RECT& cell, const std::wstring& text) {
        const Kind& kind = kinds[i % 5];
        HWND control = CreateWindowExW(0, kind.className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind.style,
                                       0, 0, 10, 10, parent, reinterpret_cast<HMENU>(INT_PTR(1000 + i)), nullptr, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowPos(control, nullptr, cell.left, cell.top, 150, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    });
    DestroyWindow(parent);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1)
        runs = 1;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    std::wstring text = MakeDescription();
    double bestBuild = 1e9, bestRelayout = 1e9, bestPlain = 1e9, bestForm = 1e9;
    for (int run = 0; run < runs; ++run) {
        double build = 0, relayout = 0;
        TimeDescription(text, build, relayout);
        double plain = TimePlain();
        double formCalls = TimeFormCalls();
        bestForm = formCalls < bestForm ? formCalls : bestForm;
        bestBuild = build < bestBuild ? build : bestBuild;
        bestRelayout = relayout < bestRelayout ? relayout : bestRelayout;
        bestPlain = plain < bestPlain ? plain : bestPlain;
    }
    std::printf("description-build %.2f\n", bestBuild * 1000);
    std::printf("description-relayout %.2f\n", bestRelayout * 1000);
    std::printf("form-operations %.2f\n", bestForm * 1000);
    std::printf("plain-createwindow %.2f\n", bestPlain * 1000);
    std::printf("ratio-to-plain %.2f\n", bestBuild / bestPlain);
    std::printf("ratio-to-form %.2f\n", bestBuild / bestForm);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
