// Zuli::CBitmapButton: a push button drawn from an image list, with images for its normal,
// pressed, hot and disabled looks, optional edges, hover tracking and click repeat.
#pragma once
#include "ui/window/Wnd.h"
#include <commctrl.h>

namespace Velmorak::Zuli {

class CBitmapButton : public CWnd {
public:
    enum : DWORD {
        STYLE_OWN_CLICK = 0x01,   // own click handling and the hover look
        STYLE_EDGE = 0x02,        // a full edge around the image
        STYLE_THIN_EDGE = 0x04,   // one line of the edge only
        STYLE_FIT_IMAGE = 0x08,   // the window takes the image's size
        STYLE_REPEAT = 0x20,      // clicks repeat while the button is held
    };
    enum : DWORD { STATE_HOT = 1, STATE_FOCUSED = 2, STATE_PRESSED = 4 };
    enum : int { IMAGE_NORMAL = 0, IMAGE_PRESSED = 1, IMAGE_HOT = 2, IMAGE_DISABLED = 3 };

    explicit CBitmapButton(DWORD style = STYLE_OWN_CLICK | STYLE_FIT_IMAGE) : m_style(style) {}
    ~CBitmapButton() override;

    // The list stays the caller's. Returns the one it replaces.
    HIMAGELIST SetImageList(HIMAGELIST images);
    HIMAGELIST GetImageList() const { return m_images; }
    // -1 for pressed, hot or disabled: the normal image.
    void SetImages(int normal, int pressed = -1, int hot = -1, int disabled = -1);
    [[nodiscard]] int GetImage(int which) const { return m_imageIndex[which]; }
    DWORD GetButtonStyle() const { return m_style; }
    DWORD GetState() const { return m_state; }
    // Takes over an existing button of this thread: owner-drawn from now on, sized to the image
    // with STYLE_FIT_IMAGE. False when the window cannot be taken over.
    bool TakeOver(HWND button);
    void SizeToImage();
    // The image index the button shows in its present state.
    [[nodiscard]] int GetShownImage() const;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    void SetState(DWORD bit, bool on);
    void Click();
    bool PointInside(LPARAM lParam) const;

    HIMAGELIST m_images = nullptr;
    DWORD m_style;
    DWORD m_state = 0;
    int m_imageIndex[4] = {-1, -1, -1, -1};
    bool m_tracking = false;
};

} // namespace Velmorak::Zuli
