// The form's operations on the pictures of its controls: image controls, image buttons and
// owner-drawn buttons, and the message icons beside a text.
#include "ui/form/FormOperations.h"
#include "core/resources/ResourceProvider.h"
#include "ui/controls/ButtonEx.h"
#include "ui/units/DialogUnits.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/drawing/IconBitmap.h"

namespace Velmorak::Zuli {

namespace {

using CImageButton = TGdiplusImageButtonCtrl<>;

// Form flag bit 0: the message icons stay at the indent and the text moves to 24 units.
constexpr DWORD FORM_FLAG_ICONS_AT_INDENT = 1;
constexpr int MESSAGE_ICON_INDENT = 24;

// Both kinds of image control: plain images and image buttons.
template <class F>
bool WithImageCtrl(CWnd* control, F action)
{
    if (auto* image = dynamic_cast<TGdiplusImageCtrl<CWnd>*>(control)) {
        action(*image);
        return true;
    }
    if (auto* image = dynamic_cast<TGdiplusImageCtrl<CGdiplusLabelCtrl>*>(control)) {
        action(*image);
        return true;
    }
    return false;
}

RECT ToPixels(const RECT& units)
{
    RECT r = units;
    ScaleRectByDialogBaseUnits(nullptr, r);
    return r;
}

} // namespace

void CFormControls::SetButtonImage(int id, HICON icon)
{
    CWnd* control = GetControl(id);
    if (!control)
        return;
    if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetIcon(icon, nullptr, nullptr, nullptr, 0);
        RepaintArea(button->GetHandle());
        return;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
    SetImageBitmap(id, bitmap.get(), TRUE);
}

void CFormControls::SetImage(int id, int kind, Gdiplus::Image* image)
{
    auto* button = dynamic_cast<CImageButton*>(GetControl(id));
    if (!button)
        return;
    std::unique_ptr<Gdiplus::Bitmap> copy;
    Gdiplus::Bitmap* bitmap = BitmapOfImage(image, copy);
    switch (kind) {
    case 0: button->SetImageBitmap(bitmap, FALSE); break;
    case 1: button->SetHoverImage(bitmap); break;
    case 2: button->SetPressedImage(bitmap); break;
    case 3: button->SetOverlayImage(bitmap); break;
    default: break;
    }
}

void CFormControls::SetImageBitmap(int id, Gdiplus::Image* image, BOOL resize)
{
    CWnd* control = GetControl(id);
    std::unique_ptr<Gdiplus::Bitmap> copy;
    Gdiplus::Bitmap* bitmap = BitmapOfImage(image, copy);
    if (WithImageCtrl(control, [&](auto& ctrl) { ctrl.SetImageBitmap(bitmap, resize); }))
        RepaintArea(control->GetHandle());
}

void CFormControls::InvalidateImage(int id)
{
    CWnd* control = GetControl(id);
    if (WithImageCtrl(control, [](auto&) {}))
        RepaintArea(control->GetHandle());
}

void CFormControls::SetImageButtonMargins(int id, const RECT& margins)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id))) {
        button->SetTextMargins(ToPixels(margins));
        RepaintArea(button->GetHandle());
    }
}

void CFormControls::SetImageButtonOverlaySize(int id, const RECT& size)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id))) {
        button->SetOverlayRect(ToPixels(size));
        RepaintArea(button->GetHandle());
    }
}

void CFormControls::SetImageButtonTextAlign(int id, int alignment)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id)))
        button->SetAlignment(alignment);
}

void CFormControls::SetImageButtonImageAlign(int id, int horizontal, int vertical)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id)))
        button->SetImageAlignment(horizontal, vertical);
}

void CFormControls::SetImageButtonRect(int id, const RECT& rect)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id)))
        button->SetImageRect(rect);
}

void CFormControls::ArrangeMessageIcons(int warningId, int errorId, int textId, const wchar_t* text)
{
    const BOOL autoLayout = GetAutoLayout();
    const int indent = GetLeftIndent();
    const bool iconsAtIndent = (GetFormFlags() & FORM_FLAG_ICONS_AT_INDENT) != 0;
    SetAutoLayout(FALSE);
    if (!iconsAtIndent)
        SetLeftIndent(indent - MESSAGE_ICON_INDENT);
    // Without automatic layout the icons and then the text start at the same height.
    RECT icons = {};
    const struct {
        int id;
        const wchar_t* picture;
    } kinds[] = {{warningId, L"BMP_ICON_WARNING"}, {errorId, L"BMP_ICON_ERROR"}};
    for (const auto& kind : kinds) {
        if (kind.id == -1)
            continue;
        std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(kind.picture);
        AddImageFromObject(kind.id, picture ? picture->GetImage() : nullptr);
        RECT r = GetControlRect(kind.id);
        UnionRect(&icons, &icons, &r);
    }
    SetLeftIndent(indent);
    SetAutoLayout(autoLayout);
    if (iconsAtIndent)
        SetLeftIndent(MESSAGE_ICON_INDENT);
    GetFormInterface().AddLabel(textId, text);
    SetLeftIndent(indent);

    // A text lower than the icons is centred on them.
    RECT label = GetControlRect(textId);
    if (label.bottom - label.top < icons.bottom - icons.top) {
        CDlgRect centred;
        centred = label;
        centred.SetReference(icons);
        centred.CenterVertically();
        SetControlRect(textId, centred);
    }
}

} // namespace Velmorak::Zuli
