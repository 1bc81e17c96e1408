// Velmorak::CDialogEx: the base of every product dialog.
#pragma once
#include "core/ipc/IPCStationEvents.h"
#include "core/system/MemoryMapping.h"
#include "ui/dialog/Dialog.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/dialog/NamedTimers.h"
#include "ui/dialog/WndEx.h"

namespace Velmorak {

namespace Zuli {
// The word by which a dialog says it is a window of the UI itself: such a dialog always reports
// itself as the active dialog to a peer that asks.
struct CUIObject {
    int m_uiObjectWord = 0;
};
} // namespace Zuli

// Brings the window, or the pop-up it shows, to the front and gives it the focus.
void BringWindowToFront(HWND window);

// A dialog that carries the UI service of whoever opened it (title, icons, font, product and
// feature), puts an About item into its system menu, hears the stations of its product and
// feature and answers their window queries, publishes its window under its name, has named
// timers, can start hidden and come back where it was, translates accelerators and paints its
// background off-screen with an optional picture.
class CDialogEx : public TWndEx<Zuli::MFC::CDialog>, public CIPCStationEventHandler, public Zuli::CUIObject {
public:
    // Start-up timers: 400 once right after the dialog is shown, 401 the idle step.
    static constexpr UINT_PTR TIMER_POST_INIT = 400;
    static constexpr UINT_PTR TIMER_IDLE = 401;
    // The system-menu command of the About item.
    static constexpr UINT ABOUT_COMMAND = 16;

    explicit CDialogEx(Zuli::CWnd* owner = nullptr, int templateId = 0);
    ~CDialogEx() override;

    // When the dialog is already open, or is one of a kind and another dialog of its name is
    // open (in any process), that dialog comes to the front with its caption flashed and the
    // result is 2; nothing is shown. A dialog started hidden skips the one-of-a-kind test.
    INT_PTR DoModal(HWND parent = nullptr) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Operations that derived dialogs replace.
    virtual void DrawOverlay(Gdiplus::Graphics& graphics) {}
    virtual void ScaleBitmapStatics();
    virtual void OnDialogReady() {}
    virtual void OnLayoutRepaint() {}
    virtual bool NeedsSecondLayoutPass() { return false; }
    virtual void Help();
    // The service Help asks the feature or product to show the help through: the dialog itself
    // unless a derived dialog carries one the help can use.
    virtual CUIHost* GetHelpService() { return this; }
    virtual void ShowAbout();
    virtual void GetHelpTopic(TStrW& topic) { topic = L"INDEX"; }
    // A dialog with a name registers "CDialogEx_WindowMessage_" + name and publishes its
    // window in the four-byte mapping of that name.
    virtual void GetName(TStrW& name) { name.Empty(); }
    // A dialog of which one may be open at a time: its name finds the open one.
    virtual bool IsSingleInstance() { return false; }
    virtual LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam) { return 1; }
    virtual LRESULT OnEndSession(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual void OnSuspend() {}
    // Called when the dialog is minimised: it hides itself when HidesWhenMinimized says so (the
    // base says no).
    virtual void OnMinimize();
    virtual bool HidesWhenMinimized() { return false; }
    virtual void OnMaximize() {}
    virtual void OnNamedTimer(const wchar_t* name, int count) {}
    virtual bool HasAboutItem() { return true; }
    virtual bool AnswersWindowQuery() { return true; }
    virtual bool IsFeatureMainWindow() { return false; }
    // The dialog's periodic idle work (every 100 ms and on mouse movement while open).
    virtual void OnIdle() {}

    void RefreshLayout();
    // Every named timer of the name; the number of named timers there were before.
    [[nodiscard]] int KillNamedTimer(const wchar_t* name);
    UINT_PTR SetNamedTimer(const wchar_t* name, UINT elapse, int limit);
    void ApplyIcons();
    // Takes icons, title and font from the context (see the .cpp for the title rule).
    void SetUpFromContext(CUIHost& context, bool applyIcons, bool takeTitle);

    bool IsOpen() const { return m_open != 0; }
    UINT GetRegisteredMessage() const { return m_registeredMessage; }
    const TStrW& GetAboutText() const { return m_aboutText; }
    void SetAboutText(const wchar_t* text) { m_aboutText = text; }
    void SetStartHidden(bool hidden) { m_startHidden = hidden ? 1 : 0; }
    void SetRestorePosition(bool restore) { m_restorePosition = restore ? 1 : 0; }
    POINT GetRememberedPosition() const { return m_position; }
    void SetAcceleratorTable(HACCEL table) { m_accelerators = table; }
    void SetUIObjectWord(int word) { m_uiObjectWord = word; }
    // Caption mode: the dialog draws its own caption; the rectangles are in client coordinates.
    void SetCaptionMode(bool on, const RECT& caption, const RECT& icon);
    // The background picture (copied); mode 1 makes the client area the picture's size taken
    // as layout units. With render, the background is drawn into the cache at once.
    void SetBackgroundImage(Gdiplus::Bitmap* image, int mode, int unused, BOOL render);
    const CNamedTimers& GetNamedTimers() const { return m_namedTimers; }

    // The station's window queries.
    [[nodiscard]] int OnQueryActiveDialog(IIPCStation* station, HWND peer, CIPCActiveDialogQuery* query) override;
    [[nodiscard]] int OnQueryDialogWindow(IIPCStation* station, HWND peer, uint32_t* window) override;

    // The dialog base's own handler, ahead of the message maps.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    ZULI_BEGIN_MSG_MAP(TWndEx)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_MESSAGE_HANDLER(WM_HELP, OnHelp)
    ZULI_MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
    ZULI_MESSAGE_HANDLER(WM_SYSCOMMAND, OnSysCommand)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    ZULI_COMMAND_ID_HANDLER(IDHELP, OnHelpCommand)
    ZULI_END_MSG_MAP()

    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHelp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // A Help button (id IDHELP) asks for the same help as F1.
    LRESULT OnHelpCommand(WORD code, WORD id, HWND control, BOOL& handled);

protected:
    // The background: the button face, the picture, then the overlay, in layout units.
    void DrawBackground(HDC dc) override;

private:
    void DrawBackgroundImage(Gdiplus::Graphics& graphics, const RECT& area);
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    void RememberPosition();
    bool OnFirstPaint();
    void HideAtStart();
    void AttachToStations();
    void DetachFromStations();
    void Publish();
    bool BringOpenInstanceToFront();
    void AddSystemMenuItems();
    void LayoutPass();
    void IdleStep();

    CMemoryMapping m_mapping;
    UINT_PTR m_postInitTimer = 0;
    UINT_PTR m_idleTimer = 0;
    int m_restorePosition = 0;
    POINT m_position = {0, 0};
    int m_startHidden = 0;
    int m_firstPaintPending = 1;
    TStrW m_aboutText;
    CNamedTimers m_namedTimers;
    HACCEL m_accelerators = nullptr;
    UINT m_registeredMessage = 0;
    int m_open = 0;
    int m_captionMode = 0;
    RECT m_captionRect = {};
    RECT m_iconRect = {};
};

} // namespace Velmorak
