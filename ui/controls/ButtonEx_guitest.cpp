// Tests of the owner-drawn button: its set-up rules, frame geometry, hover and click, Enter,
// the disabled bitmap, the hit area of links, blinking and the tooltip of a cut text.
#include "core/threads/MessagePump.h"
#include "core/system/SystemColors.h"
#include "ui/controls/ButtonEx.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

class CClickCounter : public CWnd {
public:
    CClickCounter()
    {
        RECT r = {0, 0, 400, 200};
        Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE);
    }
    ~CClickCounter() override { DestroyWindow(m_hWnd); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            m_clicks.push_back(LOWORD(wParam));
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UINT(NM_KEYDOWN))
            ++m_keyNotifies;
        return CWnd::OnMessage(message, wParam, lParam);
    }
    std::vector<int> m_clicks;
    int m_keyNotifies = 0;
};

// Records the rectangle the content drawing gets.
class CProbeButton : public CButtonEx {
public:
    RECT m_content = {};
    void DrawButtonContent(HDC dc, RECT& rect, UINT state) override
    {
        m_content = rect;
        CButtonEx::DrawButtonContent(dc, rect, state);
    }
};

HWND MakeButton(CButtonEx& button, CWnd& parent, const RECT& r, const wchar_t* text, DWORD style = 0)
{
    return button.CreateAndTag(parent, &r, text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | style, 0,
                               reinterpret_cast<HMENU>(UINT_PTR(7)));
}

// A 4 x 1 bitmap with the given colours.
HBITMAP MakeBitmap(std::initializer_list<COLORREF> colours)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, int(colours.size()), 1);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    int x = 0;
    for (COLORREF c : colours)
        SetPixel(dc, x++, 0, c);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

std::vector<COLORREF> Pixels(HBITMAP bitmap, int count)
{
    std::vector<COLORREF> result;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 0; x < count; ++x)
        result.push_back(GetPixel(dc, x, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    return result;
}

} // namespace

TEST(ButtonEx, OwnerDrawSetUpKeepsColoursGivenAsKeep)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 24}, L"OK"));
    EXPECT_EQ(button.GetTextColor(), CButtonEx::NO_COLOR);
    button.InitOwnerDraw(CButtonEx::TYPE_FLAT, TRUE, FALSE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, RGB(1, 2, 3), RGB(4, 5, 6), CButtonEx::KEEP_COLOR, nullptr, 0);
    EXPECT_EQ(button.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(button.GetHoverColor(), RGB(4, 5, 6));
    EXPECT_EQ(button.GetFocusColor(), CButtonEx::NO_COLOR);
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(button.IsTransparent());

    // 0xFF000000 everywhere: every colour stays; transparent is only ever switched on
    button.InitOwnerDraw(CButtonEx::TYPE_STANDARD, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                         CButtonEx::KEEP_COLOR, nullptr, 0);
    EXPECT_EQ(button.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(button.GetHoverColor(), RGB(4, 5, 6));
    EXPECT_TRUE(button.IsTransparent());
    EXPECT_EQ(button.GetType(), CButtonEx::TYPE_STANDARD);
}

TEST(ButtonEx, FrameShrinksTheContentByTypeAndState)
{
    CClickCounter parent;
    const struct {
        const char* name;
        int type;
        UINT state;
        RECT content; // for the item rectangle {0, 0, 100, 30}
    } rows[] = {
        // the item rectangle first loses one pixel at the left and top
        {"standard: two frames", CButtonEx::TYPE_STANDARD, 0, {3, 3, 98, 28}},
        {"flat, mouse away: no frame", CButtonEx::TYPE_FLAT, 0, {3, 3, 98, 28}},
        {"hot-track, mouse away: outer frame", CButtonEx::TYPE_HOTTRACK, 0, {2, 2, 99, 29}},
        {"link: two pixels off top and bottom only", CButtonEx::TYPE_LINK, 0, {1, 3, 100, 28}},
        // pressed: the sunken frames, then the content moves by the pressed offset (2, 2)
        {"standard pressed", CButtonEx::TYPE_STANDARD, ODS_SELECTED, {5, 5, 98, 28}},
        {"flat pressed: outer frame only", CButtonEx::TYPE_FLAT, ODS_SELECTED, {4, 4, 99, 29}},
    };
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 30);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CProbeButton button;
        ASSERT_TRUE(MakeButton(button, parent, {0, 0, 100, 30}, L"x"));
        button.InitOwnerDraw(row.type, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, nullptr, 0);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = {0, 0, 100, 30};
        item.itemState = row.state;
        button.DrawItem(&item);
        EXPECT_EQ(button.m_content.left, row.content.left);
        EXPECT_EQ(button.m_content.top, row.content.top);
        EXPECT_EQ(button.m_content.right, row.content.right);
        EXPECT_EQ(button.m_content.bottom, row.content.bottom);
        DestroyWindow(button);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST(ButtonEx, EnterClicksThroughTheParentExactlyOnce)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 24}, L"Go"));
    button.InitOwnerDraw(CButtonEx::TYPE_STANDARD, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                         CButtonEx::KEEP_COLOR, nullptr, 0);
    SetFocus(button);
    UINT scan = MapVirtualKeyW(VK_RETURN, 0);
    PostMessageW(button, WM_KEYDOWN, VK_RETURN, LPARAM(1 | (scan << 16)));
    PostMessageW(button, WM_KEYUP, VK_RETURN, LPARAM(1 | (scan << 16) | (3u << 30)));
    // the framework's pump, which lets the windows pre-translate
    PumpMessages(0);
    ASSERT_EQ(parent.m_clicks.size(), 1u);
    EXPECT_EQ(parent.m_clicks[0], 7);
    EXPECT_EQ(parent.m_keyNotifies, 0); // the key never reached the button
}

TEST(ButtonEx, ReleaseInsideClicksOnceAndDragOffDoesNot)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 24}, L"Go"));
    button.InitOwnerDraw(CButtonEx::TYPE_FLAT, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                         nullptr, 0);
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(button.IsButtonDown());
    EXPECT_EQ(GetCapture(), button.GetHandle());
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(button.IsButtonDown());
    EXPECT_EQ(parent.m_clicks.size(), 1u);

    // pressed, dragged off and released outside: no click, and the pressed look goes
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 100));
    EXPECT_FALSE(button.IsButtonDown());
    SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 12));
    EXPECT_TRUE(button.IsButtonDown()); // back over it: pressed again
    SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 100));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    EXPECT_EQ(parent.m_clicks.size(), 1u);
    if (GetCapture() == button.GetHandle())
        ReleaseCapture();
}

TEST(ButtonEx, HoverNeedsAFlatLookOrAPressedButton)
{
    CClickCounter parent;
    const struct {
        const char* name;
        int type;
        bool hovers;
    } rows[] = {
        {"standard", CButtonEx::TYPE_STANDARD, false},
        {"flat", CButtonEx::TYPE_FLAT, true},
        {"hot-track", CButtonEx::TYPE_HOTTRACK, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CButtonEx button;
        ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 24}, L"Go"));
        button.InitOwnerDraw(row.type, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, nullptr,
                             0);
        SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(button.IsMouseOver(), row.hovers);
        EXPECT_EQ(GetCapture() == button.GetHandle(), row.hovers);
        SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
        EXPECT_FALSE(button.IsMouseOver());
        EXPECT_NE(GetCapture(), button.GetHandle());
        DestroyWindow(button);
    }
}

TEST(ButtonEx, DisabledBitmapTurnsTheKeyColourWhite)
{
    CClickCounter parent;
    const SystemColors& colours = GetSystemColors();
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255), green = RGB(0, 128, 0);
    const struct {
        const char* name;
        COLORREF background;
        std::vector<COLORREF> expected; // of the pixels face, white, red, green
    } rows[] = {
        {"button face is the key", CButtonEx::NO_COLOR, {white, white, red, green}},
        {"background colour is the key", green, {colours.m_face, white, red, white}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CButtonEx button;
        ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 24}, L""));
        button.SetBackgroundColor(row.background);
        HBITMAP bitmap = MakeBitmap({colours.m_face, white, red, green});
        button.SetBitmap(bitmap, nullptr, nullptr, nullptr);
        ASSERT_NE(button.GetDisabledBitmap(), nullptr);
        EXPECT_EQ(Pixels(button.GetDisabledBitmap(), 4), row.expected);
        // the bitmap itself is untouched
        EXPECT_EQ(Pixels(bitmap, 4), (std::vector<COLORREF>{colours.m_face, white, red, green}));
        EXPECT_EQ(button.GetImageSize().cx, 4);
        DestroyWindow(button);
    }
}

TEST(ButtonEx, LinkReactsOnlyOverItsText)
{
    CClickCounter parent;
    const struct {
        const char* name;
        bool wholeArea;
        LRESULT beside;
    } rows[] = {
        {"hyperlink", false, HTNOWHERE},
        {"button of a description", true, HTCLIENT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CButtonEx link;
        ASSERT_TRUE(MakeButton(link, parent, {0, 0, 300, 24}, L"Help", BS_LEFT));
        link.InitAsHyperlink(nullptr);
        link.SetWholeArea(row.wholeArea);
        EXPECT_EQ(link.GetType(), CButtonEx::TYPE_LINK);
        EXPECT_EQ(link.GetTextColor(), RGB(0, 0, 255));
        LOGFONTW font = {};
        GetObjectW(link.GetFont(), sizeof(font), &font);
        EXPECT_TRUE(font.lfUnderline);

        POINT onText = {6, 12}, beside = {280, 12};
        ClientToScreen(link, &onText);
        ClientToScreen(link, &beside);
        EXPECT_EQ(SendMessageW(link, WM_NCHITTEST, 0, MAKELPARAM(onText.x, onText.y)), HTCLIENT);
        EXPECT_EQ(SendMessageW(link, WM_NCHITTEST, 0, MAKELPARAM(beside.x, beside.y)), row.beside);
        DestroyWindow(link);
    }
}

TEST(ButtonEx, SamePeriodDoesNotRestartTheBlinking)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 24}, L""));
    button.SetAnimation(1000);
    EXPECT_EQ(button.GetAnimationPeriod(), 1000u);
    SendMessageW(button, WM_TIMER, 100, 0);
    EXPECT_EQ(button.GetAnimationPhase(), 1);
    button.SetAnimation(1000);
    EXPECT_EQ(button.GetAnimationPhase(), 1);
    button.SetAnimation(600);
    EXPECT_EQ(button.GetAnimationPhase(), 0);
    button.SetAnimation(0);
    EXPECT_EQ(button.GetAnimationPeriod(), 0u);
}

TEST(ButtonEx, FreeImagesDestroysOnlyWhatTheButtonOwns)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 80, 40}, L""));
    HICON icons[4];
    for (HICON& icon : icons)
        icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    button.SetIcon(icons[0], icons[1], icons[2], icons[3], 0);
    EXPECT_EQ(button.GetImageSize().cx, GetSystemMetrics(SM_CXICON));
    button.FreeImages();
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(icons[0], &info)); // the icon and the hover icon are gone
    EXPECT_FALSE(GetIconInfo(icons[1], &info));
    for (int i : {2, 3}) {                       // the pressed and the alternate icon stay
        ASSERT_TRUE(GetIconInfo(icons[i], &info));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icons[i]);
    }
    EXPECT_EQ(button.GetImageSize().cx, 0);
}

TEST(ButtonEx, ReplacedIconsAreDestroyedButIconsHandedInAgainStay)
{
    CButtonEx button;
    auto make = [] { return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)); };
    HICON first = make(), hover = make(), second = make();
    button.SetIcon(first, hover, nullptr, nullptr, 0);
    button.SetIcon(first, hover, nullptr, nullptr, 0); // the same again: nothing to free
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(first, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    button.SetIcon(second, first, nullptr, nullptr, 0); // the old icon becomes the hover icon
    EXPECT_FALSE(GetIconInfo(hover, &info));
    ASSERT_TRUE(GetIconInfo(first, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    button.FreeImages();
    EXPECT_FALSE(GetIconInfo(first, &info));
    EXPECT_FALSE(GetIconInfo(second, &info));
}

TEST(ButtonEx, CutTextGetsItsTooltip)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 60, 24}, L"A text far too long for this button"));
    button.InitOwnerDraw(CButtonEx::TYPE_STANDARD, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                         CButtonEx::KEEP_COLOR, nullptr, 0);
    button.SetAutoTooltip(true);
    SetWindowPos(button, nullptr, 0, 0, 61, 24, SWP_NOMOVE | SWP_NOZORDER);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_NE(button.GetTooltipWindow(), nullptr);
    wchar_t tip[64] = {};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(button.GetHandle());
    tool.lpszText = tip;
    SendMessageW(button.GetTooltipWindow(), TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(tip, L"A text far too long for this button");
}

namespace {

// A DIB section of 32-bit pixels that a button draws its item into.
class CItemCanvas {
public:
    CItemCanvas(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CItemCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    void Draw(CButtonEx& button, UINT state)
    {
        DRAWITEMSTRUCT item = {ODT_BUTTON, 7, 0, ODA_DRAWENTIRE, state, button.GetHandle(), m_dc,
                               {0, 0, m_width, m_height}, 0};
        button.DrawItem(&item);
        GdiFlush();
    }
    int Count(COLORREF colour) const
    {
        int count = 0;
        for (int i = 0; i < m_width * m_height; ++i)
            count += (m_bits[i] & 0xFFFFFF) == Rgb(colour);
        return count;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    uint32_t* m_bits = nullptr;
};

// 16 x 16 pixels of one colour.
HBITMAP SolidBitmap(COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, picture);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
}

HICON SolidIcon(COLORREF colour)
{
    HBITMAP picture = SolidBitmap(colour);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr); // all zero: every pixel shows
    ICONINFO info = {TRUE, 0, 0, mask, picture};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(picture);
    return icon;
}

constexpr COLORREF RED = RGB(200, 0, 0);
constexpr COLORREF GREEN = RGB(0, 160, 0);
constexpr COLORREF BLUE = RGB(0, 0, 200);
constexpr COLORREF YELLOW = RGB(220, 220, 0);

// At least `least` pixels of the shown colour (none: 0) and not one of the other colours.
void ExpectShowsOnly(const CItemCanvas& canvas, COLORREF shown, std::initializer_list<COLORREF> colours, int least)
{
    if (shown) {
        EXPECT_GE(canvas.Count(shown), least);
    }
    for (COLORREF other : colours) {
        if (other != shown) {
            EXPECT_EQ(canvas.Count(other), 0);
        }
    }
}

} // namespace

TEST(ButtonEx, TextColourFollowsFocusHoverAndDisabledStates)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 120, 40}, L"WWWW"));
    HFONT font = CreateFontW(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                             L"Tahoma");
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    button.InitOwnerDraw(CButtonEx::TYPE_FLAT, FALSE, FALSE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, RED, GREEN, BLUE, nullptr, 0);
    const SystemColors& system = GetSystemColors();
    const struct {
        const char* name;
        bool hover;
        UINT state;
        COLORREF shown;
    } rows[] = {
        {"plain", false, 0, RED},
        {"focused", false, ODS_FOCUS, BLUE},
        {"hover", true, 0, GREEN},
        {"hover wins over focus", true, ODS_FOCUS, GREEN},
        {"disabled draws grey", false, ODS_DISABLED, system.m_grayText},
    };
    CItemCanvas canvas(120, 40);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // the pointer onto the flat button and off it again
        SendMessageW(button, WM_MOUSEMOVE, 0, row.hover ? MAKELPARAM(60, 20) : MAKELPARAM(500, 500));
        ASSERT_EQ(button.IsMouseOver(), row.hover);
        canvas.Draw(button, row.state);
        ExpectShowsOnly(canvas, row.shown, {RED, GREEN, BLUE}, 20);
    }
    if (GetCapture() == button.GetHandle())
        ReleaseCapture();
    DestroyWindow(button);
    DeleteObject(font);
}

TEST(ButtonEx, IconFollowsBlinkHoverAndPress)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 40, 40}, L""));
    HICON pressed = SolidIcon(BLUE);
    HICON alternate = SolidIcon(YELLOW);
    // the pressed and the alternate icon stay the caller's; the others are the button's
    button.InitOwnerDraw(CButtonEx::TYPE_FLAT, FALSE, FALSE, SolidIcon(RED), alternate, SolidIcon(GREEN), pressed,
                         nullptr, nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                         CButtonEx::KEEP_COLOR, nullptr, 0);
    const struct {
        const char* name;
        void (*act)(HWND button);
        COLORREF shown;
    } rows[] = {
        {"normal", [](HWND) {}, RED},
        {"blink phase", [](HWND b) { SendMessageW(b, WM_TIMER, 100, 0); }, YELLOW},
        {"blink phase over", [](HWND b) { SendMessageW(b, WM_TIMER, 100, 0); }, RED},
        {"hover", [](HWND b) { SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20)); }, GREEN},
        {"pressed", [](HWND b) { SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20)); }, BLUE},
        {"released", [](HWND b) { SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(20, 20)); }, RED},
    };
    CItemCanvas canvas(40, 40);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act(button);
        canvas.Draw(button, 0);
        ExpectShowsOnly(canvas, row.shown, {RED, GREEN, BLUE, YELLOW}, 100); // most of the 16 x 16 icon
    }
    DestroyWindow(button);
    DestroyIcon(pressed);
    DestroyIcon(alternate);
}

TEST(ButtonEx, BitmapFollowsHoverPressAndDisabledStates)
{
    CClickCounter parent;
    CButtonEx button;
    ASSERT_TRUE(MakeButton(button, parent, {0, 0, 40, 40}, L""));
    HBITMAP pressed = SolidBitmap(BLUE);
    button.InitOwnerDraw(CButtonEx::TYPE_FLAT, FALSE, FALSE, nullptr, nullptr, nullptr, nullptr, SolidBitmap(RED),
                         SolidBitmap(GREEN), pressed, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                         CButtonEx::KEEP_COLOR, nullptr, 0);
    const struct {
        const char* name;
        void (*act)(CButtonEx& button);
        UINT state;
        COLORREF shown; // 0: none of the pictures' colours
    } rows[] = {
        {"normal", [](CButtonEx&) {}, 0, RED},
        {"hover", [](CButtonEx& b) { SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(8, 8)); }, 0, GREEN},
        {"pressed", [](CButtonEx& b) { SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8)); }, 0, BLUE},
        {"released", [](CButtonEx& b) { SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(8, 8)); }, 0, RED},
        // the derived bitmap drawn embossed: greys only
        {"disabled", [](CButtonEx&) {}, ODS_DISABLED, 0},
        {"disabled without embossing", [](CButtonEx& b) { b.SetEmbossDisabled(false); }, ODS_DISABLED, RED},
    };
    CItemCanvas canvas(40, 40);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act(button);
        canvas.Draw(button, row.state);
        ExpectShowsOnly(canvas, row.shown, {RED, GREEN, BLUE}, 100);
    }
    DestroyWindow(button);
    DeleteObject(pressed);
}
