// CFormControls: the form's operations on existing controls, by control id. Each acts on the
// kinds of control it knows; on any other control, or an id without a control, it does nothing
// and returns 0, -1, an empty text or an empty rectangle.
#pragma once
#include "ui/form/FormBuilder.h"

namespace Velmorak::Zuli {

// The password character of a Windows version code: U+25CF on Windows XP (both editions) and
// Server 2003, whose edit controls draw it; '*' on every other Windows.
wchar_t PasswordCharForVersion(int versionCode);

class CFormControls : public CFormBuilder {
public:
    // Text, state, focus and geometry.
    BOOL IsControlEnabled(int id);
    void EnableControl(int id, BOOL enable);
    void ShowControl(int id, BOOL show);
    TStrW GetControlText(int id);
    // Only a changed text is set; then the control's fit-text function runs and its area is
    // repainted.
    void SetControlText(int id, const wchar_t* text);
    HFONT GetControlFont(int id);
    void SetLabelFont(int id, HFONT font);
    HWND SetFocusControl(int id);
    RECT GetControlRect(int id);
    void SetControlRect(int id, const RECT& rect);
    void SetControlToolTip(int id, const wchar_t* text);

    // Colours and images.
    void SetLabelColor(int id, COLORREF colour);
    void SetButtonTextColor(int id, COLORREF colour);
    void SetButtonHoverColor(int id, COLORREF colour);
    void SetButtonImage(int id, HICON icon);
    void SetImage(int id, int kind, Gdiplus::Image* image);
    void SetImageBitmap(int id, Gdiplus::Image* image, BOOL resize);
    void InvalidateImage(int id);
    void SetImageButtonMargins(int id, const RECT& margins);
    void SetImageButtonOverlaySize(int id, const RECT& size);
    void SetImageButtonTextAlign(int id, int alignment);
    void SetImageButtonImageAlign(int id, int horizontal, int vertical);
    void SetImageButtonRect(int id, const RECT& rect);

    // Check boxes and values.
    void SetCheck(int id, int state);
    [[nodiscard]] int GetCheck(int id);
    void SetProgress(int id, double percent);
    double GetProgress(int id);
    BOOL IsPasswordVisible(int id);
    void SetPasswordVisible(int id, BOOL visible);
    void SetDefaultButton(int id);

    // Lists, trees and combo boxes; items carry a 32-bit data value.
    [[nodiscard]] int FillListView(int id, const CListEntries* entries, BOOL append);
    void SetListColumns(int id, const TArray<TStrW>& titles, const CDataValues& widths);
    void SortListView(int id, IListComparer* comparer);
    void SelectListItems(int id, const CDataValues& values);
    void GetSelectedItems(int id, CDataValues& values);
    [[nodiscard]] int GetSelectedIndex(int id);
    void SetEditSelection(int id, int start, int end, BOOL keepScroll);
    void SetComboItems(int id, const TArray<TStrW>* texts);

    // Tool bars: button control ids map to toolbar command ids from 0x8300.
    [[nodiscard]] int AddToolBarButton(int toolBarId, int buttonId, int image, const wchar_t* text);
    void AddToolBarSeparator(int toolBarId);
    void ShowToolBarButton(int toolBarId, int buttonId, BOOL show);
    void EnableToolBarButton(int toolBarId, int buttonId, BOOL enable);
    void SetToolBarImageLists(int toolBarId, HIMAGELIST normal, HIMAGELIST hot, HIMAGELIST disabled);

    void ArrangeMessageIcons(int warningId, int errorId, int textId, const wchar_t* text);

private:
    HWND ToolBarWindow(int toolBarId);
    [[nodiscard]] int FillList(HWND list, const CListEntries* entries, BOOL append);
    [[nodiscard]] int FillTree(HWND tree, const CListEntries* entries);
    [[nodiscard]] int IconIndexOf(IListEntry& entry);
};

} // namespace Velmorak::Zuli
