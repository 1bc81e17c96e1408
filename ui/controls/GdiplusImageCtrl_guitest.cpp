// Tests of the image control and the image button: sizes from the picture, hover
// notifications, clicks and which picture shows in which state.
#include "core/containers/Event.h"
#include "ui/units/DialogUnits.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/GdiplusImageCtrl.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

class CListeningParent : public CWnd {
public:
    CListeningParent()
    {
        RECT r = {0, 0, 300, 200};
        Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE);
    }
    ~CListeningParent() override { DestroyWindow(m_hWnd); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY)
            m_notifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            m_clicks.push_back(LOWORD(wParam));
        return CWnd::OnMessage(message, wParam, lParam);
    }
    std::vector<UINT> m_notifications;
    std::vector<int> m_clicks;
};

std::unique_ptr<Gdiplus::Bitmap> Picture(int width, int height, Gdiplus::Color colour)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap(new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, colour);
    return bitmap;
}

SIZE WindowSize(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

using CImageButton = TGdiplusImageButtonCtrl<>;

} // namespace

TEST(GdiplusImage, WindowTakesThePicturesSizeInLayoutUnits)
{
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto picture = Picture(30, 20, Gdiplus::Color(255, 255, 0, 0));
    const struct {
        const char* name;
        int baseUnit;
        bool withPicture;
        SIZE size;
    } rows[] = {
        {"layout units are pixels", 8, true, {30, 20}},
        {"base unit 10", 10, true, {37, 25}},
        {"no picture", 8, false, {10, 10}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLayoutBaseUnitScope scope(row.baseUnit);
        TGdiplusImageCtrl<CWnd> image;
        HWND hwnd = image.Create(parent, row.withPicture ? picture.get() : nullptr, 55);
        ASSERT_TRUE(hwnd);
        EXPECT_EQ(GetDlgCtrlID(hwnd), 55);
        EXPECT_EQ(WindowSize(hwnd).cx, row.size.cx);
        EXPECT_EQ(WindowSize(hwnd).cy, row.size.cy);
        EXPECT_EQ(CWnd::FromHandle(hwnd), &image);
        EXPECT_TRUE(image.GetBehaviourFlags() & WND_TRANSPARENT);
        EXPECT_EQ(image.GetImage().IsEmpty(), !row.withPicture);
        DestroyWindow(hwnd);
    }
}

TEST(GdiplusImage, ResizeKeepsTheTopLeftCorner)
{
    CGdiplusSession gdiplus;
    CLayoutBaseUnitScope scope(8);
    CListeningParent parent;
    TGdiplusImageCtrl<CWnd> image;
    HWND hwnd = image.Create(parent, nullptr, 1);
    ASSERT_TRUE(hwnd);
    MoveWindow(hwnd, 40, 30, 10, 10, FALSE);
    auto picture = Picture(64, 48, Gdiplus::Color(255, 0, 255, 0));
    image.SetImageBitmap(picture.get(), TRUE);
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 64);
    EXPECT_EQ(r.bottom - r.top, 48);
    // without resize the window stays as it is
    auto small = Picture(8, 8, Gdiplus::Color(255, 0, 0, 255));
    image.SetImageBitmap(small.get(), FALSE);
    EXPECT_EQ(WindowSize(hwnd).cx, 64);
    // the control holds its own copy
    picture.reset();
    EXPECT_EQ(image.GetImage().GetImage()->GetWidth(), 8u);
}

TEST(GdiplusImageButton, HoverNotificationsNeedAHoverPicture)
{
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto normal = Picture(20, 20, Gdiplus::Color(255, 255, 0, 0));
    auto hover = Picture(20, 20, Gdiplus::Color(255, 0, 255, 0));
    const struct {
        const char* name;
        bool withHover;
        std::vector<UINT> expected;
    } rows[] = {
        {"with a hover picture", true, {IMAGEBUTTON_MOUSE_ENTER, IMAGEBUTTON_MOUSE_LEAVE}},
        {"without", false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        parent.m_notifications.clear();
        CImageButton button;
        HWND hwnd = button.Create(parent, normal.get(), 9);
        ASSERT_TRUE(hwnd);
        EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP);
        EXPECT_FALSE(button.GetBehaviourFlags() & WND_TRANSPARENT);
        if (row.withHover)
            button.SetHoverImage(hover.get());
        // two moves, one entering; two leaves, one leaving
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
        EXPECT_EQ(button.IsMouseOver(), row.withHover);
        EXPECT_EQ(button.GetCurrentImage().GetImage() == button.GetImage().GetImage(), !row.withHover);
        SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
        SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(parent.m_notifications, row.expected);
        DestroyWindow(hwnd);
    }
}

TEST(GdiplusImageButton, ReleaseInsideClicks)
{
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto normal = Picture(20, 20, Gdiplus::Color(255, 255, 0, 0));
    auto pressed = Picture(20, 20, Gdiplus::Color(255, 0, 0, 255));
    CImageButton button;
    HWND hwnd = button.Create(parent, normal.get(), 12);
    ASSERT_TRUE(hwnd);

    // without a pressed picture the button shows no pressed state, but still clicks
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(button.IsButtonDown());
    EXPECT_EQ(GetCapture(), hwnd);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_NE(GetCapture(), hwnd);
    EXPECT_EQ(parent.m_clicks, std::vector<int>{12});

    button.SetPressedImage(pressed.get());
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsButtonDown());
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 50)); // released beside it
    EXPECT_FALSE(button.IsButtonDown());
    EXPECT_EQ(parent.m_clicks.size(), 1u);
    DestroyWindow(hwnd);
}

TEST(GdiplusImageButton, DraggedOutWhilePressedTheHoverEndsOnceAndNothingClicks)
{
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto normal = Picture(20, 20, Gdiplus::Color(255, 255, 0, 0));
    auto hover = Picture(20, 20, Gdiplus::Color(255, 0, 255, 0));
    CImageButton button;
    HWND hwnd = button.Create(parent, normal.get(), 14);
    ASSERT_TRUE(hwnd);
    button.SetHoverImage(hover.get());
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // the button holds the mouse: the moves outside come to it, and no leave message does
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 5));
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 5));
    EXPECT_FALSE(button.IsMouseOver());
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(70, 5));
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(parent.m_notifications, (std::vector<UINT>{IMAGEBUTTON_MOUSE_ENTER, IMAGEBUTTON_MOUSE_LEAVE}));
    EXPECT_TRUE(parent.m_clicks.empty());
    DestroyWindow(hwnd);
}

TEST(GdiplusImageButton, PictureByState)
{
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto normal = Picture(20, 20, Gdiplus::Color(255, 255, 0, 0));
    auto hover = Picture(20, 20, Gdiplus::Color(255, 0, 255, 0));
    auto pressed = Picture(20, 20, Gdiplus::Color(255, 0, 0, 255));
    CImageButton button;
    HWND hwnd = button.Create(parent, normal.get(), 3);
    ASSERT_TRUE(hwnd);
    button.SetHoverImage(hover.get());
    button.SetPressedImage(pressed.get());
    auto shown = [&]() {
        Gdiplus::Color c;
        button.GetCurrentImage().GetImage()->GetPixel(0, 0, &c);
        return c.GetValue();
    };
    EXPECT_EQ(shown(), 0xFFFF0000u);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(shown(), 0xFF00FF00u);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(shown(), 0xFF0000FFu);
    EXPECT_EQ(button.GetOverlayOffset().x, 1);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(shown(), 0xFFFF0000u);
    button.SetLatched(true);
    EXPECT_EQ(shown(), 0xFF0000FFu);
    DestroyWindow(hwnd);
}

TEST(GdiplusImageButton, HoverOverlayIsADarkerCopy)
{
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto normal = Picture(20, 20, Gdiplus::Color(255, 255, 0, 0));
    auto hover = Picture(20, 20, Gdiplus::Color(255, 0, 255, 0));
    auto overlay = Picture(8, 6, Gdiplus::Color(200, 128, 128, 128));
    CImageButton button;
    HWND hwnd = button.Create(parent, normal.get(), 4);
    ASSERT_TRUE(hwnd);
    button.SetHoverImage(hover.get());
    button.SetOverlayImage(overlay.get());
    Gdiplus::Color plain, darker;
    button.GetOverlayImage().GetImage()->GetPixel(0, 0, &plain);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    button.GetOverlayImage().GetImage()->GetPixel(0, 0, &darker);
    EXPECT_EQ(plain.GetR(), 128);
    // (128 / 255)^1.25 * 255 + 0.5 = 108; alpha stays
    EXPECT_EQ(darker.GetR(), 108);
    EXPECT_EQ(darker.GetA(), 200);
    DestroyWindow(hwnd);
}

TEST(GdiplusImageButton, EverySetterOfTheLookRendersAShownButtonAgain)
{
    class CCountingButton : public CImageButton {
    public:
        void DrawContent(HDC dc) override
        {
            ++m_renders;
            CImageButton::DrawContent(dc);
        }
        int m_renders = 0;
    };
    CGdiplusSession gdiplus;
    CListeningParent parent;
    auto normal = Picture(20, 20, Gdiplus::Color(255, 255, 0, 0));
    auto overlay = Picture(6, 6, Gdiplus::Color(255, 0, 0, 255));
    const struct {
        const char* name;
        void (*change)(CCountingButton& button, Gdiplus::Bitmap* overlay);
    } rows[] = {
        {"text margins", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetTextMargins({2, 3, 4, 5}); }},
        {"image rectangle", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetImageRect({0, 0, 10, 8}); }},
        {"image alignment", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetImageAlignment(1, 3); }},
        {"overlay rectangle", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetOverlayRect({0, 0, 4, 4}); }},
        {"overlay picture", [](CCountingButton& b, Gdiplus::Bitmap* o) { b.SetOverlayImage(o); }},
        {"hover text colour", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetHoverTextColor(RGB(0, 0, 255)); }},
        {"text colour", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetTextColor(RGB(255, 0, 0)); }},
        {"text alignment", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetAlignment(LABEL_ALIGN_FAR); }},
        {"label style", [](CCountingButton& b, Gdiplus::Bitmap*) { b.SetStyle(LABEL_SHADOW); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CCountingButton button;
        HWND hwnd = button.Create(parent, normal.get(), 5);
        ASSERT_TRUE(hwnd);
        SetWindowTextW(hwnd, L"Go");
        UpdateWindow(hwnd);
        int before = button.m_renders;
        UpdateWindow(hwnd);
        ASSERT_EQ(button.m_renders, before); // an unchanged button comes from its kept picture
        row.change(button, overlay.get());
        UpdateWindow(hwnd);
        EXPECT_GT(button.m_renders, before);
        DestroyWindow(hwnd);
    }
}
