// Velmorak::Zuli::CButtonEx: the owner-drawn button of the forms: push buttons with images,
// links and styled buttons.
#pragma once
#include "core/system/GdiObjects.h"
#include "ui/controls/Button.h"
#include "ui/controls/ToolTipCtrl.h"

namespace Velmorak::Zuli {

// A superclassed system button switched to owner drawing. It draws its background
// (transparent, a colour or the face), a frame by type and state, an icon or a bitmap with
// hover, pressed and disabled variants, its text in normal, hover and focus colours, and a focus
// rectangle. The click itself (BN_CLICKED) stays with the system button.
class CButtonEx : public CButton {
public:
    enum EType {
        TYPE_STANDARD = 0,  // full 3-D frame
        TYPE_FLAT = 1,      // frame only while the mouse is over it
        TYPE_HOTTRACK = 2,  // outer frame always, inner frame while the mouse is over it
        TYPE_LINK = 3,      // no frame; without the whole-area flag only text and picture react
    };
    // A colour given to InitOwnerDraw with this value leaves the current one.
    static constexpr COLORREF KEEP_COLOR = 0xFF000000;
    // The colour fields' "not set": the system colour applies.
    static constexpr COLORREF NO_COLOR = COLORREF(-1);

    explicit CButtonEx(HWND existing = nullptr) : CButton(existing) {}
    ~CButtonEx() override;
    ZULI_DECLARE_CTRL_CLASS()

    void InitOwnerDraw(int type, BOOL transparent, BOOL showFocus, HICON icon, HICON alternateIcon, HICON hoverIcon,
                       HICON pressedIcon, HBITMAP bitmap, HBITMAP hoverBitmap, HBITMAP pressedBitmap,
                       HBITMAP disabledBitmap, COLORREF textColor, COLORREF hoverColor, COLORREF focusColor,
                       HCURSOR cursor, UINT animationPeriod);
    // An underlined 8-point link in blue, transparent, without frame and focus rectangle.
    void InitAsHyperlink(HCURSOR cursor);
    // Nothing without an icon. The button destroys the icon and the hover icon; the pressed and
    // the alternate icon stay the caller's.
    void SetIcon(HICON icon, HICON hoverIcon, HICON pressedIcon, HICON alternateIcon, UINT animationPeriod);
    // Toggles the icon every half period (timer 100); 0 stops. The same period changes nothing.
    void SetAnimation(UINT period);
    // The button deletes the bitmap, the hover bitmap and the disabled bitmap, which it derives
    // from the bitmap (the given one is replaced); the pressed bitmap stays the caller's.
    void SetBitmap(HBITMAP bitmap, HBITMAP hoverBitmap, HBITMAP pressedBitmap, HBITMAP disabledBitmap);
    virtual void FreeImages();

    void SetWholeArea(bool wholeArea) { m_wholeArea = wholeArea ? 1 : 0; }
    void SetAutoTooltip(bool autoTooltip) { m_autoTooltip = autoTooltip ? 1 : 0; }
    void SetImageOnRight(bool right) { m_imageRight = right ? 1 : 0; }
    void SetBackgroundColor(COLORREF colour) { m_backgroundColor = colour; }
    void SetDefaultStyle(bool on) { m_defaultStyle = on ? 1 : 0; }
    void SetEmbossDisabled(bool on) { m_embossDisabled = on ? 1 : 0; }
    // Colours of the text (NO_COLOR: the system's); the caller repaints.
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetHoverColor(COLORREF colour) { m_hoverColor = colour; }

    [[nodiscard]] int GetType() const { return m_type; }
    bool IsTransparent() const { return m_transparent != 0; }
    bool IsOwnerDrawInitialised() const { return m_ownerDrawInit != 0; }
    bool IsMouseOver() const { return m_mouseOver != 0; }
    bool IsButtonDown() const { return m_buttonDown != 0; }
    [[nodiscard]] int GetAnimationPhase() const { return m_phase; }
    UINT GetAnimationPeriod() const { return m_animationPeriod; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetHoverColor() const { return m_hoverColor; }
    COLORREF GetFocusColor() const { return m_focusColor; }
    HFONT GetFont() const { return m_font; }
    HBITMAP GetDisabledBitmap() const { return m_disabledBitmap.Get(); }
    SIZE GetImageSize() const { return {m_imageWidth, m_imageHeight}; }
    HWND GetTooltipWindow() const { return m_tooltip.GetHandle(); }
    // The part of the button that reacts to the mouse, in client coordinates.
    RECT GetHotRect();

    void DrawItem(DRAWITEMSTRUCT* item) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    ZULI_BEGIN_MSG_MAP(CButton)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
    ZULI_MESSAGE_HANDLER(WM_ENABLE, OnEnable)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_CANCELMODE, OnKillFocus)
    ZULI_MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    ZULI_MESSAGE_HANDLER(WM_SETFONT, OnSetFont)
    ZULI_MESSAGE_HANDLER(WM_GETFONT, OnGetFont)
    ZULI_MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
    ZULI_END_MSG_MAP()

    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEnable(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetCursor(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFont(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetFont(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDblClk(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    virtual void DrawButtonBackground(HDC dc, const RECT& rect);
    virtual void DrawButtonContent(HDC dc, RECT& rect, UINT state);
    virtual void DrawButtonFocus(HDC dc, const RECT& rect);
    // Draws the frame and shrinks the rectangle by it.
    virtual void DrawButtonBorder(HDC dc, RECT& rect, UINT state);
    // The copy of the bitmap whose background-coloured pixels are white; false without bitmap.
    virtual bool BuildDisabledBitmap();
    // Selects the button's font (or DEFAULT_GUI_FONT); the previous font.
    virtual HGDIOBJ SelectButtonFont(HDC dc);

private:
    struct CContentLayout;
    CContentLayout LayOut(const RECT& rect, bool hasText) const;
    UINT TextFormat() const;
    void UpdateTextTooltip(const wchar_t* text);
    void ClearMouseState();
    void Repaint();
    void RedrawNow();
    bool InHotRect(LPARAM clientPoint);

    int m_type = TYPE_STANDARD;
    int m_imageRight = 0;
    int m_transparent = 0;
    int m_showFocus = 1;
    int m_embossDisabled = 1;
    int m_defaultStyle = 0;
    int m_buttonDown = 0;       // pressed
    int m_mouseOver = 0;        // hover
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    // the pictures: the owning ones the button frees, the borrowed ones stay the caller's
    CGdiIcon m_icon;
    CGdiIcon m_hoverIcon;
    CGdiIconRef m_pressedIcon;
    CGdiIconRef m_alternateIcon;
    CGdiBitmap m_bitmap;
    CGdiBitmap m_hoverBitmap;
    CGdiBitmapRef m_pressedBitmap;
    CGdiBitmap m_disabledBitmap;
    UINT m_animationPeriod = 0;
    int m_phase = 0;
    int m_textCutCheck = 0;     // the next paint brings the tooltip up to date
    int m_autoTooltip = 0;      // every size change asks for that check
    CToolTipCtrl m_tooltip;
    HCURSOR m_cursor = nullptr;
    int m_pressedOffsetX = 2;
    int m_pressedOffsetY = 2;
    COLORREF m_textColor = NO_COLOR;
    COLORREF m_hoverColor = NO_COLOR;
    COLORREF m_focusColor = NO_COLOR;
    COLORREF m_backgroundColor = NO_COLOR;
    COLORREF m_keyColor = 0xFF00FF;
    HFONT m_font = nullptr;
    CGdiFont m_ownedFont; // the link font this button made
    int m_ownerDrawInit = 0;
    int m_wholeArea = 0;
    int m_pressTracking = 0;
    int m_pointerInside = 0;
    RECT m_hotRect = {};
};

} // namespace Velmorak::Zuli
