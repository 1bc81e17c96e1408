// Velmorak::Zuli::TGdiplusImageButtonCtrl: a button drawn from pictures for its normal, hover
// and pressed looks, with an optional text.
#pragma once
#include "ui/controls/GdiplusImageCtrl.h"

namespace Velmorak::Zuli {

// Notification codes the button sends its parent (WM_NOTIFY) when the pointer comes onto it and
// leaves it; only a button with a hover picture sends them.
enum : UINT {
    IMAGEBUTTON_MOUSE_ENTER = 0x1002,
    IMAGEBUTTON_MOUSE_LEAVE = 0x1003,
};

// A release of the left button over it sends the parent WM_COMMAND with BN_CLICKED and its id.
template <class T = void>
class TGdiplusImageButtonCtrl : public TGdiplusImageCtrl<CGdiplusLabelCtrl> {
public:
    TGdiplusImageButtonCtrl();
    ~TGdiplusImageButtonCtrl() override;
    ZULI_DECLARE_WND_CLASS(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    void SetHoverImage(Gdiplus::Bitmap* image) { SetPicture(m_hoverImage, image); }
    void SetPressedImage(Gdiplus::Bitmap* image) { SetPicture(m_pressedImage, image); }
    // The overlay, and a darkened copy of it for the hover look; the overlay rectangle takes
    // its size.
    void SetOverlayImage(Gdiplus::Bitmap* image);
    // Space between the client area's edges and the text.
    void SetTextMargins(const RECT& margins)
    {
        m_margins = margins;
        StateChanged();
    }
    // The text colour while the pointer is over the button (until set: the text colour).
    void SetHoverTextColor(COLORREF colour);
    bool HasHoverTextColor() const { return m_hoverColorSet != 0; }
    COLORREF GetHoverTextColor() const { return m_hoverTextColor; }
    // A latched button shows its pressed picture until it is released by this call.
    void SetLatched(bool latched);
    bool IsLatched() const { return m_latched != 0; }
    bool IsMouseOver() const { return m_mouseOver != 0; }
    bool IsButtonDown() const { return m_buttonDown != 0; }
    HCURSOR GetHandCursor() const { return m_handCursor; }

    COLORREF GetTextColor() override;
    DWORD GetExtraStyle() override { return WS_TABSTOP; }
    CBitmapResource& GetOverlayImage() override;
    CBitmapResource& GetCurrentImage() override;
    POINT GetOverlayOffset() override;
    // The parent's background, the picture, then the text within the margins.
    void DrawContent(HDC dc) override;

    ZULI_BEGIN_MSG_MAP(TGdiplusImageCtrl)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    ZULI_MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    ZULI_MESSAGE_HANDLER(MarginsMessage(), OnMargins)
    ZULI_END_MSG_MAP()

    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Sends the leave notification once when the pointer was over the button.
    void EndHover();
    LRESULT OnMouseLeave(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // LABEL_MARGINS_MESSAGE: the room the margins take from the text, across and down.
    LRESULT OnMargins(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    static UINT MarginsMessage();

protected:
    void OnImageChanged() override { StateChanged(); }

private:
    void SetPicture(CBitmapResource& picture, Gdiplus::Bitmap* image);
    void Notify(UINT code);
    // Every change of look: the picture is rendered again.
    void StateChanged();

    CBitmapResource m_hoverImage;
    CBitmapResource m_pressedImage;
    CBitmapResource m_hoverOverlay;
    RECT m_margins = {};
    COLORREF m_hoverTextColor = 0;
    int m_hoverColorSet = 0;
    int m_mouseOver = 0;
    int m_buttonDown = 0;
    int m_latched = 0;
    HCURSOR m_handCursor = nullptr;
};

extern template class TGdiplusImageButtonCtrl<void>;

} // namespace Velmorak::Zuli
