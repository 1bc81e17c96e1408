// CFormHatchImpl: an object that implements a form interface by forwarding every operation to
// another form. A page or panel that is no window itself builds its controls into the window
// that hosts it through a hatch, and the dialog-description parser drives its dialog with one.
#pragma once
#include "ui/form/Form.h"

namespace Velmorak {

namespace Zuli {
// The interface of a hatch that implements none: its forwarders are plain member functions.
struct CNull {
};
} // namespace Zuli

// I: the interface the hatch implements (IForm or one derived from it, or Zuli::CNull); FORM:
// the form interface it forwards to. The inner form is not owned, and a hatch without one must
// not be used.
template <class I, class FORM>
class CFormHatchImpl : public I {
public:
    explicit CFormHatchImpl(FORM* form = nullptr) : m_form(form) {}

    FORM* GetForm() const { return m_form; }
    void SetForm(FORM* form) { m_form = form; }

    // One forwarder per operation of IForm, with the same arguments and result.
    HWND GetControlWindow(int id) { return m_form->GetControlWindow(id); }
    BOOL IsControlEnabled(int id) { return m_form->IsControlEnabled(id); }
    void EnableControl(int id, BOOL enable) { m_form->EnableControl(id, enable); }
    TStrW GetControlText(int id) { return m_form->GetControlText(id); }
    void SetControlText(int id, const wchar_t* text) { m_form->SetControlText(id, text); }
    void SetControlToolTip(int id, const wchar_t* text) { m_form->SetControlToolTip(id, text); }
    void SetTitle(const wchar_t* text) { m_form->SetTitle(text); }
    TStrW GetTitle() { return m_form->GetTitle(); }
    RECT GetClientRect() { return m_form->GetClientRect(); }
    void SetLayoutRect(int left, int top, int right, int bottom) { m_form->SetLayoutRect(left, top, right, bottom); }
    void AttachControl(int id, HWND window) { m_form->AttachControl(id, window); }
    void RemoveControl(int id) { m_form->RemoveControl(id); }
    [[nodiscard]] int NewWindowId() { return m_form->NewWindowId(); }
    HWND GetFormWindow() { return m_form->GetFormWindow(); }
    RECT GetControlRect(int id) { return m_form->GetControlRect(id); }
    void SetControlRect(int id, const RECT& rect) { m_form->SetControlRect(id, rect); }
    void SetImageButtonMargins(int id, const RECT& margins) { m_form->SetImageButtonMargins(id, margins); }
    void SetImageButtonOverlaySize(int id, const RECT& size) { m_form->SetImageButtonOverlaySize(id, size); }
    void ShowControl(int id, BOOL show) { m_form->ShowControl(id, show); }
    void SetButtonImage(int id, HICON icon) { m_form->SetButtonImage(id, icon); }
    void SetImage(int id, int kind, Gdiplus::Image* image) { m_form->SetImage(id, kind, image); }
    void SetImageBitmap(int id, Gdiplus::Image* image, BOOL resize) { m_form->SetImageBitmap(id, image, resize); }
    void SetLabelColor(int id, COLORREF colour) { m_form->SetLabelColor(id, colour); }
    void SetButtonTextColor(int id, COLORREF colour) { m_form->SetButtonTextColor(id, colour); }
    void SetButtonHoverColor(int id, COLORREF colour) { m_form->SetButtonHoverColor(id, colour); }
    void SetCheck(int id, int state) { m_form->SetCheck(id, state); }
    [[nodiscard]] int GetCheck(int id) { return m_form->GetCheck(id); }
    void SetProgress(int id, double percent) { m_form->SetProgress(id, percent); }
    double GetProgress(int id) { return m_form->GetProgress(id); }
    void SelectListItems(int id, const CDataValues& values) { m_form->SelectListItems(id, values); }
    void SetEditSelection(int id, int start, int end, BOOL keepScroll) { m_form->SetEditSelection(id, start, end, keepScroll); }
    void GetSelectedItems(int id, CDataValues& values) { m_form->GetSelectedItems(id, values); }
    [[nodiscard]] int GetSelectedIndex(int id) { return m_form->GetSelectedIndex(id); }
    HWND SetFocusControl(int id) { return m_form->SetFocusControl(id); }
    void SetDefaultButton(int id) { m_form->SetDefaultButton(id); }
    [[nodiscard]] int GetFocusedControl() { return m_form->GetFocusedControl(); }
    [[nodiscard]] int FillListView(int id, const CListEntries* entries, BOOL append) { return m_form->FillListView(id, entries, append); }
    void SetComboItems(int id, const TArray<TStrW>* texts) { m_form->SetComboItems(id, texts); }
    void SetListColumns(int id, const TArray<TStrW>& titles, const CDataValues& widths) { m_form->SetListColumns(id, titles, widths); }
    void PostControlCommand(int id, int code) { m_form->PostControlCommand(id, code); }
    BOOL HasControl(int id) { return m_form->HasControl(id); }
    void SortListView(int id, IListComparer* comparer) { m_form->SortListView(id, comparer); }
    [[nodiscard]] int GetLeftIndent() { return m_form->GetLeftIndent(); }
    void SetLeftIndent(int units) { m_form->SetLeftIndent(units); }
    void SetRightIndent(int units) { m_form->SetRightIndent(units); }
    void AdvanceLayout(int dy) { m_form->AdvanceLayout(dy); }
    void SetSpacing(int gap) { m_form->SetSpacing(gap); }
    void SetLabelFont(int id, HFONT font) { m_form->SetLabelFont(id, font); }
    void SetCurrentFont(HFONT font) { m_form->SetCurrentFont(font); }
    HFONT GetControlFont(int id) { return m_form->GetControlFont(id); }
    void SetAutoLayout(BOOL on) { m_form->SetAutoLayout(on); }
    void SetLayoutColumn(int percent) { m_form->SetLayoutColumn(percent); }
    [[nodiscard]] int GetLayoutColumn() { return m_form->GetLayoutColumn(); }
    BOOL IsPasswordVisible(int id) { return m_form->IsPasswordVisible(id); }
    void SetPasswordVisible(int id, BOOL visible) { m_form->SetPasswordVisible(id, visible); }
    void SetActivePanel(int id) { m_form->SetActivePanel(id); }
    [[nodiscard]] int GetActivePanel() { return m_form->GetActivePanel(); }
    void SetImageButtonTextAlign(int id, int alignment) { m_form->SetImageButtonTextAlign(id, alignment); }
    void SetImageButtonImageAlign(int id, int horizontal, int vertical) { m_form->SetImageButtonImageAlign(id, horizontal, vertical); }
    void SetImageButtonRect(int id, const RECT& rect) { m_form->SetImageButtonRect(id, rect); }
    [[nodiscard]] int AllocateControlId() { return m_form->AllocateControlId(); }
    void AddPanel(int id) { m_form->AddPanel(id); }
    void AddWindowlessControl(int id) { m_form->AddWindowlessControl(id); }
    void AddSeparator(int id, const wchar_t* title) { m_form->AddSeparator(id, title); }
    void AddLabel(int id, const wchar_t* text) { m_form->AddLabel(id, text); }
    void AddGdiplusLabel(int id, const wchar_t* text, int style, int alignment) { m_form->AddGdiplusLabel(id, text, style, alignment); }
    void AddImage(int id, HICON icon) { m_form->AddImage(id, icon); }
    void AddComboBox(int id, const wchar_t* selected, const TArray<TStrW>* items, DWORD style) { m_form->AddComboBox(id, selected, items, style); }
    void AddCheckBox(int id, const wchar_t* text, BOOL checked) { m_form->AddCheckBox(id, text, checked); }
    void AddRadioButton(int id, const wchar_t* text, BOOL checked) { m_form->AddRadioButton(id, text, checked); }
    void AddEdit(int id, const wchar_t* text, int type) { m_form->AddEdit(id, text, type); }
    void AddUpDownButtons(int id, int buddyId, int minimum, int maximum) { m_form->AddUpDownButtons(id, buddyId, minimum, maximum); }
    void AddPasswordBox(int id, const wchar_t* text) { m_form->AddPasswordBox(id, text); }
    void AddImageButtonFromIcon(int id, HICON icon) { m_form->AddImageButtonFromIcon(id, icon); }
    void AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed) { m_form->AddImageButton(id, image, hover, pressed); }
    void AddPushButton(int id, const wchar_t* text, DWORD style) { m_form->AddPushButton(id, text, style); }
    void AddButton(int id, const wchar_t* text, int type, DWORD style) { m_form->AddButton(id, text, type, style); }
    void AddProgressBarEx(int id, int minimum, int maximum, int kind) { m_form->AddProgressBarEx(id, minimum, maximum, kind); }
    void AddWaitBar(int id) { m_form->AddWaitBar(id); }
    void AddProgressBar(int id, int minimum, int maximum) { m_form->AddProgressBar(id, minimum, maximum); }
    void AddBrowseEdit(int editId, int buttonId) { m_form->AddBrowseEdit(editId, buttonId); }
    void AddImageFromObject(int id, Gdiplus::Image* image) { m_form->AddImageFromObject(id, image); }
    void AddHyperlink(int id, const wchar_t* text) { m_form->AddHyperlink(id, text); }
    void AddTrackBar(int id, float position, int leftId, const wchar_t* leftText, int rightId, const wchar_t* rightText, int bottomId, const wchar_t* bottomText) { m_form->AddTrackBar(id, position, leftId, leftText, rightId, rightText, bottomId, bottomText); }
    void ArrangeMessageIcons(int warningId, int errorId, int textId, const wchar_t* text) { m_form->ArrangeMessageIcons(warningId, errorId, textId, text); }
    void AddStyledButton(int id, HICON icon, const wchar_t* text) { m_form->AddStyledButton(id, icon, text); }
    void SetFormFlags(DWORD bits, BOOL set) { m_form->SetFormFlags(bits, set); }
    void SetToolTip(int id, int toolTipId, const wchar_t* text) { m_form->SetToolTip(id, toolTipId, text); }
    void AddListControl(int id, int type) { m_form->AddListControl(id, type); }
    void AddOkCancelButtons(const CTagMap& texts) { m_form->AddOkCancelButtons(texts); }

private:
    FORM* m_form;
};

} // namespace Velmorak
