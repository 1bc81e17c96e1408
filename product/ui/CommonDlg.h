// Velmorak::CCommonDlg: the frame of every message box, question and small dialog. It shows one
// task page at a time above a row of buttons, with an icon and a background picture, all chosen
// by three small numbers: the button kind, the icon kind and the layout kind. With a don't-show
// key it offers a check box by which the user asks not to see it again.
#pragma once
#include "product/task/TaskUIImpl.h"
#include "product/ui/TaskCommonMessage.h"
#include "product/ui/UI.h"
#include "ui/controls/Button.h"
#include "ui/form/DialogExForm.h"

namespace Velmorak {

// Button kinds: the buttons and the background picture.
enum : int {
    COMMONDLG_BUTTONS_OK = 0,
    COMMONDLG_BUTTONS_YESNO = 1,
    COMMONDLG_BUTTONS_OKCANCEL = 2,
    COMMONDLG_BUTTONS_NEWPASSWORD = 3,   // OK, Cancel
    COMMONDLG_BUTTONS_YESNOCANCEL = 4,
    COMMONDLG_BUTTONS_WAIT = 5,          // Cancel only; the dialog stays open
    COMMONDLG_BUTTONS_GETPASSWORD = 6,   // OK, Cancel
    COMMONDLG_BUTTONS_INFO = 7,          // OK
    COMMONDLG_BUTTONS_PROGRESS = 8,      // Cancel, disabled; the dialog stays open
    COMMONDLG_BUTTONS_CONTEXT = 9,       // OK on the context's second picture
    COMMONDLG_BUTTONS_POPUP = 10,        // none
};

// Icon kinds.
enum : int {
    COMMONDLG_ICON_NONE = 0,
    COMMONDLG_ICON_QUESTION = 1,
    COMMONDLG_ICON_WARNING = 2,
    COMMONDLG_ICON_ERROR = 3,
    COMMONDLG_ICON_INPUT = 4,
    COMMONDLG_ICON_INFORMATION = 5,
    COMMONDLG_ICON_PICTURE = 6,       // the context's first picture
    COMMONDLG_ICON_CAPTION = 7,       // the context's large icon
};

// Layout kinds: where the icon stands and where the page's content begins. Any other kind
// stretches the icon picture over the whole client area.
enum : int {
    COMMONDLG_LAYOUT_ICON_LEFT = 0,
    COMMONDLG_LAYOUT_ICON_RIGHT = 1,
    COMMONDLG_LAYOUT_ICON_LOW = 3,
};

// The control id of the don't-show check box.
constexpr int COMMONDLG_DONTSHOW_ID = 0x8700;

class CCommonDlg : public CTaskUIImpl<Zuli::TForm<ITaskUI, CDialogEx>> {
    using Base = CTaskUIImpl<Zuli::TForm<ITaskUI, CDialogEx>>;

public:
    explicit CCommonDlg(Zuli::CWnd* owner = nullptr);
    ~CCommonDlg() override;

    // Takes over the caller's context (owner, caption, icons, fonts, pictures, product and
    // feature) into the dialog and its own UI service.
    void AssignContext(CUI* caller);
    void SetKinds(int buttons, int icon, int layout);
    // The key under which the user's answer is stored, and the check box's first state.
    void SetDontShow(const wchar_t* key, int value);
    // The result when the dialog is not shown, and the answer whose button has the focus.
    void SetDefaultResult(int result) { m_defaultResult = result; }
    // Layout 1 only: the content runs to 10 units from the right edge instead of 85.
    void SetFullWidth(bool full) { m_fullWidth = full ? 1 : 0; }
    [[nodiscard]] int GetDontShowValue() const { return m_dontShowValue; }
    [[nodiscard]] int GetPageStyle() const { return m_pageStyle; }
    CUI& GetUI() { return m_ui; }

    // Shows the page modally unless its key says not to: 0 for OK or Yes, 7 for No of a
    // Yes/No/Cancel question, 40 for Cancel or No of a Yes/No question, 1 for any other end;
    // the default result without a window when the user asked not to see it again.
    [[nodiscard]] int RunPage(ITask* page);
    // Shows the page in a modeless window, created but not yet visible, owned by the context's
    // owner window; the window, or null when it cannot be created.
    HWND CreatePage(ITask* page);

    // The window.
    DWORD GetDialogStyle() override;
    BOOL OnInitDialog() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page's content area, from the layout kind.
    RECT GetLayoutArea() override;
    void DrawOverlay(Gdiplus::Graphics& graphics) override;
    // The feature's help for the page's topic, else the product's index, through the dialog's
    // own UI service.
    void Help() override;

    // Host operations of the common dialog.
    void EnableNext(BOOL enable) override;
    void EnableCancel(BOOL enable) override;
    void GoNext() override;
    // The caption is the context text alone, or with " - " and the title.
    void SetTitle(const wchar_t* text) override;
    TStrW GetTitle() override;

    // Form operations that reach the three buttons under their ids -10, -12 and -13.
    HWND GetControlWindow(int id) override;
    BOOL IsControlEnabled(int id) override;
    void EnableControl(int id, BOOL enable) override;
    TStrW GetControlText(int id) override;
    void SetControlText(int id, const wchar_t* text) override;
    void ShowControl(int id, BOOL show) override;
    BOOL HasControl(int id) override;
    HWND SetFocusControl(int id) override;

private:
    Zuli::CButton* FrameButton(int id);
    void LoadIconPicture();
    void SetBackground(bool stretched = false);
    void CreateButtons();
    void CreateDontShowBox();
    void PlaceDontShowBox();
    void LayoutPage();
    void FitPageHeight();
    void ShowDefaultButton();
    void OnAccept(int command);
    void OnRefuse();
    void OnDontShowClicked();

    CUI m_ui;
    Zuli::CButton m_accept;
    Zuli::CButton m_refuse;
    Zuli::CButton m_middle;
    Zuli::CTransparentButton m_dontShow;
    int m_pageStyle = TASK_STYLE_NONE;
    int m_buttonKind = 0;
    int m_iconKind = 0;
    int m_layoutKind = 0;
    CBitmapResource m_icon;
    TStrW m_title;
    TStrW m_dontShowKey;
    int m_dontShowValue = 0;
    int m_defaultResult = 0;
    int m_fullWidth = 0;
};

} // namespace Velmorak
