// Velmorak::Zuli::TGdiplusImageCtrl: a control that shows a GDI+ picture, and over it a second
// one, on its parent's background.
#pragma once
#include "core/resources/BitmapResource.h"
#include "ui/controls/GdiplusLabelCtrl.h"
#include "ui/drawing/ImageDrawing.h"

namespace Velmorak::Zuli {

// BASE is CWnd (a plain image) or CGdiplusLabelCtrl (the base of the image button, which
// draws text as well). The control keeps its own copies of the pictures.
template <class BASE>
class TGdiplusImageCtrl : public BASE {
public:
    TGdiplusImageCtrl();
    ZULI_DECLARE_WND_CLASS(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    // Creates the control at (0, 0) with the picture's pixel size taken as layout units (10 x
    // 10 without a picture) and an empty text; the window, or null.
    HWND Create(HWND parent, Gdiplus::Bitmap* image, int id);
    // With resize, the window keeps its top left corner and takes the picture's size as above.
    void SetImageBitmap(Gdiplus::Bitmap* image, BOOL resize);
    // The size the picture is drawn at (0 width or height: stretched over the control). This
    // and the other placing setters redraw a shown control.
    void SetImageRect(const RECT& rect);
    void SetImageAlignment(int horizontal, int vertical);
    // The size the overlay is drawn at.
    void SetOverlayRect(const RECT& rect);
    const CBitmapResource& GetImage() const { return m_image; }

    virtual DWORD GetExtraStyle() { return 0; }
    virtual CBitmapResource& GetOverlayImage() { return m_overlay; }
    virtual CBitmapResource& GetCurrentImage() { return m_image; }
    virtual POINT GetOverlayOffset() { return {0, 0}; }

    ZULI_BEGIN_MSG_MAP(BASE)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_END_MSG_MAP()

    // Draws straight to the screen; the background comes from the transparent erase.
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    // The picture and its overlay into the client area of the DC.
    void DrawImage(HDC dc);
    // A picture changed: the control is drawn again.
    virtual void OnImageChanged()
    {
        if (this->m_hWnd)
            InvalidateRect(this->m_hWnd, nullptr, TRUE);
    }

    CBitmapResource m_image;
    CBitmapResource m_overlay;
    RECT m_overlayRect = {};
    int m_horizontalAlignment = IMAGE_ALIGN_CENTER;
    int m_verticalAlignment = IMAGE_ALIGN_CENTER;
    RECT m_imageRect = {};
};

extern template class TGdiplusImageCtrl<CWnd>;
extern template class TGdiplusImageCtrl<CGdiplusLabelCtrl>;

} // namespace Velmorak::Zuli
