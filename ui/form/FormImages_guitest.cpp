// Tests of the form's picture controls: their boxes in the layout, the pictures they keep, the
// drawn labels, and the message icons beside a text.
#include "ui/form/FormBase.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/IUICtrl.h"
#include "ui/testing/TestForm.h"
#include "ui/controls/WaitBarCtrl.h"
#include <memory>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

class FormImagesTest : public TFormFixture<CPlainForm> {
protected:
    template <class T>
    T* Control(int id)
    {
        return dynamic_cast<T*>(m_form.GetControl(id));
    }
};

std::unique_ptr<Gdiplus::Bitmap> Picture(int width, int height)
{
    return std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
}

} // namespace

TEST_F(FormImagesTest, ImageTakesItsBoxWhateverTheIconAndIndentsWhatFollows)
{
    struct {
        const char* name;
        int iconSize;
    } rows[] = {{"48 x 48 icon", 48}, {"16 x 16 icon", 16}, {"no icon", 0}};
    int id = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_form.SetLeftIndent(0);
        HICON icon = row.iconSize ? MakeIcon(row.iconSize, 0xFF204080) : nullptr;
        m_form.AddImage(id, icon);
        m_form.AddLabel(id + 1, L"beside the image");
        RECT image = Rect(id), label = Rect(id + 1);
        EXPECT_EQ(32, image.right - image.left);
        EXPECT_EQ(32, image.bottom - image.top);
        EXPECT_EQ(0, image.left);
        EXPECT_EQ(47, label.left);
        EXPECT_EQ(image.top, label.top) << "beside the image, at its top";
        EXPECT_EQ(47, m_form.GetLeftIndent());
        auto* control = Control<TGdiplusImageCtrl<CWnd>>(id);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(row.iconSize != 0, !control->GetImage().IsEmpty());
        if (icon)
            DestroyIcon(icon);
        // the next row starts below the label
        m_form.AdvanceLayout(0);
        id += 2;
    }
}

TEST_F(FormImagesTest, PictureControlsTakeThePictureSizeAndKeepCopies)
{
    auto picture = Picture(40, 20);
    m_form.AddImageFromObject(1, picture.get());
    m_form.AddImageButton(2, picture.get(), picture.get(), nullptr);
    HICON icon = MakeIcon(24, 0xFF00FF00);
    m_form.AddImageButtonFromIcon(3, icon);
    DestroyIcon(icon);
    EXPECT_EQ("0,0,40,20", Text(Rect(1)));
    EXPECT_EQ("0,25,40,45", Text(Rect(2))) << "stacked with the spacing";
    EXPECT_EQ("0,50,24,74", Text(Rect(3)));
    auto* image = Control<TGdiplusImageCtrl<CWnd>>(1);
    ASSERT_NE(nullptr, image);
    EXPECT_NE(picture.get(), image->GetImage().GetImage()) << "a copy";
    auto* button = Control<TGdiplusImageButtonCtrl<>>(2);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(GetWindowLongPtrW(button->GetHandle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
              reinterpret_cast<HFONT>(SendMessageW(button->GetHandle(), WM_GETFONT, 0, 0)));

    // the check state of an image button is its latched look
    m_form.SetCheck(2, 1);
    EXPECT_TRUE(button->IsLatched());
    EXPECT_EQ(1, m_form.GetCheck(2));
    m_form.SetCheck(2, 0);
    EXPECT_EQ(0, m_form.GetCheck(2));

    // a new picture with resize gives the window the picture's size
    auto wide = Picture(60, 10);
    m_form.SetImageBitmap(1, wide.get(), TRUE);
    EXPECT_EQ("0,0,60,10", Text(Rect(1)));
    HICON big = MakeIcon(32, 0xFF0000FF);
    m_form.SetButtonImage(1, big);
    DestroyIcon(big);
    EXPECT_EQ("0,0,32,32", Text(Rect(1))) << "an icon reaches an image control as a picture";
}

TEST_F(FormImagesTest, ImageButtonOperations)
{
    auto picture = Picture(40, 20);
    m_form.AddImageButton(1, picture.get(), nullptr, nullptr);
    auto* button = Control<TGdiplusImageButtonCtrl<>>(1);
    ASSERT_NE(nullptr, button);
    auto overlay = Picture(8, 6);
    m_form.SetImage(1, 3, overlay.get());
    EXPECT_FALSE(button->GetOverlayImage().IsEmpty());
    m_form.SetImageButtonTextAlign(1, 2);
    EXPECT_EQ(2, button->GetAlignment());
    m_form.SetLabelColor(1, RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), button->GetTextColor());
    // the text colour and the hover colour each by its own operation
    const struct {
        const char* name;
        bool hoverOperation;
        COLORREF colour;
        COLORREF text;
        COLORREF hover;
    } rows[] = {
        {"hover colour", true, RGB(9, 9, 9), RGB(1, 2, 3), RGB(9, 9, 9)},
        {"text colour", false, RGB(7, 7, 7), RGB(7, 7, 7), RGB(9, 9, 9)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.hoverOperation)
            m_form.SetButtonHoverColor(1, row.colour);
        else
            m_form.SetButtonTextColor(1, row.colour);
        EXPECT_EQ(row.text, button->GetTextColor()) << "the pointer is not over the button";
        EXPECT_TRUE(button->HasHoverTextColor());
        EXPECT_EQ(row.hover, button->GetHoverTextColor());
    }
    // operations for other kinds leave the button alone
    m_form.SetProgress(1, 50.0);
    EXPECT_EQ(0.0, m_form.GetProgress(1));
}

TEST_F(FormImagesTest, WaitBarSpansTheRowAndThePanelIsNotPlaced)
{
    m_form.AddLabel(1, L"before");
    m_form.AddWaitBar(2);
    auto picture = Picture(12, 12);
    m_form.AddIUICtrl(3, picture.get());
    m_form.AddLabel(4, L"after");
    RECT bar = Rect(2);
    EXPECT_EQ(0, bar.left);
    EXPECT_EQ(300, bar.right);
    EXPECT_EQ(23, bar.bottom - bar.top);
    EXPECT_EQ(Rect(1).bottom + 5, bar.top);
    EXPECT_EQ(bar.bottom + 5, Rect(4).top) << "the panel takes no room in the layout";
    EXPECT_EQ("0,0,10,10", Text(Rect(3)));
    auto* panel = Control<CIUICtrl>(3);
    ASSERT_NE(nullptr, panel);
    EXPECT_NE(picture.get(), panel->GetPicture().GetImage());
    EXPECT_NE(nullptr, Control<TWaitBarCtrl<>>(2));
}

TEST_F(FormImagesTest, AnotherFontMakesLabelsDrawn)
{
    m_form.AddLabel(1, L"static");
    EXPECT_EQ(nullptr, Control<CGdiplusLabelCtrl>(1));
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    m_form.SetCurrentFont(font);
    m_form.AddLabel(2, L"drawn");
    auto* label = Control<CGdiplusLabelCtrl>(2);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(1, label->GetStyle());
    EXPECT_EQ(1, label->GetAlignment());
    EXPECT_EQ(font, m_form.GetControlFont(2));
    EXPECT_EQ(Rect(1).bottom + 5, Rect(2).top);
    EXPECT_EQ(300, Rect(2).right);
    // a blank text still shows: one space
    m_form.AddGdiplusLabel(3, nullptr, 0, 0);
    EXPECT_STREQ(L" ", m_form.GetControlText(3));
    m_form.SetLabelColor(3, RGB(200, 0, 0));
    EXPECT_EQ(RGB(200, 0, 0), Control<CGdiplusLabelCtrl>(3)->GetTextColor());
    m_form.SetCurrentFont(nullptr);
    DestroyWindow(m_form.GetHandle());
    DeleteObject(font);
}

TEST_F(FormImagesTest, MessageIconsHangLeftOfTheText)
{
    struct {
        const char* name;
        DWORD flags;
        int iconLeft, textLeft;
    } rows[] = {{"icons in the margin", 0, 23, 47}, {"icons at the indent", 1, 47, 24}};
    int id = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_form.SetFormFlags(1, row.flags != 0);
        m_form.SetLeftIndent(47);
        m_form.ArrangeMessageIcons(id, id + 1, id + 2, L"Something went wrong");
        RECT warning = Rect(id), error = Rect(id + 1), text = Rect(id + 2);
        EXPECT_EQ(row.iconLeft, warning.left);
        EXPECT_EQ(warning.left, error.left);
        EXPECT_EQ(warning.top, error.top);
        EXPECT_EQ(row.textLeft, text.left);
        EXPECT_EQ(47, m_form.GetLeftIndent()) << "the indent comes back";
        // a text at least as high as the icons starts at their height, a lower one is centred
        if (text.bottom - text.top >= warning.bottom - warning.top)
            EXPECT_EQ(warning.top, text.top);
        else
            EXPECT_EQ((warning.top + warning.bottom) / 2 - (text.bottom - text.top) / 2, text.top);
        m_form.AdvanceLayout(0);
        id += 3;
    }
    // -1 leaves an icon out
    m_form.ArrangeMessageIcons(-1, 20, 21, L"only the error");
    EXPECT_TRUE(m_form.HasControl(20));
    EXPECT_EQ(m_form.GetControlCount(), 6 + 2);
}

TEST_F(FormImagesTest, LayoutAreaIsDrawnInRedForDevelopers)
{
    // the area is the client width with no height: its top edge
    Gdiplus::Bitmap canvas(320, 20, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        m_form.DrawLayoutArea(graphics);
    }
    Gdiplus::Color pixel;
    const struct {
        int x, y;
        uint32_t argb;
    } points[] = {{10, 0, 0xFFFF0000}, {299, 0, 0xFFFF0000}, {310, 0, 0xFFFFFFFF}, {10, 5, 0xFFFFFFFF}};
    for (const auto& point : points) {
        SCOPED_TRACE(point.x * 100 + point.y);
        canvas.GetPixel(point.x, point.y, &pixel);
        EXPECT_EQ(point.argb, uint32_t(pixel.GetValue()));
    }
}
