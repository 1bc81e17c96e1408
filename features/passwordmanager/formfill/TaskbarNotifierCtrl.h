// CTaskbarNotifierCtrl: the small popup that slides out of the taskbar's edge, stays a while and
// slides back, as the form fill's notices show. A click reaches its click handler.
#pragma once
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Gdiplus {
class Bitmap;
}

namespace Velmorak {

class CTaskbarNotifierCtrl {
public:
    enum : int { STATE_HIDDEN = 0, STATE_APPEARING = 1, STATE_SHOWN = 2, STATE_DISAPPEARING = 3 };
    // Where it slides from: 1 downwards from a top taskbar, 2 rightwards from a left one, 3
    // leftwards from a right one, 4 upwards from a bottom one.
    enum : int { FROM_TOP = 1, FROM_LEFT = 2, FROM_RIGHT = 3, FROM_BOTTOM = 4 };
    enum : int { FONT_BOLD = 1, FONT_ITALIC = 2, FONT_UNDERLINE = 4 };
    using ClickHandler = void (*)(void* context);
    // Called after each move of a timer, for those who watch the slide (the tests).
    using StepObserver = void (*)(void* context, int timer, POINT position);

    CTaskbarNotifierCtrl();
    ~CTaskbarNotifierCtrl();
    CTaskbarNotifierCtrl(const CTaskbarNotifierCtrl&) = delete;
    CTaskbarNotifierCtrl& operator=(const CTaskbarNotifierCtrl&) = delete;

    // A WS_POPUP tool window without parent; owner (may be null) is posted the registered
    // message "Velmorak.Zuli.Controls.NotifierCtrl.Clicked" on a click.
    bool Create(HWND owner);
    void Destroy();
    // The picture behind the text; its size is the window's. The control keeps a copy.
    void SetSkin(Gdiplus::Bitmap* bitmap);
    // Takes the font (and deletes it) and makes the normal and the hover font of its face.
    void SetTextFont(HFONT font, int normalStyle, int hoverStyle);
    void SetTextColors(COLORREF normal, COLORREF hover);
    void SetTextRect(const RECT& rect) { m_textRect = rect; }
    void SetClickHandler(ClickHandler handler, void* context);
    void SetStepObserver(StepObserver observer, void* context);

    // Shows the text: slides out when hidden, shows it at once otherwise; times in ms.
    void Show(const wchar_t* text, int appear, int show, int disappear);
    // Hidden at once, timers stopped.
    void Hide();

    HWND GetWindow() const { return m_window; }
    [[nodiscard]] int GetState() const { return m_state; }
    [[nodiscard]] int GetDirection() const { return m_direction; }
    POINT GetPosition() const { return m_position; }
    SIZE GetSize() const { return m_size; }
    const TStrW& GetText() const { return m_text; }
    // The step interval of a slide: the time over the steps the size takes, at least 1 ms.
    [[nodiscard]] static int StepInterval(int time, int size, int step);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void Place();
    void Redraw();
    void StartTimer(UINT_PTR id, int elapse);
    void FreeFonts();

    HWND m_window = nullptr;
    HWND m_owner = nullptr;
    CGdiFont m_normalFont;
    CGdiFont m_hoverFont;
    COLORREF m_normalColor = RGB(133, 146, 181);
    COLORREF m_hoverColor = RGB(10, 36, 106);
    int m_hovered = 0;
    Gdiplus::Bitmap* m_skin = nullptr;
    SIZE m_size = {0, 0};
    RECT m_textRect = {0, 0, 0, 0};
    TStrW m_text;
    HCURSOR m_hand = nullptr;
    int m_state = STATE_HIDDEN;
    int m_appear = 0, m_show = 0, m_disappear = 0;
    int m_appearStep = 1, m_disappearStep = 1;
    POINT m_start = {0, 0};
    POINT m_position = {0, 0};
    int m_direction = FROM_BOTTOM;
    int m_step = 2;
    RECT m_work = {0, 0, 0, 0};
    ClickHandler m_clickHandler = nullptr;
    void* m_clickContext = nullptr;
    StepObserver m_observer = nullptr;
    void* m_observerContext = nullptr;
};

} // namespace Velmorak
