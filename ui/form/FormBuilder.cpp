// The form's builders for texts, separators, check boxes, edit and combo boxes, up-down
// controls, progress bars and list views.
#include "ui/form/FormBuilder.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/Button.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/GdiplusLabelCtrl.h"
#include "ui/controls/ListCtrls.h"
#include "ui/controls/Static.h"

namespace Velmorak::Zuli {

namespace {

const wchar_t* TextOrSpace(const wchar_t* text)
{
    return text && *text ? text : L" ";
}

struct CEditType {
    DWORD m_style;
    WPARAM m_limit;
};

CEditType EditTypeOf(int type)
{
    switch (type) {
    case 2: return {ES_AUTOHSCROLL | ES_PASSWORD, 255};
    case 3: return {ES_AUTOHSCROLL | ES_READONLY, 260};
    case 4: return {ES_AUTOHSCROLL | ES_PASSWORD | ES_READONLY, 255};
    case 5: return {ES_NUMBER | ES_AUTOHSCROLL | ES_CENTER, 3};
    case 6: return {ES_NUMBER | ES_AUTOHSCROLL, 2};
    case 7: return {WS_VSCROLL | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOVSCROLL | ES_MULTILINE, 0xFFFFFFFF};
    default: return {ES_AUTOHSCROLL, 260};
    }
}

} // namespace

int TrackBarPositionFromPercent(double percent)
{
    return int(percent * double(0.01f) * double(float(TRACKBAR_RANGE)));
}

void CFormBuilder::SpanCursorWidth()
{
    CRect cursor = Cursor();
    Layout().left = cursor.left;
    Layout().right = cursor.right;
}

void CFormBuilder::SpanCursorRow(int height)
{
    SpanCursorWidth();
    Layout().bottom = Layout().top + height;
}

void CFormBuilder::AddLabel(int id, const wchar_t* text)
{
    // A static cannot show another font as the dialog's does: the drawn label takes over.
    if (GetCurrentFont() != GetDefaultFont()) {
        GetFormInterface().AddGdiplusLabel(id, text, 1, 1);
        return;
    }
    HWND window = CreateStaticText(id, FORM_CHILD | SS_NOTIFY, TextOrSpace(text), FitLabelText);
    SpanCursorWidth();
    Layout().FitWindowText(window, true, false, true);
    Place();
    Advance();
}

void CFormBuilder::AddGdiplusLabel(int id, const wchar_t* text, int style, int alignment)
{
    TStrW shown(TextOrSpace(text));
    CGdiplusLabelCtrl* label = new CGdiplusLabelCtrl;
    HWND window = CreateControl(*label, FORM_CHILD, shown);
    label->SetStyle(style);
    label->SetAlignment(alignment);
    RegisterControl(label, id, FitGdiplusLabelText);
    // The form's font reaches the drawn label directly: it is not the label's to keep.
    label->SetFontHandle(GetCurrentFont());
    Bind(window);
    SpanCursorWidth();
    Layout().FitWindowTextGdiplus(window, true, false);
    Place();
    Advance();
}

void CFormBuilder::AddSeparator(int id, const wchar_t* title)
{
    if (!title || !*title) {
        CStatic* line = new CStatic;
        HWND window = CreateControl(*line, FORM_CHILD | SS_ETCHEDHORZ, nullptr);
        RegisterControl(line, id, nullptr);
        Bind(window);
        CRect cursor = Cursor();
        SetCurrent(CRect(cursor.left, cursor.bottom, cursor.right, cursor.bottom + FORM_LINE_HEIGHT));
        Advance();
        return;
    }
    SetLeftIndent(0);
    HWND labelWindow = CreateStaticText(id, FORM_CHILD, title);
    Layout().FitWindowText(labelWindow, false, false, false);
    Place();
    CRect titleRect(Layout().left, Layout().top, Layout().right, Layout().bottom);
    SetCursor(titleRect);

    // The line belongs to the form's controls (without an id) so that it is freed with them.
    CStatic* line = new CStatic;
    HWND lineWindow = CreateControl(*line, FORM_CHILD | SS_ETCHEDHORZ, nullptr);
    AdoptControl(line);
    Bind(lineWindow);
    SetPropW(labelWindow, PROP_SEPARATORLINE, lineWindow);
    Layout().MoveRightOf(FORM_SEPARATOR_GAP);
    Layout().bottom = Layout().top + FORM_LINE_HEIGHT;
    Layout().CenterVertically();
    RECT area = GetLayoutArea();
    SetCursor(area);
    Layout().right = area.right;
    Commit();

    SetCurrent(titleRect);
    SetLeftIndent(FORM_TITLED_INDENT);
    Advance();
}

// Check boxes and radio buttons span the cursor's width; the text wraps at that width less the
// margins on both sides.
void CFormBuilder::AddCheckButton(int id, const wchar_t* text, BOOL checked, DWORD kind)
{
    CTransparentButton* button = new CTransparentButton;
    HWND window = CreateControl(*button, FORM_TABSTOP_CHILD | BS_MULTILINE | BS_TOP | BS_LEFT | kind, text);
    RegisterControl(button, id, nullptr);
    ApplyFont(*button);
    button->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
    Bind(window);
    CRect cursor = Cursor();
    int top = Layout().top;
    // the row {cursor.left, top, cursor.right, top + 23} shrunk by the margin
    SetCurrent(CRect(cursor.left + FORM_CHECK_MARGIN, top + FORM_CHECK_MARGIN, cursor.right - FORM_CHECK_MARGIN,
                     top + FORM_ROW_HEIGHT - FORM_CHECK_MARGIN));
    Layout().FitWindowText(window, true, false, true);
    Layout().left -= FORM_CHECK_MARGIN;
    Layout().right += FORM_CHECK_MARGIN;
    Layout().top -= FORM_LINE_HEIGHT;
    Layout().bottom += FORM_LINE_HEIGHT;
    Place();
    Advance();
}

void CFormBuilder::AddCheckBox(int id, const wchar_t* text, BOOL checked)
{
    AddCheckButton(id, text, checked, BS_AUTOCHECKBOX);
}

void CFormBuilder::AddRadioButton(int id, const wchar_t* text, BOOL checked)
{
    AddCheckButton(id, text, checked, BS_AUTORADIOBUTTON);
}

void CFormBuilder::AddEdit(int id, const wchar_t* text, int type)
{
    int width = Cursor().Width();
    CEditType kind = EditTypeOf(type);
    CDDEdit* edit = new CDDEdit;
    HWND window = CreateControl(*edit, FORM_TABSTOP_CHILD | kind.m_style, nullptr);
    SendMessageW(window, EM_LIMITTEXT, kind.m_limit, 0);
    edit->ModifyStyleEx(0, WS_EX_CLIENTEDGE, 0);
    RegisterControl(edit, id, nullptr);
    ApplyFont(*edit);
    SetWindowTextW(window, text ? text : L"");
    Bind(window);
    Layout().right = Layout().left + GetLayoutColumn() * width / 100;
    Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddComboBox(int id, const wchar_t* selected, const TArray<TStrW>* items, DWORD style)
{
    int width = Cursor().Width();
    CComboBox* combo = new CComboBox;
    HWND window = CreateControl(*combo, FORM_TABSTOP_CHILD | style, nullptr);
    RegisterControl(combo, id, nullptr);
    ApplyFont(*combo);
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
    if (items) {
        int selection = -1;
        for (int i = 0; i < items->GetCount(); ++i) {
            SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items->GetAt(i).GetBuffer()));
            // the last equal item wins
            if ((*items)[i].Compare(selected ? selected : L"") == 0)
                selection = i;
        }
        SendMessageW(window, CB_SETCURSEL, WPARAM(selection), 0);
    }
    Bind(window);
    Layout().right = Layout().left + GetLayoutColumn() * width / 100;
    Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
    Place();
    Commit();
    Advance();
    // The window's extra height is the height of the open drop-down list.
    RECT r = {};
    CDlgRect::FromWindow(window, r);
    r.bottom += FORM_COMBO_DROP_HEIGHT;
    MoveToRect(window, r);
}

void CFormBuilder::AddUpDownButtons(int id, int buddyId, int minimum, int maximum)
{
    CUpDownCtrl* updown = new CUpDownCtrl;
    HWND window = CreateControl(*updown, FORM_TABSTOP_CHILD | UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, nullptr);
    RegisterControl(updown, id, nullptr);
    // The control attaches itself to its buddy's right edge: no layout step.
    SendMessageW(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetControlWindow(buddyId)), 0);
    SendMessageW(window, UDM_SETRANGE32, WPARAM(minimum), LPARAM(maximum));
}

void CFormBuilder::AddProgressBarEx(int id, int minimum, int maximum, int kind)
{
    CProgressBarCtrl* bar = new CProgressBarCtrl;
    HWND window = CreateControl(*bar, FORM_CHILD | (kind == 2 ? PBS_SMOOTH : 0), nullptr);
    bar->SetRange(minimum, maximum);
    SendMessageW(window, PBM_SETPOS, WPARAM(minimum), 0);
    RegisterControl(bar, id, nullptr);
    Bind(window);
    SpanCursorRow((kind == 2 ? FORM_SMOOTH_BAR_HEIGHT : FORM_ROW_HEIGHT));
    Place();
    Advance();
}

void CFormBuilder::AddProgressBar(int id, int minimum, int maximum)
{
    CProgressBarCtrl* bar = new CProgressBarCtrl;
    HWND window = CreateControl(*bar, FORM_CHILD | PBS_SMOOTH, nullptr);
    SendMessageW(window, PBM_SETBKCOLOR, 0, LPARAM(RGB(255, 0, 0)));
    bar->SetRange(minimum, maximum);
    SendMessageW(window, PBM_SETPOS, WPARAM(minimum), 0);
    RegisterControl(bar, id, nullptr);
    Bind(window);
    SpanCursorRow(FORM_THIN_BAR_HEIGHT);
    Place();
    Advance();
}

void CFormBuilder::AddListControl(int id, int type)
{
    if (type < 0 || type > 4)
        return;
    const bool tree = type == 1 || type == 2;
    static const DWORD s_styles[] = {
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
        TVS_NOHSCROLL | TVS_FULLROWSELECT | TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
        TVS_NOHSCROLL | TVS_FULLROWSELECT | TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
        LVS_LIST | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
    };
    CWnd* control = tree ? static_cast<CWnd*>(new CTreeViewCtrl) : static_cast<CWnd*>(new CListViewCtrl);
    HWND window = CreateControl(*control, FORM_TABSTOP_CHILD | s_styles[type], nullptr, WS_EX_CLIENTEDGE);
    ApplyFont(*control);
    switch (type) {
    case 0:
        SendMessageW(window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(GetSmallIcons().GetImageList()));
        SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        break;
    case 1:
        SendMessageW(window, TVM_SETITEMHEIGHT, 36, 0);
        SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(GetLargeIcons().GetImageList()));
        break;
    case 2:
        SendMessageW(window, TVM_SETITEMHEIGHT, 18, 0);
        SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(GetSmallIcons().GetImageList()));
        break;
    case 3:
        SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        break;
    default:
        SendMessageW(window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(GetSmallIcons().GetImageList()));
        SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0);
        break;
    }
    RegisterControl(control, id, nullptr);
    // The caller gives the control its real size (SetControlRect).
    Bind(window);
    Place();
    Commit();
    Advance();
}

} // namespace Velmorak::Zuli
