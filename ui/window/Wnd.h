// Zuli::CWnd: the base of every window object. It binds one object to one window, sees every
// message of that window first and gives it the library's built-in behaviours.
#pragma once
#include "core/text/Str.h"
#include "core/system/GdiObjects.h"
#include "ui/window/AppModule.h"
#include "ui/window/WndClassInfo.h"
#include "ui/window/WndEvents.h"
#include <commctrl.h>

namespace Velmorak::Zuli {

// Behaviour flags of a window object.
enum : UINT {
    WND_TRANSPARENT = 1,     // draws the parent's background under itself
    WND_DOUBLEBUFFERED = 2,  // paints through an off-screen bitmap
    WND_OWNCTLCOLOR = 4,     // answers its own static-colour message
};

// Window properties by which any code finds the object behind a handle.
extern const wchar_t* const PROP_CWND;         // "Zuli.CWnd": the CWnd object
extern const wchar_t* const PROP_WNDCLASS;     // "Zuli.WndClass": the wrapped system class name
extern const wchar_t* const PROP_TOOLTIPCTRL;  // "Zuli.CWnd.ToolTipCtrl": the serving tooltip

// The window procedure of every class the module registers and of every subclassed window.
LRESULT CALLBACK ZuliWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Every window object is also the sender of its window events (IWndEventHandler).
class CWnd : public CWndEventSender {
public:
    explicit CWnd(HWND existing = nullptr);
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Registers (once per C++ class) the window class and creates the window; the object is
    // bound from the window's very first message on. Null on failure.
    HWND Create(HWND parent, const RECT* rect, const wchar_t* text, DWORD style = 0, DWORD exStyle = 0,
                HMENU idOrMenu = nullptr, void* createParam = nullptr);
    // Create, then tags the window with "Zuli.WndClass" and "Zuli.CWnd" (Tag).
    HWND CreateAndTag(HWND parent, const RECT* rect, const wchar_t* text, DWORD style = 0, DWORD exStyle = 0,
                      HMENU idOrMenu = nullptr, void* createParam = nullptr);
    bool CreateInDialog(const wchar_t* text, DWORD style, const RECT& rect, CWnd& parent, UINT id);
    // Routes the messages of an existing window of this thread through this object; the
    // window's own procedure handles what the object leaves. False when it cannot be done.
    bool SubclassWindow(HWND hwnd);
    // Puts the window's previous procedure back and forgets the window.
    HWND UnsubclassWindow();

    HWND GetHandle() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    bool IsAttached() const { return m_attached != 0; }
    UINT GetBehaviourFlags() const { return m_flags; }
    void SetBehaviourFlags(UINT flags) { m_flags = flags; }
    // Makes the object the one FromHandle finds on its window, and puts it into the window's
    // "Zuli.CWnd" for code that reads the property; until the object lets go of the window.
    void Tag();
    // The object tagged on a window of this process; null when the window has none.
    static CWnd* FromHandle(HWND hwnd);

    // Passes the message being processed to the super window procedure; 0 outside processing.
    LRESULT DefWindowProc();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void SetFont(HFONT font, BOOL redraw);
    // The style becomes (old & ~remove) | add; false when that changes nothing. With flags, a
    // SetWindowPos(flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) follows.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    // Centres the window over center (default: the parent of a child window, else the owner),
    // kept inside the work area; a hidden or minimised center counts as none, and then the
    // window is centred in the work area.
    BOOL CenterWindow(HWND center = nullptr);
    // The whole window text; the temporary buffer is wiped.
    TStrW GetWindowText() const;

    // The message-map entry: built-in behaviours, OnMessage, then the class's own map.
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD mapId);
    // The class's own message map (ZULI_BEGIN_MSG_MAP); this one is the base map every map ends in.
    virtual BOOL ProcessClassMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD mapId);

    // The system class this object wraps (the control wrappers), or null for a class of its own.
    virtual const wchar_t* GetWndClassName() { return nullptr; }
    virtual DWORD GetWndStyle(DWORD style);
    virtual DWORD GetWndExStyle(DWORD exStyle) { return exStyle; }
    // Called after the handle was cleared at the end of WM_NCDESTROY; may delete the object.
    virtual void OnFinalMessage(HWND) {}
    virtual CWndClassInfo& GetWndClassInfo();
    virtual const wchar_t* GetWndCaption() { return nullptr; }
    virtual bool HandlesOwnCtlColor() { return (m_flags & WND_OWNCTLCOLOR) != 0; }
    virtual bool UseParentBackgroundBrush() { return false; }
    virtual void OnCtlColor(HDC dc, CWnd& wnd, int type) {}
    virtual BOOL WinHelp(ULONG_PTR data, UINT command);
    virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
    virtual bool ReflectsNotification(int code) { return code == int(NM_CUSTOMDRAW); }
    // Custom-draw stages of a notification this window sent (control id, the record): CDRF_*.
    virtual LRESULT OnPrePaint(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnPostPaint(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnPreErase(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnPostErase(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnItemPrePaint(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnItemPostPaint(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnItemPreErase(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnItemPostErase(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual LRESULT OnSubItemPrePaint(int id, NMCUSTOMDRAW* cd) { return CDRF_DODEFAULT; }
    virtual void DrawItem(DRAWITEMSTRUCT* item) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT* item) {}
    // The object's own handler, ahead of the message map; the default leaves every message.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The application's themed state, read once and again on WM_THEMECHANGED.
    static bool IsAppThemed();

protected:
    // Lets OnMessage say whether it handled the message (it arrives set).
    void SetHandled(bool handled) { m_handled = handled ? 1 : 0; }
    bool IsHandled() const { return m_handled != 0; }
    // Draws the parent's background into a DC at this window's place.
    void DrawParentBackground(HDC dc);

    HWND m_hWnd;

private:
    struct CCurrentMessage {
        HWND m_hwnd;
        UINT m_message;
        WPARAM m_wParam;
        LPARAM m_lParam;
    };
    friend LRESULT CALLBACK ZuliWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND hwnd);
    void Unbind();
    bool BuiltInMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnCtlColorStatic(HDC dc, HWND control, LRESULT& result);
    HBRUSH MakeParentBackgroundBrush(HDC dc);
    void PaintDoubleBuffered();
    LRESULT OnNotify(NMHDR* header, BOOL& handled);
    LRESULT CustomDraw(NMCUSTOMDRAW* cd, BOOL& handled);
    void OnMiddleButton(int x, int y);

    CCreateWndData m_createData;
    const CCurrentMessage* m_currentMessage;
    UINT m_state;             // bit 0: destroyed, the final message is still due
    WNDPROC m_superProc;
    bool m_subclassed;        // our procedure replaced the window's own (not its class's)
    bool m_tagged;            // FromHandle finds this object on its window
    int m_attached;
    UINT m_flags;
    CGdiBrush m_backgroundBrush;
    int m_handled;
};

} // namespace Velmorak::Zuli
