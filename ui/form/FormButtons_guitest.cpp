// Tests of the form's buttons, links and composite rows: their looks by type, their boxes in the
// layout, and that the fonts made for them go with the form.
#include "ui/form/FormBase.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/testing/TestForm.h"
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

class FormButtonsTest : public TFormFixture<CPlainForm> {
protected:
    CButtonEx* Button(int id) { return dynamic_cast<CButtonEx*>(m_form.GetControl(id)); }
    HFONT FontOf(int id) { return m_form.GetControlFont(id); }
    // The one-line text's width in the control's font, in pixels.
    int TextWidth(int id)
    {
        HWND window = m_form.GetControlWindow(id);
        TStrW text = m_form.GetControlText(id);
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, FontOf(id));
        RECT r = {0, 0, 0, 0};
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return r.right - r.left;
    }
};

bool IsDeletedFont(HFONT font)
{
    LOGFONTW info;
    return GetObjectW(font, sizeof(info), &info) == 0;
}

} // namespace

TEST_F(FormButtonsTest, ButtonTypesGiveTheirLooks)
{
    const HFONT guiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    struct {
        int type;
        bool ownerDrawn;
        COLORREF text, hover;
        bool fitsText;
    } rows[] = {
        {0, true, 0x000000, 0xA09696, false},
        {1, true, 0x000000, 0xFF0000, true},
        {3, true, 0xFFFFFF, 0xFF0000, false},
        {2, false, CButtonEx::NO_COLOR, CButtonEx::NO_COLOR, false},
    };
    int fonts = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        m_form.AddButton(row.type, L"Button text", row.type, 0);
        CButtonEx* button = Button(row.type);
        ASSERT_NE(nullptr, button);
        HWND window = button->GetHandle();
        EXPECT_EQ(row.ownerDrawn, (GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW);
        EXPECT_EQ(row.text, button->GetTextColor());
        EXPECT_EQ(row.hover, button->GetHoverColor());
        EXPECT_EQ(row.fitsText, GetPropW(window, PROP_FITTEXTFUNC) != nullptr);
        if (row.ownerDrawn) {
            EXPECT_EQ(CButtonEx::TYPE_LINK, button->GetType());
            EXPECT_TRUE(button->IsTransparent());
            LOGFONTW info = {};
            GetObjectW(FontOf(row.type), sizeof(info), &info);
            EXPECT_EQ(FW_BOLD, info.lfWeight);
            ++fonts;
        } else {
            EXPECT_EQ(guiFont, FontOf(row.type));
        }
        EXPECT_EQ(fonts, m_form.GetCreatedFontCount()) << "each bold font belongs to the form";
        RECT r = Rect(row.type);
        EXPECT_EQ(23, r.bottom - r.top);
        // the one-line text, the pixel that fitting adds, and the margins
        EXPECT_EQ(TextWidth(row.type) + 1 + 20, r.right - r.left);
        m_form.AdvanceLayout(0);
    }
    // with BS_MULTILINE the creation width stays: the caller sizes the button
    m_form.AddButton(9, L"a longer text that wraps", 2, BS_MULTILINE);
    m_form.AdvanceLayout(0);
    EXPECT_EQ(10, Rect(9).right - Rect(9).left);
}

// Where a layout unit is not a whole number of pixels, the way back from the measured pixels
// rounds down; the link, which draws its text one pixel in, must still hold its whole text or
// the end is drawn as an ellipsis.
TEST_F(FormButtonsTest, LinkHoldsItsTextAtUnevenBaseUnits)
{
    const wchar_t* texts[] = {L"Which one do I need?", L"More about the Shredder", L"Was brauche ich?", L"a link"};
    for (int baseUnit : {6, 7, 9, 10}) {
        CLayoutBaseUnitScope units(baseUnit);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::to_string(baseUnit) + " " + std::to_string(i));
            const int id = baseUnit * 10 + i;
            m_form.AddHyperlink(id, texts[i]);
            RECT window = {};
            GetClientRect(m_form.GetControlWindow(id), &window);
            EXPECT_GE(window.right, TextWidth(id) + 1);
        }
    }
}

TEST_F(FormButtonsTest, FontsMadeForButtonsAndLinksGoWithTheForm)
{
    for (int type : {0, 1, 3})
        m_form.AddButton(type, L"bold", type, 0);
    m_form.AddHyperlink(4, L"link");
    HFONT fonts[] = {FontOf(0), FontOf(1), FontOf(3), FontOf(4)};
    for (HFONT font : fonts) {
        ASSERT_NE(nullptr, font);
        EXPECT_FALSE(IsDeletedFont(font));
    }
    EXPECT_NE(fonts[0], fonts[1]) << "one font per button";
    DestroyWindow(m_form.GetHandle());
    EXPECT_EQ(0, m_form.GetCreatedFontCount());
    for (HFONT font : fonts)
        EXPECT_TRUE(IsDeletedFont(font));
}

TEST_F(FormButtonsTest, HyperlinkAndStyledButton)
{
    m_form.AddHyperlink(1, L"a link");
    CButtonEx* link = Button(1);
    ASSERT_NE(nullptr, link);
    LOGFONTW info = {};
    GetObjectW(FontOf(1), sizeof(info), &info);
    EXPECT_TRUE(info.lfUnderline);
    EXPECT_EQ(CButtonEx::TYPE_LINK, link->GetType());
    EXPECT_STREQ(L"a link", m_form.GetControlText(1));
    RECT r = Rect(1);
    EXPECT_EQ(TextWidth(1) + 1, r.right - r.left) << "the one-line text and the pixel fitting adds";

    HICON icon = MakeIcon(16, 0xFF102030);
    m_form.AddStyledButton(2, icon, L"styled");
    CButtonEx* styled = Button(2);
    ASSERT_NE(nullptr, styled);
    EXPECT_EQ(CButtonEx::TYPE_HOTTRACK, styled->GetType());
    EXPECT_TRUE(styled->IsOwnerDrawInitialised());
    EXPECT_EQ(16, styled->GetImageSize().cx);
    EXPECT_EQ(r.bottom + 5, Rect(2).top);
    EXPECT_EQ(23, Rect(2).bottom - Rect(2).top);

    // colours of owner-drawn buttons by id
    m_form.SetButtonTextColor(2, RGB(1, 2, 3));
    m_form.SetButtonHoverColor(2, RGB(4, 5, 6));
    EXPECT_EQ(RGB(1, 2, 3), styled->GetTextColor());
    EXPECT_EQ(RGB(4, 5, 6), styled->GetHoverColor());
    HICON other = MakeIcon(24, 0xFF405060);
    m_form.SetButtonImage(2, other);
    EXPECT_EQ(24, styled->GetImageSize().cx);
}

TEST_F(FormButtonsTest, BrowseRowFillsTheIndentedWidth)
{
    m_form.SetLeftIndent(20);
    m_form.AddBrowseEdit(1, 2);
    m_form.AddLabel(3, L"after");
    RECT edit = Rect(1), button = Rect(2);
    EXPECT_EQ(300, button.right);
    EXPECT_EQ(0, button.top);
    EXPECT_EQ(23, button.bottom - button.top);
    EXPECT_EQ(20, edit.left);
    EXPECT_EQ(button.left - 5, edit.right);
    EXPECT_EQ("0,23", std::to_string(edit.top) + "," + std::to_string(edit.bottom - edit.top));
    EXPECT_EQ(edit.bottom + 5, Rect(3).top);
    EXPECT_STREQ(GetStringTableText(L"IDS_DLG_BROWSE"), m_form.GetControlText(2));
    HWND editWindow = m_form.GetControlWindow(1);
    EXPECT_NE(nullptr, dynamic_cast<CDDEdit*>(m_form.GetControl(1)));
    EXPECT_EQ(260, int(SendMessageW(editWindow, EM_GETLIMITTEXT, 0, 0)));
    EXPECT_TRUE(GetWindowLongPtrW(editWindow, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(FormButtonsTest, ReBarHoldsTheToolBarInOneBand)
{
    m_form.CreateReBar(1, 2, FALSE);
    HWND toolBar = m_form.GetControlWindow(1), rebar = m_form.GetControlWindow(2);
    ASSERT_NE(nullptr, toolBar);
    ASSERT_NE(nullptr, rebar);
    EXPECT_EQ(1, int(SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0)));
    REBARBANDINFOW band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILD | RBBIM_STYLE;
    ASSERT_TRUE(SendMessageW(rebar, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&band)));
    EXPECT_EQ(toolBar, band.hwndChild);
    EXPECT_TRUE(band.fStyle & RBBS_VARIABLEHEIGHT);
    // its buttons map to toolbar commands
    EXPECT_TRUE(m_form.AddToolBarButton(1, 7, 0, L"Open"));
    EXPECT_EQ(1, int(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0)));
}

namespace {

// Records the names the resource provider is asked for.
class CNameRecorder : public CResourceProviderHandler {
public:
    void OnLoadResource(IResourceProvider*, LPCWSTR& name, HMODULE&) override
    {
        if (name && !IS_INTRESOURCE(name))
            m_names.push_back(name);
    }
    std::vector<std::wstring> m_names;
};

} // namespace

// The links' cursor: the program's own hand, and where that cannot be made, the cursor
// "IDC_HYPERLINK" of the resource provider (here the test program's own, whose hot spot is the
// finger tip at 5, 0).
TEST(FormCursor, LinksFallBackToTheResourceCursorWithoutTheBuiltInHand)
{
    CNameRecorder recorder;
    GetResourceProvider().AddHandler(&recorder);
    HCURSOR fallback = LoadHyperlinkCursor(nullptr);
    EXPECT_EQ((std::vector<std::wstring>{L"IDC_HYPERLINK"}), recorder.m_names);
    ASSERT_NE(nullptr, fallback);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(fallback, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(5u, info.xHotspot);
    EXPECT_EQ(0u, info.yHotspot);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DestroyCursor(fallback);

    recorder.m_names.clear();
    HCURSOR hand = LoadHyperlinkCursor(CreateBuiltInHandCursor());
    ASSERT_NE(nullptr, hand);
    EXPECT_TRUE(recorder.m_names.empty()) << "the built-in hand needs no resource";
    info = {};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(5u, info.xHotspot);
    EXPECT_EQ(0u, info.yHotspot);
    BITMAP mask = {};
    GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(32, mask.bmWidth);
    // a monochrome cursor keeps both masks in one bitmap of twice the height
    EXPECT_EQ(info.hbmColor ? 32 : 64, mask.bmHeight);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DestroyCursor(hand);
}
