// Velmorak::CWizard: the modal dialog that shows a chain of task pages one at a time, with Back,
// Next, Finalize and Cancel, a help link, a title and a detail line, and a background picture
// chosen by each page's style. CUI::RunWizard runs it; it knows nothing of the pages' content.
#pragma once
#include "core/system/GdiObjects.h"
#include "product/task/TaskUIImpl.h"
#include "product/ui/UI.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/Static.h"

namespace Velmorak {

// Command ids of the wizard's buttons; Finalize and Cancel are the dialog's OK and Cancel.
enum : int {
    WIZARD_FINALIZE = IDOK,
    WIZARD_CANCEL = IDCANCEL,
    WIZARD_HELP = 9,
    WIZARD_BACK = 0x3023,
    WIZARD_NEXT = 0x3024,
};

// The control ids by which a page reaches the wizard's buttons through its form.
enum : int {
    WIZARD_FORWARD_BUTTON = -10,  // Next while it is visible, else Finalize
    WIZARD_BACK_BUTTON = -11,
    WIZARD_CANCEL_BUTTON = -12,
};

// What CUI::RunWizard makes of the dialog's result: Finalize 0, Cancel RESULT_USER_CANCELED,
// anything else 1.
[[nodiscard]] int WizardResultFromDialog(INT_PTR dialogResult);

class CWizard : public CTaskUIImpl<Zuli::TForm<ITaskUI, CDialogEx>> {
    using Base = CTaskUIImpl<Zuli::TForm<ITaskUI, CDialogEx>>;

public:
    // The client area in layout units.
    static constexpr int CLIENT_WIDTH = 497;
    static constexpr int CLIENT_HEIGHT = 360;

    CWizard();
    ~CWizard() override;

    // "Velmorak.CWizard.UpdateWizardPanel" (show the top page) and "Velmorak.CWizard.
    // DoWizardPanel" (run the shown page), of the program's registered messages.
    static UINT UpdatePanelMessage();
    static UINT DoPanelMessage();

    // The set-up before DoModal: the name the dialog is published under (empty: none), the
    // caller's context for the dialog and its own UI service, and the page it starts with.
    void SetDialogName(const wchar_t* name) { m_name = name ? name : L""; }
    void TakeContext(const CUI* caller);
    void SetTopPage(ITask* page) { BindTask(page); }
    CUI& GetWizardUI() { return m_ui; }
    // TASK_STYLE_COVER, _INTERIOR or _THANKYOU while the shown page has that style.
    [[nodiscard]] int GetLastStyle() const { return m_lastStyle; }
    bool IsPageShown() const { return m_shown != 0; }

    // The dialog.
    BOOL OnInitDialog() override;
    void GetName(TStrW& name) override { name = m_name; }
    void OnDialogReady() override { BringToFront(); }
    // The product and the features show their help through a CUI: the wizard's own.
    CUIHost* GetHelpService() override { return &m_ui; }
    void DrawOverlay(Gdiplus::Graphics& graphics) override;
    // Raises the pop-up in front of the wizard, or the wizard itself, to the foreground.
    void BringToFront();

    // The host operations.
    void EnableBack(BOOL enable) override;
    void EnableNext(BOOL enable) override;
    void EnableCancel(BOOL enable) override;
    void GoNext() override;
    void GoBack() override;
    void SetTaskTitle(const wchar_t* text) override;
    void SetTaskDetailTitle(const wchar_t* text) override;
    void UpdateButtons() override;
    void SetWizardBitmap(int kind, Gdiplus::Bitmap* bitmap) override;

    // The form: the pages build in the page area, and reach the buttons by the ids above.
    RECT GetClientRect() override;
    void SetLayoutRect(int left, int top, int right, int bottom) override;
    RECT GetLayoutArea() override { return m_pageArea; }
    [[nodiscard]] int ControlIdFromWindow(HWND window) override;
    HWND GetControlWindow(int id) override;
    BOOL IsControlEnabled(int id) override;
    void EnableControl(int id, BOOL enable) override;
    TStrW GetControlText(int id) override;
    void SetControlText(int id, const wchar_t* text) override;
    void ShowControl(int id, BOOL show) override;
    HWND SetFocusControl(int id) override;
    // The wide page area: the page area with 10 units of margin instead of 44 on interior pages.
    RECT GetWidePageArea() const { return m_widePageArea; }

    ZULI_BEGIN_MSG_MAP(Base)
    ZULI_COMMAND_ID_HANDLER(WIZARD_FINALIZE, OnForwardButton)
    ZULI_COMMAND_ID_HANDLER(WIZARD_NEXT, OnForwardButton)
    ZULI_COMMAND_ID_HANDLER(WIZARD_BACK, OnBackButton)
    ZULI_COMMAND_ID_HANDLER(WIZARD_CANCEL, OnCancelButton)
    ZULI_COMMAND_ID_HANDLER(WIZARD_HELP, OnHelpButton)
    ZULI_MESSAGE_HANDLER(UpdatePanelMessage(), OnUpdatePanel)
    ZULI_MESSAGE_HANDLER(DoPanelMessage(), OnDoPanel)
    ZULI_END_MSG_MAP()

    LRESULT OnForwardButton(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnBackButton(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCancelButton(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnHelpButton(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnUpdatePanel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDoPanel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    enum EMove { MOVE_DONE, MOVE_REFUSED, MOVE_FINISHED, MOVE_NOWHERE };
    enum : int { DIRECTION_FORWARD = 0, DIRECTION_BACKWARD = 1 };

    void CreateFonts();
    void CreateNavigation();
    // The width of the navigation buttons in layout units: that of the widest text, 75 at least.
    [[nodiscard]] int NavigationButtonWidth();
    // The buttons' places in layout units for the width: Back, Next (and Finalize), Cancel.
    void NavigationUnits(int width, RECT& back, RECT& next, RECT& cancel);
    // Widens the buttons when the text needs more than their width.
    void FitNavigationTo(const wchar_t* text);
    HWND ButtonOf(int id);
    HWND ForwardButton();
    // The page cycle, and the moves it and the buttons make.
    void ShowTopPage();
    EMove MoveForward();
    EMove MoveBackward();
    void RequestPageCycle();
    void ApplyStyle(int style);
    void FitLabel(HWND label, const RECT& units, bool singleLine);
    RECT ClientUnits();

    ITask* Top() { return GetCurrentTask(); }
    static bool IsClick(WORD code, BOOL& handled);
    bool CanMove();

    CUI m_ui;
    TStrW m_name;
    Zuli::CButton m_next;
    Zuli::CButton m_back;
    Zuli::CButton m_finalize;
    Zuli::CButton m_cancel;
    int m_buttonWidth = 75;   // layout units
    Zuli::CButtonEx m_help;
    Zuli::CStatic m_separator;
    Zuli::CStatic m_title;
    Zuli::CStatic m_detail;
    CGdiFont m_largeTitleFont;
    CGdiFont m_smallTitleFont;
    CGdiFont m_dialogFont;
    HCURSOR m_linkCursor = nullptr;
    CBitmapResource m_bitmaps[3];
    RECT m_pageArea = {};
    RECT m_widePageArea = {};
    RECT m_titleUnits = {};
    RECT m_detailUnits = {};
    int m_interior = 0;
    int m_lastStyle = TASK_STYLE_NONE;
    int m_direction = DIRECTION_FORWARD;
    int m_shown = 0;
    // A page cycle is posted and has not run yet: moves wait for it, so that no page is left
    // before it was built.
    int m_cyclePending = 0;
    // Counts the page cycles; a "run the page" message of an earlier cycle is stale.
    WPARAM m_cycle = 0;
};

} // namespace Velmorak
