// CConfigDlg: the configuration dialog. A category tree on the left with one entry per panel, the
// selected panel's window on the right, OK, Cancel and Help below. The dialog owns the panel
// windows, never the panels.
#pragma once
#include "product/config/ConfigPanel.h"
#include "ui/form/DialogExForm.h"
#include "core/system/GdiObjects.h"

namespace Velmorak {

class CConfigDlg : public TDialogExForm<CConfigDlg, IConfigUI> {
    using Base = TDialogExForm<CConfigDlg, IConfigUI>;

public:
    static constexpr int TREE_ID = 4097;
    static constexpr int HELP_ID = 9;
    // The client area in layout units: wide enough for the tree's names (the longest German
    // ones, "E-Mail-Verschlüsselung") and a page of two columns beside it. The height grows when
    // the tree needs more rows (as far as the screen allows), so that every category shows
    // without a scroll bar narrowing the names; tree and dialog grow wider where a name in the
    // dialog's font, beside that bar when the tree still needs it, is wider than the tree.
    static constexpr int CLIENT_WIDTH = 695;
    static constexpr int TREE_RIGHT = 230;
    static constexpr int CLIENT_HEIGHT = 350;
    static constexpr int TREE_ITEM_HEIGHT = 36;

    // The window a panel lives on: a form on a plain child window whose events go to the panel.
    class CPanelWindowBase : public Zuli::CWnd {
    public:
        ZULI_DECLARE_WND_CLASS(CS_DBLCLKS, COLOR_BTNFACE + 1)
        DWORD GetWndExStyle(DWORD exStyle) override { return exStyle | WS_EX_CONTROLPARENT; }
    };
    class CPanel : public Zuli::TFormBase<IConfigUI, CPanelWindowBase> {
    public:
        CUI* GetUI() override { return &m_ui; }
        [[nodiscard]] int EndOK() override { return m_owner ? m_owner->EndOK() : 0; }
        [[nodiscard]] int EndCancel() override { return m_owner ? m_owner->EndCancel() : 0; }
        void SetTitle(const wchar_t*) override {}
        TStrW GetTitle() override { return TStrW(); }
        void OnControlEvent(int id, WORD code) override
        {
            if (m_panel)
                m_panel->OnControlEvent(id, code);
        }
        void OnControlEventEx(int id, int code, NMHDR* record) override
        {
            if (m_panel)
                m_panel->OnControlEventEx(id, code, record);
        }
        // A page taller than the panel area keeps its vertical scroll bar; others lose it.
        void FitContent();
        LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

        IConfigPanel* m_panel = nullptr;
        CConfigDlg* m_owner = nullptr;
        HTREEITEM m_item = nullptr;
        int m_iconIndex = -1;
        CUI m_ui;

    private:
        void ScrollTo(int position);
        int m_scroll = 0;
    };

    explicit CConfigDlg(Zuli::CWnd* owner = nullptr) : Base(owner) {}
    ~CConfigDlg() override;

    // The caller's UI service: its context, product and feature.
    void AssignContext(CUI* caller);
    void SetTitleText(const wchar_t* title) { m_title = title; }
    void SetPanels(const CConfigPanels& panels) { m_panels = panels; }

    CUI* GetUI() override { return &m_panelUI; }
    [[nodiscard]] int EndOK() override;
    [[nodiscard]] int EndCancel() override;
    void SetTitle(const wchar_t*) override {}

    void GetInitialRect(RECT& rect) override { rect = {0, 0, m_clientWidth, m_clientHeight}; }
    BOOL OnInitDialog() override;
    void OnOK() override { (void)EndOK(); } // a panel's veto keeps the dialog open, all there is to do
    void OnDialogReady() override;
    void GetName(TStrW& name) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND GetTree() const { return m_tree; }
    [[nodiscard]] int GetPanelWindowCount() const { return int(m_windows.GetCount()); }
    CPanel* GetPanelWindow(int index) { return m_windows[index]; }
    [[nodiscard]] int GetStandardIconBase() const { return m_iconBase; }
    // Shows the panel of the tree item (nothing when it carries none).
    void SelectItem(HTREEITEM item);

private:
    // Dialog units of the client area to pixels.
    RECT DialogRect(int left, int top, int right, int bottom);
    // Grows the client height until the tree shows every panel's row.
    void FitTreeRows();
    // Widens the tree (and the dialog with it) where its longest name would be cut.
    void FitTreeWidth();
    void CreatePanels();
    void AddPanel(IConfigPanel* panel);
    void ClosePanels();
    void DrawHelpButton(const DRAWITEMSTRUCT& item);
    LRESULT HandledResult(LRESULT result);

    CUI m_ui;
    CUI m_panelUI;
    TStrW m_title;
    CConfigPanels m_panels;
    TArray<CPanel*, CPanel*> m_windows;
    CPanel* m_shown = nullptr;
    RECT m_panelArea = {};
    HWND m_tree = nullptr;
    HIMAGELIST m_images = nullptr;
    int m_iconBase = 0;
    CGdiIcon m_helpIcon;
    CGdiFont m_headingFont;
    int m_clientHeight = CLIENT_HEIGHT;
    int m_clientWidth = CLIENT_WIDTH;
    int m_treeRight = TREE_RIGHT;
    bool m_treeScrolls = false;   // the screen is too low for all the tree's rows
};

} // namespace Velmorak
