// CFileManSplitter: the vertical splitter between the folder tree (left) and the view (right).
// The bar keeps its place as a proportion of the width when the window is resized.
#pragma once
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"

namespace Velmorak {
namespace FileManager {

// The bar's position for a requested one: never closer than the minimum (plus edge) to either side.
[[nodiscard]] int ClampSplitterPos(int requested, int width, int bar, int minimum, int edge);
// Where the bar starts in a splitter of width pixels.
[[nodiscard]] int InitialSplitterPos(int width, int bar);

class CFileManSplitter : public Zuli::CWnd {
public:
    static const int kNoPane = -1;
    static const int kProportionScale = 10000;

    CFileManSplitter() = default;
    ZULI_DECLARE_WND_CLASS(CS_DBLCLKS, COLOR_3DFACE + 1)

    // A child of parent over rect, with edge 0, no full-window dragging, 100-pixel panes and the
    // bar at its initial place.
    HWND CreateSplitter(HWND parent, const RECT& rect);
    // index 0 left, 1 right; null empties the pane. Re-runs the layout.
    void SetPane(int index, HWND pane);
    HWND GetPane(int index) const { return index == 0 || index == 1 ? m_panes[index] : nullptr; }
    // 0 or 1 shows that pane alone; kNoPane both.
    void SetSinglePaneMode(int pane);
    [[nodiscard]] int GetSinglePaneMode() const { return m_singlePane; }
    bool SetSplitterPos(int position, bool update = true);
    [[nodiscard]] int GetSplitterPos() const { return m_position; }
    [[nodiscard]] int GetBarWidth() const { return m_bar; }
    // The rectangle (client coordinates) a pane takes in the current mode.
    void GetPaneRect(int index, RECT& rect) const;
    void SetMinimumPane(int minimum) { m_minimum = minimum; }
    void SetFullDrag(bool fullDrag) { m_fullDrag = fullDrag; }
    void UpdateLayout();

    ZULI_BEGIN_MSG_MAP(Zuli::CWnd)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDoubleClick)
    ZULI_MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
    ZULI_MESSAGE_HANDLER(WM_SETTINGCHANGE, OnSettingChange)
    ZULI_MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
    ZULI_MESSAGE_HANDLER(WM_PARENTNOTIFY, OnParentNotify)
    ZULI_END_MSG_MAP()

    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetCursor(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDoubleClick(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCaptureChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSettingChange(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnParentNotify(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    // Notifications of the panes and private messages go on to the window.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplySystemDefaults();
    bool IsOverBar(int x) const;
    void DrawGhostBar();
    [[nodiscard]] int Width() const;
    void StoreProportion();

    HWND m_panes[2] = {};
    int m_singlePane = kNoPane;
    int m_defaultPane = 0;
    int m_position = -1;
    int m_proportion = -1;
    int m_bar = 4;
    int m_edge = 0;
    int m_minimum = 0;
    int m_dragOffset = 0;
    int m_ghost = -1;
    bool m_fullDrag = true;
    bool m_dragging = false;
};

} // namespace FileManager
} // namespace Velmorak
