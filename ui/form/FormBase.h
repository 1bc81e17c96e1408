// TFormBase: a form on a window base. It implements the form interface I (IForm or one derived
// from it) with the shared form operations, and turns the window messages of its controls into
// control events (OnControlEvent, OnControlEventEx) that derived classes dispatch.
#pragma once
#include "ui/form/FormOperations.h"
#include "ui/form/FormPanel.h"

namespace Velmorak::Zuli {

template <class I, class BASE>
class TFormBase : public BASE, public I, public CFormControls {
public:
    using CFormPanel = Zuli::CFormPanel;

    template <class... ARGS>
    explicit TFormBase(ARGS&&... args) : BASE(static_cast<ARGS&&>(args)...)
    {
    }

    HWND GetFormWindow() override { return this->m_hWnd; }
    IForm& GetFormInterface() override { return *this; }

    // Starts the layout with the dialog's font: default and current font, cursor at the top.
    void BeginForm(HFONT font)
    {
        SetDefaultFont(font);
        BeginLayout();
    }

    // Over the background of a dialog base: the layout area, when developers ask for it.
    void DrawOverlay(Gdiplus::Graphics& graphics)
    {
        BASE::DrawOverlay(graphics);
        DrawDeveloperRect(graphics);
    }

    // Control events, reported with the control id; Part of the handler maps' dispatch.
    virtual void OnControlEvent(int id, WORD code) {}
    virtual void OnControlEventEx(int id, int code, NMHDR* record) {}
    virtual void OnDialogReady() {}
    // Whether commands and notifications with this id belong to the form although they lie
    // outside its window-id ranges.
    virtual BOOL IsOwnCommandId(int id) { return FALSE; }
    virtual void OnFinalDestroy() { ClearControls(); }
    virtual LRESULT DispatchMenuCommand(WPARAM wParam)
    {
        NMHDR record = {};
        OnControlEventEx(LOWORD(wParam), 0x1001, &record);
        return 0;
    }
    virtual void OnContextMenu(HWND window, POINT position)
    {
        NMHDR record = {};
        OnControlEventEx(ControlIdOf(window), 0x1000, &record);
    }
    virtual void OnScroll(WPARAM wParam, HWND scrollBar) { OnControlEvent(ControlIdOf(scrollBar), 0); }
    virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnNotify(WPARAM wParam, NMHDR* header)
    {
        OnControlEventEx(ControlIdOf(header->hwndFrom), int(header->code), header);
    }

    // The form's message routing in front of the window base's own handler.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The operations of the form interface.
    HWND GetControlWindow(int id) override { return CFormControls::GetControlWindow(id); }
    BOOL IsControlEnabled(int id) override { return CFormControls::IsControlEnabled(id); }
    void EnableControl(int id, BOOL enable) override { CFormControls::EnableControl(id, enable); }
    TStrW GetControlText(int id) override { return CFormControls::GetControlText(id); }
    void SetControlText(int id, const wchar_t* text) override { CFormControls::SetControlText(id, text); }
    void SetControlToolTip(int id, const wchar_t* text) override { CFormControls::SetControlToolTip(id, text); }
    void SetTitle(const wchar_t* text) override { CFormControls::SetTitle(text); }
    TStrW GetTitle() override { return CFormControls::GetTitle(); }
    RECT GetClientRect() override { return CFormControls::GetClientRect(); }
    void SetLayoutRect(int left, int top, int right, int bottom) override { CFormControls::SetLayoutRect(left, top, right, bottom); }
    void AttachControl(int id, HWND window) override { CFormControls::AttachControl(id, window); }
    void RemoveControl(int id) override { CFormControls::RemoveControl(id); }
    [[nodiscard]] int NewWindowId() override { return CFormControls::NewWindowId(); }
    RECT GetControlRect(int id) override { return CFormControls::GetControlRect(id); }
    void SetControlRect(int id, const RECT& rect) override { CFormControls::SetControlRect(id, rect); }
    void SetImageButtonMargins(int id, const RECT& margins) override { CFormControls::SetImageButtonMargins(id, margins); }
    void SetImageButtonOverlaySize(int id, const RECT& size) override { CFormControls::SetImageButtonOverlaySize(id, size); }
    void ShowControl(int id, BOOL show) override { CFormControls::ShowControl(id, show); }
    void SetButtonImage(int id, HICON icon) override { CFormControls::SetButtonImage(id, icon); }
    void SetImage(int id, int kind, Gdiplus::Image* image) override { CFormControls::SetImage(id, kind, image); }
    void SetImageBitmap(int id, Gdiplus::Image* image, BOOL resize) override { CFormControls::SetImageBitmap(id, image, resize); }
    void SetLabelColor(int id, COLORREF colour) override { CFormControls::SetLabelColor(id, colour); }
    void SetButtonTextColor(int id, COLORREF colour) override { CFormControls::SetButtonTextColor(id, colour); }
    void SetButtonHoverColor(int id, COLORREF colour) override { CFormControls::SetButtonHoverColor(id, colour); }
    void SetCheck(int id, int state) override { CFormControls::SetCheck(id, state); }
    [[nodiscard]] int GetCheck(int id) override { return CFormControls::GetCheck(id); }
    void SetProgress(int id, double percent) override { CFormControls::SetProgress(id, percent); }
    double GetProgress(int id) override { return CFormControls::GetProgress(id); }
    void SelectListItems(int id, const CDataValues& values) override { CFormControls::SelectListItems(id, values); }
    void SetEditSelection(int id, int start, int end, BOOL keepScroll) override { CFormControls::SetEditSelection(id, start, end, keepScroll); }
    void GetSelectedItems(int id, CDataValues& values) override { CFormControls::GetSelectedItems(id, values); }
    [[nodiscard]] int GetSelectedIndex(int id) override { return CFormControls::GetSelectedIndex(id); }
    HWND SetFocusControl(int id) override { return CFormControls::SetFocusControl(id); }
    void SetDefaultButton(int id) override { CFormControls::SetDefaultButton(id); }
    [[nodiscard]] int GetFocusedControl() override { return CFormControls::GetFocusedControl(); }
    [[nodiscard]] int FillListView(int id, const CListEntries* entries, BOOL append) override { return CFormControls::FillListView(id, entries, append); }
    void SetComboItems(int id, const TArray<TStrW>* texts) override { CFormControls::SetComboItems(id, texts); }
    void SetListColumns(int id, const TArray<TStrW>& titles, const CDataValues& widths) override { CFormControls::SetListColumns(id, titles, widths); }
    void PostControlCommand(int id, int code) override { CFormControls::PostControlCommand(id, code); }
    BOOL HasControl(int id) override { return CFormControls::HasControl(id); }
    void SortListView(int id, IListComparer* comparer) override { CFormControls::SortListView(id, comparer); }
    [[nodiscard]] int GetLeftIndent() override { return CFormControls::GetLeftIndent(); }
    void SetLeftIndent(int units) override { CFormControls::SetLeftIndent(units); }
    void SetRightIndent(int units) override { CFormControls::SetRightIndent(units); }
    void AdvanceLayout(int dy) override { CFormControls::AdvanceLayout(dy); }
    void SetSpacing(int gap) override { CFormControls::SetSpacing(gap); }
    void SetLabelFont(int id, HFONT font) override { CFormControls::SetLabelFont(id, font); }
    void SetCurrentFont(HFONT font) override { CFormControls::SetCurrentFont(font); }
    HFONT GetControlFont(int id) override { return CFormControls::GetControlFont(id); }
    void SetAutoLayout(BOOL on) override { CFormControls::SetAutoLayout(on); }
    void SetLayoutColumn(int percent) override { CFormControls::SetLayoutColumn(percent); }
    [[nodiscard]] int GetLayoutColumn() override { return CFormControls::GetLayoutColumn(); }
    BOOL IsPasswordVisible(int id) override { return CFormControls::IsPasswordVisible(id); }
    void SetPasswordVisible(int id, BOOL visible) override { CFormControls::SetPasswordVisible(id, visible); }
    void SetActivePanel(int id) override { CFormControls::SetActivePanel(id); }
    [[nodiscard]] int GetActivePanel() override { return CFormControls::GetActivePanel(); }
    void SetImageButtonTextAlign(int id, int alignment) override { CFormControls::SetImageButtonTextAlign(id, alignment); }
    void SetImageButtonImageAlign(int id, int horizontal, int vertical) override { CFormControls::SetImageButtonImageAlign(id, horizontal, vertical); }
    void SetImageButtonRect(int id, const RECT& rect) override { CFormControls::SetImageButtonRect(id, rect); }
    [[nodiscard]] int AllocateControlId() override { return CFormControls::AllocateControlId(); }
    void AddPanel(int id) override { CFormControls::AddPanel(id); }
    void AddWindowlessControl(int id) override { CFormControls::AddWindowlessControl(id); }
    void AddSeparator(int id, const wchar_t* title) override { CFormControls::AddSeparator(id, title); }
    void AddLabel(int id, const wchar_t* text) override { CFormControls::AddLabel(id, text); }
    void AddGdiplusLabel(int id, const wchar_t* text, int style, int alignment) override { CFormControls::AddGdiplusLabel(id, text, style, alignment); }
    void AddImage(int id, HICON icon) override { CFormControls::AddImage(id, icon); }
    void AddComboBox(int id, const wchar_t* selected, const TArray<TStrW>* items, DWORD style) override { CFormControls::AddComboBox(id, selected, items, style); }
    void AddCheckBox(int id, const wchar_t* text, BOOL checked) override { CFormControls::AddCheckBox(id, text, checked); }
    void AddRadioButton(int id, const wchar_t* text, BOOL checked) override { CFormControls::AddRadioButton(id, text, checked); }
    void AddEdit(int id, const wchar_t* text, int type) override { CFormControls::AddEdit(id, text, type); }
    void AddUpDownButtons(int id, int buddyId, int minimum, int maximum) override { CFormControls::AddUpDownButtons(id, buddyId, minimum, maximum); }
    void AddPasswordBox(int id, const wchar_t* text) override { CFormControls::AddPasswordBox(id, text); }
    void AddImageButtonFromIcon(int id, HICON icon) override { CFormControls::AddImageButtonFromIcon(id, icon); }
    void AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed) override { CFormControls::AddImageButton(id, image, hover, pressed); }
    void AddPushButton(int id, const wchar_t* text, DWORD style) override { CFormControls::AddPushButton(id, text, style); }
    void AddButton(int id, const wchar_t* text, int type, DWORD style) override { CFormControls::AddButton(id, text, type, style); }
    void AddProgressBarEx(int id, int minimum, int maximum, int kind) override { CFormControls::AddProgressBarEx(id, minimum, maximum, kind); }
    void AddWaitBar(int id) override { CFormControls::AddWaitBar(id); }
    void AddProgressBar(int id, int minimum, int maximum) override { CFormControls::AddProgressBar(id, minimum, maximum); }
    void AddBrowseEdit(int editId, int buttonId) override { CFormControls::AddBrowseEdit(editId, buttonId); }
    void AddImageFromObject(int id, Gdiplus::Image* image) override { CFormControls::AddImageFromObject(id, image); }
    void AddHyperlink(int id, const wchar_t* text) override { CFormControls::AddHyperlink(id, text); }
    void AddTrackBar(int id, float position, int leftId, const wchar_t* leftText, int rightId, const wchar_t* rightText, int bottomId, const wchar_t* bottomText) override { CFormControls::AddTrackBar(id, position, leftId, leftText, rightId, rightText, bottomId, bottomText); }
    void ArrangeMessageIcons(int warningId, int errorId, int textId, const wchar_t* text) override { CFormControls::ArrangeMessageIcons(warningId, errorId, textId, text); }
    void AddStyledButton(int id, HICON icon, const wchar_t* text) override { CFormControls::AddStyledButton(id, icon, text); }
    void SetFormFlags(DWORD bits, BOOL set) override { CFormControls::SetFormFlags(bits, set); }
    void SetToolTip(int id, int toolTipId, const wchar_t* text) override { CFormControls::SetToolTip(id, toolTipId, text); }
    void AddListControl(int id, int type) override { CFormControls::AddListControl(id, type); }
    void AddOkCancelButtons(const CTagMap& texts) override { CFormControls::AddOkCancelButtons(texts); }

    // The form's own operations after those of the interface.
    virtual void InvalidateImage(int id) { CFormControls::InvalidateImage(id); }
    virtual void AddIUICtrl(int id, Gdiplus::Image* picture) { CFormControls::AddIUICtrl(id, picture); }
    virtual void SetToolBarImageLists(int toolBarId, HIMAGELIST normal, HIMAGELIST hot, HIMAGELIST disabled) { CFormControls::SetToolBarImageLists(toolBarId, normal, hot, disabled); }
    virtual void AddToolBarSeparator(int toolBarId) { CFormControls::AddToolBarSeparator(toolBarId); }
    virtual void ShowToolBarButton(int toolBarId, int buttonId, BOOL show) { CFormControls::ShowToolBarButton(toolBarId, buttonId, show); }
    virtual void EnableToolBarButton(int toolBarId, int buttonId, BOOL enable) { CFormControls::EnableToolBarButton(toolBarId, buttonId, enable); }
    [[nodiscard]] virtual int AddToolBarButton(int toolBarId, int buttonId, int image, const wchar_t* text) { return CFormControls::AddToolBarButton(toolBarId, buttonId, image, text); }
    virtual void CreateReBar(int toolBarId, int reBarId, BOOL large) { CFormControls::CreateReBar(toolBarId, reBarId, large); }
    virtual void CreateStatusBar(int id, BOOL sizeGrip, BOOL parentAligned) { CFormControls::CreateStatusBar(id, sizeGrip, parentAligned); }

private:
    static bool IsFormWindowId(int id) { return id >= FORM_WINDOW_ID_FIRST && id <= FORM_WINDOW_ID_LAST; }
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return BASE::OnMessage(message, wParam, lParam); }
    LRESULT Handled(LRESULT result)
    {
        this->SetHandled(true);
        return result;
    }
    LRESULT RouteNotify(WPARAM wParam, LPARAM lParam);
    LRESULT RouteCommand(WPARAM wParam, LPARAM lParam);
};

} // namespace Velmorak::Zuli

#include "ui/form/FormBaseImpl.h"
