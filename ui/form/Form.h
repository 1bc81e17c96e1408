// IForm: the interface through which product code builds and drives a window full of controls
// (wizard pages, dialogs from descriptions, configuration panels, feature windows). Controls are
// addressed by control ids that the caller chooses; -1 means no control (and, for
// GetControlWindow, the form itself). Rectangles are in layout units unless said otherwise.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Gdiplus {
class Image;
}

namespace Velmorak {

class CTagMap;

// The kinds of edit box of AddEdit.
enum : int {
    FORM_EDIT_TEXT = 1,
    FORM_EDIT_PASSWORD = 2,
    FORM_EDIT_READONLY = 3,
    FORM_EDIT_READONLY_PASSWORD = 4,
    FORM_EDIT_NUMBER3 = 5,   // three digits, centred
    FORM_EDIT_NUMBER2 = 6,   // two digits
    FORM_EDIT_MULTILINE = 7,
};

// The kinds of list of AddListControl.
enum : int {
    FORM_LIST_REPORT_SMALL_ICONS = 0,  // report list with small icons
    FORM_TREE_LARGE_ICONS = 1,
    FORM_TREE_SMALL_ICONS = 2,
    FORM_LIST_REPORT_PLAIN = 3,        // report list without icons and column headers
    FORM_LIST_SMALL_ICONS = 4,         // list with small icons
};

// The kinds of progress bar of AddProgressBarEx: every kind but the smooth one is segmented.
enum : int {
    FORM_PROGRESS_SEGMENTED = 1,
    FORM_PROGRESS_SMOOTH = 2,
};

// The pictures of an image button that SetImage replaces.
enum : int {
    FORM_IMAGE_NORMAL = 0,
    FORM_IMAGE_HOVER = 1,
    FORM_IMAGE_PRESSED = 2,
    FORM_IMAGE_OVERLAY = 3,
};

// One row of FillListView: a 32-bit data value, the icon source text (a path or a resource
// icon name, see FileIcon.h) and a text per column (0 and up for lists, -1 for trees).
class IListEntry {
public:
    [[nodiscard]] virtual int GetData() = 0;
    virtual TStrW GetIconSource() = 0;
    virtual TStrW GetColumnText(int column) = 0;
    virtual ~IListEntry() {}
};

// The order of SortListView: compares the data values of two items (negative, 0, positive).
class IListComparer {
public:
    [[nodiscard]] virtual int Compare(const int* a, const int* b) = 0;
    virtual ~IListComparer() {}
};

using CListEntries = TArray<IListEntry*, IListEntry*>;
using CDataValues = TArray<int, int>;

// The operations in the order of the interface's slots.
class IForm {
public:
    virtual HWND GetControlWindow(int id) = 0;
    virtual BOOL IsControlEnabled(int id) = 0;
    virtual void EnableControl(int id, BOOL enable) = 0;
    virtual TStrW GetControlText(int id) = 0;
    virtual void SetControlText(int id, const wchar_t* text) = 0;
    virtual void SetControlToolTip(int id, const wchar_t* text) = 0;
    virtual void SetTitle(const wchar_t* text) = 0;
    virtual TStrW GetTitle() = 0;
    virtual RECT GetClientRect() = 0;
    // The cursor starts at (left, top); bottom is not used.
    virtual void SetLayoutRect(int left, int top, int right, int bottom) = 0;
    virtual void AttachControl(int id, HWND window) = 0;
    virtual void RemoveControl(int id) = 0;
    [[nodiscard]] virtual int NewWindowId() = 0;
    virtual HWND GetFormWindow() = 0;
    virtual RECT GetControlRect(int id) = 0;
    virtual void SetControlRect(int id, const RECT& rect) = 0;
    virtual void SetImageButtonMargins(int id, const RECT& margins) = 0;
    virtual void SetImageButtonOverlaySize(int id, const RECT& size) = 0;
    virtual void ShowControl(int id, BOOL show) = 0;
    virtual void SetButtonImage(int id, HICON icon) = 0;
    // kind: FORM_IMAGE_NORMAL, _HOVER, _PRESSED or _OVERLAY: the image of an image button.
    virtual void SetImage(int id, int kind, Gdiplus::Image* image) = 0;
    virtual void SetImageBitmap(int id, Gdiplus::Image* image, BOOL resize) = 0;
    virtual void SetLabelColor(int id, COLORREF colour) = 0;
    virtual void SetButtonTextColor(int id, COLORREF colour) = 0;
    virtual void SetButtonHoverColor(int id, COLORREF colour) = 0;
    virtual void SetCheck(int id, int state) = 0;
    [[nodiscard]] virtual int GetCheck(int id) = 0;
    virtual void SetProgress(int id, double percent) = 0;
    virtual double GetProgress(int id) = 0;
    virtual void SelectListItems(int id, const CDataValues& values) = 0;
    virtual void SetEditSelection(int id, int start, int end, BOOL keepScroll) = 0;
    virtual void GetSelectedItems(int id, CDataValues& values) = 0;
    [[nodiscard]] virtual int GetSelectedIndex(int id) = 0;
    // The window that had the focus before.
    virtual HWND SetFocusControl(int id) = 0;
    virtual void SetDefaultButton(int id) = 0;
    [[nodiscard]] virtual int GetFocusedControl() = 0;
    [[nodiscard]] virtual int FillListView(int id, const CListEntries* entries, BOOL append) = 0;
    virtual void SetComboItems(int id, const TArray<TStrW>* texts) = 0;
    // Widths of -1 leave the column's width to the list.
    virtual void SetListColumns(int id, const TArray<TStrW>& titles, const CDataValues& widths) = 0;
    virtual void PostControlCommand(int id, int code) = 0;
    virtual BOOL HasControl(int id) = 0;
    virtual void SortListView(int id, IListComparer* comparer) = 0;
    [[nodiscard]] virtual int GetLeftIndent() = 0;
    virtual void SetLeftIndent(int units) = 0;
    virtual void SetRightIndent(int units) = 0;
    virtual void AdvanceLayout(int dy) = 0;
    virtual void SetSpacing(int gap) = 0;
    // The form takes the font over and deletes it when its controls are cleared.
    virtual void SetLabelFont(int id, HFONT font) = 0;
    // The font of controls created from now on; 0 restores the default font.
    virtual void SetCurrentFont(HFONT font) = 0;
    virtual HFONT GetControlFont(int id) = 0;
    virtual void SetAutoLayout(BOOL on) = 0;
    // AddComboBox and AddEdit make their control this percentage of the cursor's width.
    virtual void SetLayoutColumn(int percent) = 0;
    [[nodiscard]] virtual int GetLayoutColumn() = 0;
    virtual BOOL IsPasswordVisible(int id) = 0;
    virtual void SetPasswordVisible(int id, BOOL visible) = 0;
    virtual void SetActivePanel(int id) = 0;
    [[nodiscard]] virtual int GetActivePanel() = 0;
    virtual void SetImageButtonTextAlign(int id, int alignment) = 0;
    virtual void SetImageButtonImageAlign(int id, int horizontal, int vertical) = 0;
    // {0, 0, width, height} in pixels.
    virtual void SetImageButtonRect(int id, const RECT& rect) = 0;
    [[nodiscard]] virtual int AllocateControlId() = 0;
    virtual void AddPanel(int id) = 0;
    virtual void AddWindowlessControl(int id) = 0;

    virtual void AddSeparator(int id, const wchar_t* title) = 0;
    virtual void AddLabel(int id, const wchar_t* text) = 0;
    virtual void AddGdiplusLabel(int id, const wchar_t* text, int style, int alignment) = 0;
    virtual void AddImage(int id, HICON icon) = 0;
    virtual void AddComboBox(int id, const wchar_t* selected, const TArray<TStrW>* items, DWORD style) = 0;
    virtual void AddCheckBox(int id, const wchar_t* text, BOOL checked) = 0;
    virtual void AddRadioButton(int id, const wchar_t* text, BOOL checked) = 0;
    // type: FORM_EDIT_TEXT, _PASSWORD, _READONLY, _READONLY_PASSWORD, _NUMBER3, _NUMBER2 or
    // _MULTILINE (any other: text).
    virtual void AddEdit(int id, const wchar_t* text, int type) = 0;
    virtual void AddUpDownButtons(int id, int buddyId, int minimum, int maximum) = 0;
    virtual void AddPasswordBox(int id, const wchar_t* text) = 0;
    virtual void AddImageButtonFromIcon(int id, HICON icon) = 0;
    virtual void AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed) = 0;
    virtual void AddPushButton(int id, const wchar_t* text, DWORD style) = 0;
    virtual void AddButton(int id, const wchar_t* text, int type, DWORD style) = 0;
    // FORM_PROGRESS_SMOOTH: a smooth bar 16 units high; any other kind a segmented bar 23 high.
    virtual void AddProgressBarEx(int id, int minimum, int maximum, int kind) = 0;
    virtual void AddWaitBar(int id) = 0;
    virtual void AddProgressBar(int id, int minimum, int maximum) = 0;
    virtual void AddBrowseEdit(int editId, int buttonId) = 0;
    virtual void AddImageFromObject(int id, Gdiplus::Image* image) = 0;
    virtual void AddHyperlink(int id, const wchar_t* text) = 0;
    virtual void AddTrackBar(int id, float position, int leftId, const wchar_t* leftText, int rightId,
                             const wchar_t* rightText, int bottomId, const wchar_t* bottomText) = 0;
    virtual void ArrangeMessageIcons(int warningId, int errorId, int textId, const wchar_t* text) = 0;
    virtual void AddStyledButton(int id, HICON icon, const wchar_t* text) = 0;
    virtual void SetFormFlags(DWORD bits, BOOL set) = 0;
    virtual void SetToolTip(int id, int toolTipId, const wchar_t* text) = 0;
    // type: one of FORM_LIST_REPORT_SMALL_ICONS, FORM_TREE_LARGE_ICONS, FORM_TREE_SMALL_ICONS,
    // FORM_LIST_REPORT_PLAIN, FORM_LIST_SMALL_ICONS; any other adds nothing.
    virtual void AddListControl(int id, int type) = 0;
    virtual ~IForm() {}
    // texts: "IDS_DLG_OK" and "IDS_DLG_CANCEL".
    virtual void AddOkCancelButtons(const CTagMap& texts) = 0;
};

} // namespace Velmorak
