// CFormBuilder: the form's creation operations. Texts, separators, check boxes, edit and combo
// boxes, up-down controls, progress bars and list views first; then buttons and links, the
// button rows, tool tips, rebar and status bar; then pictures, image buttons, the wait bar and
// the gradient panel.
#include "ui/form/FormBuilder.h"
#include "core/system/GdiObjects.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/GdiplusLabelCtrl.h"
#include "ui/controls/IUICtrl.h"
#include "ui/controls/ListCtrls.h"
#include "ui/controls/Static.h"
#include "ui/controls/ToolTipCtrl.h"
#include "ui/controls/WaitBarCtrl.h"
#include "ui/drawing/IconBitmap.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"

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
    case FORM_EDIT_PASSWORD: return {ES_AUTOHSCROLL | ES_PASSWORD, 255};
    case FORM_EDIT_READONLY: return {ES_AUTOHSCROLL | ES_READONLY, 260};
    case FORM_EDIT_READONLY_PASSWORD: return {ES_AUTOHSCROLL | ES_PASSWORD | ES_READONLY, 255};
    case FORM_EDIT_NUMBER3: return {ES_NUMBER | ES_AUTOHSCROLL | ES_CENTER, 3};
    case FORM_EDIT_NUMBER2: return {ES_NUMBER | ES_AUTOHSCROLL, 2};
    case FORM_EDIT_MULTILINE: return {WS_VSCROLL | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOVSCROLL | ES_MULTILINE, 0xFFFFFFFF};
    default: return {ES_AUTOHSCROLL, 260};
    }
}

// Moves the rectangle's right or bottom edge out by whole layout units (eight at the most) until
// the window's pixels there measure at least needed: the way back from pixels to units rounds down.
void GrowToPixels(HWND window, RECT& layout, LONG RECT::*edge, int needed)
{
    const LONG RECT::*start = edge == &RECT::right ? &RECT::left : &RECT::top;
    for (int extra = 0; extra < 8; ++extra) {
        RECT pixels = layout;
        ScaleRectByDialogBaseUnits(window, pixels);
        if (pixels.*edge - pixels.*start >= needed)
            return;
        ++(layout.*edge);
    }
}

// A one-line field holds a line of its font inside its edge. With a font larger than the row was
// chosen for (the product's dialog font), or where a unit is not a whole number of pixels, the
// row grows by whole units until it does.
void FitEditToFont(HWND window, RECT& layout)
{
    if (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE)
        return;
    TEXTMETRICW metrics = {};
    {
        CWindowDC dc(window);
        CSelectObject select(dc, HGDIOBJ(SendMessageW(window, WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc, &metrics);
    }
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE));
    GrowToPixels(window, layout, &RECT::bottom, metrics.tmHeight + (frame.bottom - frame.top));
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
    edit->LimitText(kind.m_limit);
    edit->ModifyStyleEx(0, WS_EX_CLIENTEDGE, 0);
    RegisterControl(edit, id, nullptr);
    ApplyFont(*edit);
    SetWindowTextW(window, text ? text : L"");
    Bind(window);
    Layout().right = Layout().left + GetLayoutColumn() * width / 100;
    Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
    FitEditToFont(window, Layout());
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
    combo->ResetContent();
    if (items) {
        int selection = -1;
        for (int i = 0; i < items->GetCount(); ++i) {
            (void)combo->AddString(items->GetAt(i).GetBuffer());  // the new index is not needed; a failed add leaves the item out
            // the last equal item wins
            if ((*items)[i].Compare(selected ? selected : L"") == 0)
                selection = i;
        }
        combo->SetCurSel(selection);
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
    CreateControl(*updown, FORM_TABSTOP_CHILD | UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, nullptr);
    RegisterControl(updown, id, nullptr);
    // The control attaches itself to its buddy's right edge: no layout step.
    updown->SetBuddy(GetControlWindow(buddyId));
    updown->SetRange32(minimum, maximum);
}

void CFormBuilder::AddProgressBarEx(int id, int minimum, int maximum, int kind)
{
    CProgressBarCtrl* bar = new CProgressBarCtrl;
    HWND window = CreateControl(*bar, FORM_CHILD | (kind == FORM_PROGRESS_SMOOTH ? PBS_SMOOTH : 0), nullptr);
    bar->SetRange(minimum, maximum);
    (void)bar->SetPos(minimum);  // the previous position is not needed
    RegisterControl(bar, id, nullptr);
    Bind(window);
    SpanCursorRow(kind == FORM_PROGRESS_SMOOTH ? FORM_SMOOTH_BAR_HEIGHT : FORM_ROW_HEIGHT);
    Place();
    Advance();
}

void CFormBuilder::AddProgressBar(int id, int minimum, int maximum)
{
    CProgressBarCtrl* bar = new CProgressBarCtrl;
    HWND window = CreateControl(*bar, FORM_CHILD | PBS_SMOOTH, nullptr);
    bar->SetBkColor(RGB(255, 0, 0));
    bar->SetRange(minimum, maximum);
    (void)bar->SetPos(minimum);  // the previous position is not needed
    RegisterControl(bar, id, nullptr);
    Bind(window);
    SpanCursorRow(FORM_THIN_BAR_HEIGHT);
    Place();
    Advance();
}

void CFormBuilder::AddListControl(int id, int type)
{
    if (type < FORM_LIST_REPORT_SMALL_ICONS || type > FORM_LIST_SMALL_ICONS)
        return;
    const bool tree = type == FORM_TREE_LARGE_ICONS || type == FORM_TREE_SMALL_ICONS;
    static const DWORD s_styles[] = {   // by kind
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
        TVS_NOHSCROLL | TVS_FULLROWSELECT | TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
        TVS_NOHSCROLL | TVS_FULLROWSELECT | TVS_SINGLEEXPAND | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
        LVS_LIST | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
    };
    CWnd* control = tree ? static_cast<CWnd*>(new CTreeViewCtrl) : static_cast<CWnd*>(new CListViewCtrl);
    HWND window = CreateControl(*control, FORM_TABSTOP_CHILD | s_styles[type], nullptr, WS_EX_CLIENTEDGE);
    ApplyFont(*control);
    CListViewRef list(window);
    CTreeViewRef treeView(window);
    switch (type) {
    case FORM_LIST_REPORT_SMALL_ICONS:
        list.SetImageList(GetSmallIcons().GetImageList(), LVSIL_SMALL);
        list.SetExtendedListViewStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        break;
    case FORM_TREE_LARGE_ICONS:
        (void)treeView.SetItemHeight(36);  // the previous height is not needed
        treeView.SetImageList(GetLargeIcons().GetImageList(), TVSIL_NORMAL);
        break;
    case FORM_TREE_SMALL_ICONS:
        (void)treeView.SetItemHeight(18);  // the previous height is not needed
        treeView.SetImageList(GetSmallIcons().GetImageList(), TVSIL_NORMAL);
        break;
    case FORM_LIST_REPORT_PLAIN:
        list.SetExtendedListViewStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        break;
    default:
        list.SetImageList(GetSmallIcons().GetImageList(), LVSIL_SMALL);
        list.SetExtendedListViewStyle(0, 0);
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

// The form's builders for buttons and links, the browse row, the OK and Cancel pair, the track
// bar row, tool tips, the rebar and the status bar.

namespace Velmorak::Zuli {

namespace {

constexpr int TRACKBAR_LABEL_WIDTH = 100;
constexpr int TRACKBAR_HEIGHT = 27;
constexpr int TRACKBAR_LABEL_GAP = 5;
constexpr int BROWSE_GAP = 5;
constexpr int HYPERLINK_PADDING = 4;
constexpr int EDIT_LIMIT = 260;

// A link draws its text one pixel in from its left edge, and the way back from pixels to layout
// units rounds down: the fitted rectangle grows by whole units until it holds the text and that
// pixel, or the end of the text is drawn as an ellipsis.
void WidenToTextWidth(HWND window, RECT& layout)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    RECT measured = {};
    CWindowDC dc(window);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(window, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    GrowToPixels(window, layout, &RECT::right, measured.right - measured.left + 1);
}

CRect RectOf(HWND window)
{
    RECT r = {};
    CDlgRect::FromWindow(window, r);
    return CRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

void CFormBuilder::FitButtonRow()
{
    Layout().FitWindowText(Layout().GetWindow(), false, false, false);
    Layout().left -= FORM_BUTTON_MARGIN;
    Layout().right += FORM_BUTTON_MARGIN;
    Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
}

// A way through layout units would round the fitted label a pixel smaller where a unit is not a
// whole number of pixels, and cut its text.
void CFormBuilder::CenterOn(HWND window, HWND on)
{
    RECT r = {}, target = {};
    GetWindowRect(window, &r);
    GetWindowRect(on, &target);
    HWND parent = GetParent(window);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&target), 2);
    const int height = r.bottom - r.top;
    const int top = (target.top + target.bottom) / 2 - height / 2;
    ::MoveWindow(window, r.left, top, r.right - r.left, height, TRUE);
}

void CFormBuilder::AddPushButton(int id, const wchar_t* text, DWORD style)
{
    CButton* button = new CButton;
    HWND window = CreateControl(*button, style | FORM_TABSTOP_CHILD, text);
    RegisterControl(button, id, nullptr);
    ApplyFont(*button);
    Bind(window);
    FitButtonRow();
    Place();
    Advance();
}

FitTextFunc CFormBuilder::SetUpButtonType(CButtonEx& button, int type)
{
    // Each button gets a bold font of its own; the form keeps it and deletes it with its
    // controls, since the button does not.
    HFONT font = CreateBoldDialogFont();
    AdoptFont(font);
    SendMessageW(button.GetHandle(), WM_SETFONT, WPARAM(font), TRUE);
    button.SetDefaultStyle(type != 1);
    const COLORREF text = type == 3 ? 0xFFFFFF : 0x000000;
    const COLORREF hover = type == 0 ? 0xA09696 : 0xFF0000;
    button.InitOwnerDraw(CButtonEx::TYPE_LINK, TRUE, FALSE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, text, hover, CButtonEx::KEEP_COLOR, GetHyperlinkCursor(), 0);
    if (type == 1)
        return FitLabelText;
    // the buttons of descriptions: unlike a link they react over their whole rectangle, and a
    // text cut by their width shows whole in their tooltip
    button.SetWholeArea(true);
    button.SetAutoTooltip(true);
    return nullptr;
}

void CFormBuilder::AddButton(int id, const wchar_t* text, int type, DWORD style)
{
    CButtonEx* button = new CButtonEx;
    HWND window = CreateControl(*button, style | FORM_TABSTOP_CHILD, text);
    FitTextFunc fit = nullptr;
    if (type == 0 || type == 1 || type == 3)
        fit = SetUpButtonType(*button, type);
    else
        ApplyFont(*button);  // stays a system-drawn button
    RegisterControl(button, id, fit);
    Bind(window);
    if (style & BS_MULTILINE) {
        // keeps its creation width: the caller sizes it
        Layout().FitAttachedWindowText(true, false, true);
    } else {
        Layout().FitAttachedWidth(false);
        Layout().left -= FORM_BUTTON_MARGIN;
        Layout().right += FORM_BUTTON_MARGIN;
        Layout().bottom = Layout().top + FORM_ROW_HEIGHT;
    }
    Place();
    Advance();
}

void CFormBuilder::AddStyledButton(int id, HICON icon, const wchar_t* text)
{
    CButtonEx* button = new CButtonEx;
    HWND window = CreateControl(*button, FORM_TABSTOP_CHILD | BS_LEFT, text);
    ApplyFont(*button);
    button->InitOwnerDraw(CButtonEx::TYPE_HOTTRACK, TRUE, FALSE, icon, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                          nullptr, 0);
    RegisterControl(button, id, nullptr);
    Bind(window);
    FitButtonRow();
    Place();
    Advance();
}

void CFormBuilder::AddHyperlink(int id, const wchar_t* text)
{
    CButtonEx* link = new CButtonEx;
    HWND window = CreateControl(*link, FORM_TABSTOP_CHILD | BS_LEFT | BS_TOP, text);
    // The link makes and keeps its own underlined font.
    link->InitAsHyperlink(GetHyperlinkCursor());
    SetWindowTextW(window, text ? text : L"");
    RegisterControl(link, id, nullptr);
    Bind(window);
    Layout().FitWindowText(window, false, false, false);
    WidenToTextWidth(window, Layout());
    Layout().top -= HYPERLINK_PADDING;
    Layout().bottom += HYPERLINK_PADDING;
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddBrowseEdit(int editId, int buttonId)
{
    CButton* button = new CButton;
    HWND buttonWindow = CreateControl(*button, FORM_TABSTOP_CHILD, GetStringTableText(L"IDS_DLG_BROWSE"));
    RegisterControl(button, buttonId, nullptr);
    ApplyFont(*button);
    Bind(buttonWindow);
    FitButtonRow();
    // at the cursor's right edge, below it
    CRect cursor = Cursor();
    int width = Layout().Width(), height = Layout().Height();
    SetCurrent(CRect(cursor.right - width, cursor.bottom, cursor.right, cursor.bottom + height));
    CRect buttonRect(Layout().left, Layout().top, Layout().right, Layout().bottom);
    SetCursor(buttonRect);

    CDDEdit* edit = new CDDEdit;
    HWND editWindow = CreateControl(*edit, FORM_TABSTOP_CHILD | ES_AUTOHSCROLL, nullptr);
    edit->LimitText(EDIT_LIMIT);
    edit->ModifyStyleEx(0, WS_EX_CLIENTEDGE, 0);
    RegisterControl(edit, editId, nullptr);
    ApplyFont(*edit);
    SetWindowTextW(editWindow, L"");
    Bind(editWindow);
    // The rest of the row, from the indented area edge to just before the button.
    int top = (buttonRect.top + buttonRect.bottom) / 2 - FORM_ROW_HEIGHT / 2;
    SetCurrent(CRect(GetLayoutArea().left + GetLeftIndent(), top, buttonRect.left - BROWSE_GAP, top + FORM_ROW_HEIGHT));
    Commit();
    Advance();
}

void CFormBuilder::AddOkCancelButtons(const CTagMap& texts)
{
    CButton* buttons[2] = {new CButton, new CButton};
    const wchar_t* keys[2] = {L"IDS_DLG_CANCEL", L"IDS_DLG_OK"};
    const INT_PTR ids[2] = {IDCANCEL, IDOK};
    for (int i = 0; i < 2; ++i) {
        TStrW text = texts.GetTag(keys[i]);
        RECT r = {0, 0, 10, 10};
        buttons[i]->CreateAndTag(GetFormWindow(), &r, text, FORM_TABSTOP_CHILD, 0, reinterpret_cast<HMENU>(ids[i]));
        // In the control list for their lifetime, but without a control id: their clicks reach
        // the dialog as IDOK and IDCANCEL.
        AdoptControl(buttons[i]);
        ApplyFont(*buttons[i]);
    }
    // A local layout rectangle: the form's cursor and bound control stay as they are. The area
    // is the form's own (virtual) client area: a described dialog's leaves its bars out.
    CDlgRect layout;
    RECT area = GetFormInterface().GetClientRect();
    CRect client(area.left, area.top, area.right, area.bottom);
    client.DeflateRect(10, 10, 10, 10);
    layout.SetReference(client);
    HWND cancel = buttons[0]->GetHandle();
    layout.Attach(cancel);
    layout = RectOf(cancel);
    layout.right = layout.left + FORM_OK_CANCEL_WIDTH;
    layout.bottom = layout.top + FORM_ROW_HEIGHT;
    layout.AlignBottom(true);
    layout.AlignRight(true);
    layout.UpdateFromWindow(nullptr);
    layout.UpdateWindow();
    HWND ok = buttons[1]->GetHandle();
    layout.Attach(ok);
    layout = RectOf(ok);
    layout.right = layout.left + FORM_OK_CANCEL_WIDTH;
    layout.bottom = layout.top + FORM_ROW_HEIGHT;
    layout.AlignBottom(true);
    layout.MoveLeftOf(10);
    layout.UpdateWindow();
}

void CFormBuilder::AddTrackBar(int id, float position, int leftId, const wchar_t* leftText, int rightId,
                               const wchar_t* rightText, int bottomId, const wchar_t* bottomText)
{
    // the labels keep their texts on one line, with a unit to spare for the rounding of units
    HWND leftWindow = CreateStaticText(leftId, FORM_CHILD | SS_LEFTNOWORDWRAP, leftText);
    Layout().right = Layout().left + TRACKBAR_LABEL_WIDTH;
    Layout().FitWindowText(leftWindow, false, false, false);
    Layout().right += 2;
    Place();

    HWND rightWindow = CreateStaticText(rightId, FORM_CHILD | SS_RIGHT, rightText);
    Layout().right = Layout().left + TRACKBAR_LABEL_WIDTH;
    Layout().FitWindowText(rightWindow, false, false, false);
    Layout().right += 2;
    CRect cursor = Cursor();
    int width = Layout().Width();
    int height = Layout().Height();
    SetCurrent(CRect(cursor.right - width, cursor.bottom, cursor.right, cursor.bottom + height));
    SetCursor(Layout());

    CTrackBarCtrl* bar = new CTrackBarCtrl;
    HWND barWindow = CreateControl(*bar, FORM_TABSTOP_CHILD | TBS_BOTH | TBS_NOTICKS, nullptr);
    bar->ModifyStyleEx(0, WS_EX_CLIENTEDGE, 0);
    RegisterControl(bar, id, nullptr);
    bar->SetRange(0, TRACKBAR_RANGE, TRUE);
    bar->SetTicFreq(1);
    bar->SetPos(TrackBarPositionFromPercent(position), TRUE);
    Bind(barWindow);
    Layout().bottom = Layout().top + TRACKBAR_HEIGHT;
    Layout().AlignTop(true);
    Layout().SpanBetween(leftWindow, rightWindow);
    Layout().left += TRACKBAR_LABEL_GAP;
    Layout().right -= TRACKBAR_LABEL_GAP;
    Advance();

    HWND bottomWindow = CreateStaticText(bottomId, FORM_CHILD | SS_CENTER, bottomText);
    SpanCursorWidth();
    Layout().FitWindowText(bottomWindow, true, false, true);
    Place();
    Advance();

    CenterOn(leftWindow, barWindow);
    CenterOn(rightWindow, barWindow);
}

void CFormBuilder::SetToolTip(int id, int toolTipId, const wchar_t* text)
{
    CWnd* target = GetControl(id);
    if (!target)
        return;
    HWND targetWindow = target->GetHandle();
    CToolTipCtrl* tip = dynamic_cast<CToolTipCtrl*>(GetControl(toolTipId));
    if (!tip) {
        tip = new CToolTipCtrl;
        RECT r = {0, 0, 10, 10};
        // A popup's menu argument is a menu handle, not an id: a window id there makes the
        // creation fail. The id is still taken, so the ids of later controls stay the same.
        (void)NewWindowId();
        tip->CreateAndTag(targetWindow, &r, L"", WS_POPUP | TTS_NOFADE | TTS_NOANIMATE | TTS_ALWAYSTIP, 0, nullptr);
        SetWindowPos(tip->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        RegisterControl(tip, toolTipId, nullptr);
    }
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_CENTERTIP;
    tool.hwnd = targetWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(targetWindow);
    tool.rect = {0, 0, 1000, 1000};
    tool.lpszText = const_cast<wchar_t*>(text ? text : L"");
    tip->AddTool(tool);
    HWND tipWindow = tip->GetHandle();
    tip->SetDelayTime(TTDT_AUTOPOP, 10000);
    tip->SetDelayTime(TTDT_INITIAL, 1);
    tip->SetDelayTime(TTDT_RESHOW, 1);
    SetPropW(targetWindow, PROP_TOOLTIPCTRL, tipWindow);
}

void CFormBuilder::CreateReBar(int toolBarId, int reBarId, BOOL large)
{
    CReBarCtrl* rebar = new CReBarCtrl;
    CreateControl(*rebar, FORM_TABSTOP_CHILD, nullptr);
    RegisterControl(rebar, reBarId, nullptr);
    REBARINFO info = {};
    info.cbSize = sizeof(info);
    rebar->SetBarInfo(info);

    CToolBarCtrl* toolBar = new CToolBarCtrl;
    HWND toolBarWindow = CreateControl(*toolBar, FORM_TABSTOP_CHILD | TBSTYLE_TRANSPARENT | TBSTYLE_LIST | TBSTYLE_FLAT |
                                                     TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_TOP,
                                       nullptr);
    ApplyFont(*toolBar);
    RECT size = large ? RECT{0, 0, 40, 36} : RECT{0, 0, 20, 18};
    ScaleRectByDialogBaseUnits(toolBarWindow, size);
    toolBar->SetButtonSize(size.right - size.left, size.bottom - size.top);
    toolBar->SetIndent(1);
    RegisterControl(toolBar, toolBarId, nullptr);

    // The rebar aligns itself to the top of the form: no layout step.
    const int row = ScaleForScreenDpiY(large ? 38 : 22);
    REBARBANDINFOW band = {};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
    band.fStyle = RBBS_VARIABLEHEIGHT;
    band.hwndChild = toolBarWindow;
    band.cyMinChild = UINT(row + 2);
    band.cx = 200;
    band.cyMaxChild = UINT(row * 6 + 2);
    rebar->InsertBand(-1, band);
}

void CFormBuilder::CreateStatusBar(int id, BOOL sizeGrip, BOOL parentAligned)
{
    CStatusBarCtrl* bar = new CStatusBarCtrl;
    DWORD style = FORM_TABSTOP_CHILD | (sizeGrip ? SBARS_SIZEGRIP : 0) | (parentAligned ? 0 : CCS_NOPARENTALIGN);
    CreateControl(*bar, style, nullptr);
    ApplyFont(*bar);
    RegisterControl(bar, id, nullptr);
}

} // namespace Velmorak::Zuli

// The form's builders for pictures: images, image buttons, the wait bar and the gradient panel.

namespace Velmorak::Zuli {

void CFormBuilder::AddImage(int id, HICON icon)
{
    SetLeftIndent(0);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
    auto* image = new TGdiplusImageCtrl<CWnd>;
    HWND window = image->Create(GetFormWindow(), bitmap.get(), NewWindowId());
    RegisterControl(image, id, nullptr);
    Bind(window);
    // A fixed box whatever the icon's size, at the cursor's left.
    int top = Cursor().bottom;
    SetCurrent(CRect(0, top, FORM_IMAGE_BOX, top + FORM_IMAGE_BOX));
    Layout().AlignLeft(true);
    Commit();
    // What follows starts beside the image, at its top.
    Layout().bottom = Layout().top;
    SetLeftIndent(FORM_TITLED_INDENT);
}

void CFormBuilder::AddImageFromObject(int id, Gdiplus::Image* picture)
{
    std::unique_ptr<Gdiplus::Bitmap> copy;
    auto* image = new TGdiplusImageCtrl<CWnd>;
    HWND window = image->Create(GetFormWindow(), BitmapOfImage(picture, copy), NewWindowId());
    RegisterControl(image, id, nullptr);
    ApplyFont(*image);
    Bind(window);
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed)
{
    std::unique_ptr<Gdiplus::Bitmap> copy;
    auto* button = new TGdiplusImageButtonCtrl<>;
    HWND window = button->Create(GetFormWindow(), BitmapOfImage(image, copy), NewWindowId());
    if (hover)
        button->SetHoverImage(BitmapOfImage(hover, copy));
    if (pressed)
        button->SetPressedImage(BitmapOfImage(pressed, copy));
    RegisterControl(button, id, nullptr);
    // The form's font reaches the drawn text directly: it is not the button's to keep.
    button->SetFontHandle(GetCurrentFont());
    Bind(window);
    Place();
    Commit();
    Advance();
}

void CFormBuilder::AddImageButtonFromIcon(int id, HICON icon)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
    AddImageButton(id, bitmap.get(), nullptr, nullptr);
}

void CFormBuilder::AddWaitBar(int id)
{
    auto* bar = new TWaitBarCtrl<>;
    HWND window = bar->Create(GetFormWindow(), NewWindowId());
    RegisterControl(bar, id, nullptr);
    Bind(window);
    SpanCursorRow(FORM_ROW_HEIGHT);
    Place();
    Advance();
}

void CFormBuilder::AddIUICtrl(int id, Gdiplus::Image* picture)
{
    auto* panel = new CIUICtrl;
    CreateControl(*panel, FORM_TABSTOP_CHILD, nullptr);
    ApplyFont(*panel);
    std::unique_ptr<Gdiplus::Bitmap> copy;
    panel->SetPicture(BitmapOfImage(picture, copy));
    // No layout step: the caller places the panel (SetControlRect).
    RegisterControl(panel, id, nullptr);
}

} // namespace Velmorak::Zuli
