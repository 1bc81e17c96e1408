// Velmorak::TWndEx: what every product dialog adds to the dialog class: its background painted
// off-screen, the UI service it carries, and size limits.
#pragma once
#include "core/resources/BitmapResource.h"
#include "ui/host/UIHost.h"
#include "ui/units/DialogUnits.h"
#include "ui/window/MessageMap.h"
#include "ui/drawing/OffscreenPaint.h"

namespace Velmorak {

template <class BASE>
class TWndEx : public BASE, public Zuli::COffscreenPaint, public CUIHost {
public:
    // Limits in layout units.
    static constexpr int DEFAULT_MAX_WIDTH = 1600;
    static constexpr int DEFAULT_MAX_HEIGHT = 1200;

    TWndEx(Zuli::CWnd* owner, int templateId) : BASE(owner, templateId)
    {
        m_buffering = true;
        m_keepCache = true;
    }

    // The size limits of a resizable dialog (WS_THICKFRAME), in layout units; 0: no minimum.
    void SetMinimumSize(int width, int height) { m_minSize = {width, height}; }
    void SetMaximumSize(int width, int height) { m_maxSize = {width, height}; }
    SIZE GetMinimumSize() const { return m_minSize; }
    SIZE GetMaximumSize() const { return m_maxSize; }
    // The context the initial set-up takes title, icons and font from: this service itself.
    CUIHost* GetSetUpContext() { return this; }
    // Where a background picture drawn at its own size starts, in layout units.
    void SetImageOffset(int x, int y) { m_imageOffset = {x, y}; }

    ZULI_BEGIN_MSG_MAP(BASE)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ZULI_END_MSG_MAP()

    LRESULT OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        // a kept picture of another size is stale: the dialog was resized since
        RECT client;
        GetClientRect(this->m_hWnd, &client);
        if (m_cache && !EqualRect(&client, &m_lastRect))
            DropCache();
        Paint(this->m_hWnd, reinterpret_cast<HDC>(wParam));
        return 1;
    }
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled)
    {
        if (!(GetWindowLongW(this->m_hWnd, GWL_STYLE) & WS_THICKFRAME)) {
            handled = FALSE;
            return 0;
        }
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT minimum = {0, 0, m_minSize.cx, m_minSize.cy};
        RECT maximum = {0, 0, m_maxSize.cx, m_maxSize.cy};
        ScaleRectByDialogBaseUnits(this->m_hWnd, minimum);
        ScaleRectByDialogBaseUnits(this->m_hWnd, maximum);
        info->ptMinTrackSize = {minimum.right, minimum.bottom};
        info->ptMaxSize = {maximum.right, maximum.bottom};
        info->ptMaxTrackSize = {maximum.right, maximum.bottom};
        return 0;
    }

protected:
    // The background picture and how it is drawn: 0 stretched over the client area, 1 and 2 at
    // its own size; with mode 1 the dialog takes the picture's size.
    CBitmapResource m_backgroundImage;
    int m_backgroundMode = 0;
    SIZE m_backgroundSize = {0, 0};
    POINT m_imageOffset = {0, 0};

private:
    SIZE m_minSize = {0, 0};
    SIZE m_maxSize = {DEFAULT_MAX_WIDTH, DEFAULT_MAX_HEIGHT};
};

} // namespace Velmorak
