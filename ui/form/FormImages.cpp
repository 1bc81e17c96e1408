// The form's builders for pictures: images, image buttons, the wait bar and the gradient panel.
#include "ui/form/FormBuilder.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/IUICtrl.h"
#include "ui/drawing/IconBitmap.h"
#include "ui/controls/WaitBarCtrl.h"

namespace Velmorak::Zuli {

void CFormBuilder::AddImage(int id, HICON icon)
{
    SetLeftIndent(0);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
    auto* image = new TGdiplusImageCtrl<CWnd>;
    HWND window = image->Create(GetFormWindow(), bitmap.get(), NewWindowId());
    RegisterControl(image, id, nullptr);
    Bind(window);
    // A fixed box whatever the icon's size, at the cursor's left.
    int top = Cursor().bottom;
    SetCurrent(CRect(0, top, FORM_IMAGE_BOX, top + FORM_IMAGE_BOX));
    Layout().AlignLeft(true);
    Commit();
    // What follows starts beside the image, at its top.
    Layout().bottom = Layout().top;
    SetLeftIndent(FORM_TITLED_INDENT);
}

void CFormBuilder::AddImageFromObject(int id, Gdiplus::Image* picture)
{
    std::unique_ptr<Gdiplus::Bitmap> copy;
    auto* image = new TGdiplusImageCtrl<CWnd>;
    HWND window = image->Create(GetFormWindow(), BitmapOfImage(picture, copy), NewWindowId());
    RegisterControl(image, id, nullptr);
    ApplyFont(*image);
    Bind(window);
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed)
{
    std::unique_ptr<Gdiplus::Bitmap> copy;
    auto* button = new TGdiplusImageButtonCtrl<>;
    HWND window = button->Create(GetFormWindow(), BitmapOfImage(image, copy), NewWindowId());
    if (hover)
        button->SetHoverImage(BitmapOfImage(hover, copy));
    if (pressed)
        button->SetPressedImage(BitmapOfImage(pressed, copy));
    RegisterControl(button, id, nullptr);
    // The form's font reaches the drawn text directly: it is not the button's to keep.
    button->SetFontHandle(GetCurrentFont());
    Bind(window);
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddImageButtonFromIcon(int id, HICON icon)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
    AddImageButton(id, bitmap.get(), nullptr, nullptr);
}

void CFormBuilder::AddWaitBar(int id)
{
    auto* bar = new TWaitBarCtrl<>;
    HWND window = bar->Create(GetFormWindow(), NewWindowId());
    RegisterControl(bar, id, nullptr);
    Bind(window);
    SpanCursorRow(FORM_ROW_HEIGHT);
    Place();
    Advance();
}

void CFormBuilder::AddIUICtrl(int id, Gdiplus::Image* picture)
{
    auto* panel = new CIUICtrl;
    CreateControl(*panel, FORM_TABSTOP_CHILD, nullptr);
    ApplyFont(*panel);
    std::unique_ptr<Gdiplus::Bitmap> copy;
    panel->SetPicture(BitmapOfImage(picture, copy));
    // No layout step: the caller places the panel (SetControlRect).
    RegisterControl(panel, id, nullptr);
}

} // namespace Velmorak::Zuli
