// Velmorak::CIUICtrl: a panel with a blue gradient and a faint picture in its corner.
#pragma once
#include "core/resources/BitmapResource.h"
#include "ui/window/MessageMap.h"
#include "ui/drawing/OwnedPainter.h"
#include "ui/window/Wnd.h"

namespace Velmorak {

template <class TBase>
class CIUICtrlT : public TBase {
public:
    explicit CIUICtrlT(HWND existing = nullptr) : TBase(existing) {}
};

// The gradient runs from the top left to the bottom right; the picture is drawn at 30 %
// opacity at its own size in the top left corner. The background is rendered once, at the
// size the panel has then.
class CIUICtrl : public CIUICtrlT<Zuli::CWnd> {
public:
    CIUICtrl() : m_painter(*this) {}
    ZULI_DECLARE_WND_CLASS(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    void SetPicture(Gdiplus::Bitmap* image) { m_picture.SetImage(image); }
    const CBitmapResource& GetPicture() const { return m_picture; }

    void DrawContent(HDC) {}
    void DrawBackground(HDC dc);

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_END_MSG_MAP()

    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

private:
    Zuli::TOwnedPainter<CIUICtrl> m_painter;
    CBitmapResource m_picture;
};

} // namespace Velmorak
