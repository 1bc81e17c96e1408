// CFormControls: the form's operations on texts, states, geometry, colours and values of its
// controls; then on list views, tree views, combo boxes and tool bars; then on pictures.
#include "ui/form/FormOperations.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowsVersion.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/ListCtrls.h"
#include "ui/controls/Static.h"
#include "ui/controls/ToolTipCtrl.h"
#include "ui/drawing/IconBitmap.h"
#include "ui/units/DialogUnits.h"

namespace Velmorak::Zuli {

namespace {

FitTextFunc FitFunctionOf(HWND window)
{
    return reinterpret_cast<FitTextFunc>(GetPropW(window, PROP_FITTEXTFUNC));
}

void RunFitText(HWND window)
{
    if (FitTextFunc fit = FitFunctionOf(window))
        fit(window);
}

void RedrawNow(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

} // namespace

wchar_t PasswordCharForVersion(int versionCode)
{
    switch (versionCode) {
    case WINVER_CODE_XP_HOME:
    case WINVER_CODE_XP_PRO:
    case WINVER_CODE_2003:
        return wchar_t(0x25CF);
    default:
        return L'*';
    }
}

BOOL CFormControls::IsControlEnabled(int id)
{
    HWND window = id == -1 ? nullptr : GetControlWindow(id);
    return window ? IsWindowEnabled(window) : FALSE;
}

void CFormControls::EnableControl(int id, BOOL enable)
{
    CWnd* control = GetControl(id);
    if (!control)
        return;
    EnableWindow(control->GetHandle(), enable);
    RepaintArea(control->GetHandle());
}

void CFormControls::ShowControl(int id, BOOL show)
{
    if (CWnd* control = GetControl(id))
        ::ShowWindow(control->GetHandle(), show ? SW_SHOW : SW_HIDE);
}

TStrW CFormControls::GetControlText(int id)
{
    CWnd* control = GetControl(id);
    return control && control->GetHandle() ? control->GetWindowText() : TStrW();
}

void CFormControls::SetControlText(int id, const wchar_t* text)
{
    CWnd* control = GetControl(id);
    if (!control || !control->GetHandle())
        return;
    if (control->GetWindowText().Compare(text ? text : L"") == 0)
        return;
    HWND window = control->GetHandle();
    SetWindowTextW(window, text ? text : L"");
    RunFitText(window);
    RepaintArea(window);
}

HFONT CFormControls::GetControlFont(int id)
{
    CWnd* control = GetControl(id);
    return control ? reinterpret_cast<HFONT>(SendMessageW(control->GetHandle(), WM_GETFONT, 0, 0)) : nullptr;
}

void CFormControls::SetLabelFont(int id, HFONT font)
{
    AdoptFont(font);
    CWnd* control = GetControl(id);
    if (!control)
        return;
    HWND window = control->GetHandle();
    if (auto* label = dynamic_cast<CGdiplusLabelCtrl*>(control)) {
        label->SetFontHandle(font);
        label->Refresh();
    } else {
        SendMessageW(window, WM_SETFONT, WPARAM(font), TRUE);
    }
    RunFitText(window);
    RepaintArea(window);
}

HWND CFormControls::SetFocusControl(int id)
{
    CWnd* control = GetControl(id);
    return control ? SetFocus(control->GetHandle()) : nullptr;
}

RECT CFormControls::GetControlRect(int id)
{
    RECT r = {};
    if (CWnd* control = GetControl(id))
        CDlgRect::FromWindow(control->GetHandle(), r);
    return r;
}

void CFormControls::SetControlRect(int id, const RECT& rect)
{
    if (CWnd* control = GetControl(id))
        MoveToRect(control->GetHandle(), rect);
}

void CFormControls::SetControlToolTip(int id, const wchar_t* text)
{
    CWnd* control = GetControl(id);
    if (!control)
        return;
    HWND window = control->GetHandle();
    auto* tip = dynamic_cast<CToolTipCtrl*>(CWnd::FromHandle(static_cast<HWND>(GetPropW(window, PROP_TOOLTIPCTRL))));
    if (!tip)
        return;
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    if (!tip->GetToolInfo(tool))
        return;
    tool.lpszText = const_cast<wchar_t*>(text ? text : L"");
    tip->SetToolInfo(tool);
}

void CFormControls::SetLabelColor(int id, COLORREF colour)
{
    CWnd* control = GetControl(id);
    if (auto* drawn = dynamic_cast<CGdiplusLabelCtrl*>(control)) {
        drawn->SetTextColor(colour);
        RepaintArea(drawn->GetHandle());
    } else if (auto* label = dynamic_cast<CStatic*>(control)) {
        label->SetTextColor(colour);
        RepaintArea(label->GetHandle());
    } else if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetTextColor(colour);
        RedrawNow(button->GetHandle());
    }
}

// An image button has a text colour and a hover colour of its own, as an owner-drawn one has:
// each operation sets its one.
void CFormControls::SetButtonTextColor(int id, COLORREF colour)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetTextColor(colour);
        RedrawNow(button->GetHandle());
    } else if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control)) {
        imageButton->SetTextColor(colour);
    }
}

void CFormControls::SetButtonHoverColor(int id, COLORREF colour)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetHoverColor(colour);
        RedrawNow(button->GetHandle());
    } else if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control)) {
        imageButton->SetHoverTextColor(colour);
    }
}

void CFormControls::SetCheck(int id, int state)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButton*>(control))
        button->SetCheck(state);
    else if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control))
        imageButton->SetLatched(state != 0);
}

int CFormControls::GetCheck(int id)
{
    CWnd* control = GetControl(id);
    if (auto* button = dynamic_cast<CButton*>(control))
        return button->GetCheck();
    if (auto* imageButton = dynamic_cast<TGdiplusImageButtonCtrl<>*>(control))
        return imageButton->IsLatched() ? 1 : 0;
    return 0;
}

void CFormControls::SetProgress(int id, double percent)
{
    CWnd* control = GetControl(id);
    if (auto* bar = dynamic_cast<CProgressBarCtrl*>(control))
        (void)bar->SetPos(int(percent));  // the previous position is not needed
    else if (auto* track = dynamic_cast<CTrackBarCtrl*>(control))
        track->SetPos(TrackBarPositionFromPercent(percent), TRUE);
    else if (auto* updown = dynamic_cast<CUpDownCtrl*>(control))
        (void)updown->SetPos32(int(percent));  // the previous position is not needed
}

double CFormControls::GetProgress(int id)
{
    CWnd* control = GetControl(id);
    if (auto* bar = dynamic_cast<CProgressBarCtrl*>(control))
        return double(bar->GetPos());
    if (auto* track = dynamic_cast<CTrackBarCtrl*>(control))
        return double(track->GetPos()) * 100.0 / TRACKBAR_RANGE;
    if (auto* updown = dynamic_cast<CUpDownCtrl*>(control))
        return double(updown->GetPos32());
    return 0.0;
}

BOOL CFormControls::IsPasswordVisible(int id)
{
    auto* edit = dynamic_cast<CDDEdit*>(GetControl(id));
    if (!edit)
        return FALSE;
    return edit->GetPasswordChar() == 0;
}

void CFormControls::SetPasswordVisible(int id, BOOL visible)
{
    auto* edit = dynamic_cast<CDDEdit*>(GetControl(id));
    if (!edit)
        return;
    wchar_t mask = visible ? 0 : PasswordCharForVersion(GetWindowsVersion());
    edit->SetPasswordChar(mask);
    RedrawWindow(edit->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CFormControls::SetDefaultButton(int id)
{
    auto* button = dynamic_cast<CButton*>(GetControl(id));
    if (!button)
        return;
    HWND form = GetFormWindow();
    LRESULT current = SendMessageW(form, DM_GETDEFID, 0, 0);
    if (HIWORD(current) == DC_HASDEFID) {
        if (HWND previous = GetDlgItem(form, LOWORD(current))) {
            DWORD style = DWORD(GetWindowLongPtrW(previous, GWL_STYLE)) & 0xFFFF;
            CButton(previous).SetButtonStyle(style & ~DWORD(BS_DEFPUSHBUTTON), TRUE);
        }
    }
    SendMessageW(form, DM_SETDEFID, WPARAM(GetWindowLongPtrW(button->GetHandle(), GWLP_ID)), 0);
}

} // namespace Velmorak::Zuli

// The form's operations on list views, tree views, combo boxes and tool bars.

namespace Velmorak::Zuli {

namespace {

// The list view's columns after the first that FillListView fills at most.
constexpr int LIST_LAST_COLUMN = 99;

int CALLBACK CompareListData(LPARAM a, LPARAM b, LPARAM sort)
{
    int first = int(a);
    int second = int(b);
    return reinterpret_cast<IListComparer*>(sort)->Compare(&first, &second);
}

int ItemData(HWND list, int item)
{
    LVITEMW lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    CListViewRef(list).GetItem(lv);
    return int(lv.lParam);
}

int TreeItemData(HWND tree, HTREEITEM item)
{
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    CTreeViewRef(tree).GetItem(tv);
    return int(tv.lParam);
}

HTREEITEM NextTreeItem(HWND tree, UINT flag, HTREEITEM item)
{
    return CTreeViewRef(tree).GetNextItem(item, flag);
}

} // namespace

int CFormControls::IconIndexOf(IListEntry& entry)
{
    TStrW source = entry.GetIconSource();
    if (source.IsEmpty())
        return -1;
    int index = GetSmallIcons().GetIconIndex(source);
    // the large cache keeps the same icons for the views that show them large
    (void)GetLargeIcons().GetIconIndex(source);
    return index;
}

int CFormControls::FillListView(int id, const CListEntries* entries, BOOL append)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CListViewCtrl*>(control))
        return FillList(control->GetHandle(), entries, append);
    if (dynamic_cast<CTreeViewCtrl*>(control) || dynamic_cast<CTreeViewCtrlEx*>(control))
        return FillTree(control->GetHandle(), entries);
    return 0;
}

int CFormControls::FillList(HWND list, const CListEntries* entries, BOOL append)
{
    CListViewRef view(list);
    LockWindowUpdate(list);
    if (!append)
        view.DeleteAllItems();
    for (int i = 0; entries && i < entries->GetCount(); ++i) {
        IListEntry& entry = *entries->GetAt(i);
        TStrW first = entry.GetColumnText(0);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = view.GetItemCount();
        item.pszText = const_cast<wchar_t*>(first.GetBuffer() ? first.GetBuffer() : L"");
        int index = view.InsertItem(item);
        if (index < 0)
            continue;
        LVITEMW data = {};
        data.mask = LVIF_PARAM;
        data.iItem = index;
        data.lParam = LPARAM(entry.GetData());
        view.SetItem(data);
        // The columns end at the first empty text, even when a later column has one.
        for (int column = 1; column <= LIST_LAST_COLUMN; ++column) {
            TStrW text = entry.GetColumnText(column);
            if (text.IsEmpty())
                break;
            LVITEMW sub = {};
            sub.mask = LVIF_TEXT;
            sub.iItem = index;
            sub.iSubItem = column;
            sub.pszText = const_cast<wchar_t*>(text.GetBuffer());
            view.SetItem(sub);
        }
        int image = IconIndexOf(entry);
        if (!entry.GetIconSource().IsEmpty()) {
            LVITEMW picture = {};
            picture.mask = LVIF_IMAGE;
            picture.iItem = index;
            picture.iImage = image;
            view.SetItem(picture);
        }
    }
    return LockWindowUpdate(nullptr);
}

int CFormControls::FillTree(HWND tree, const CListEntries* entries)
{
    if (!entries)
        return 0;
    for (int i = 0; i < entries->GetCount(); ++i) {
        IListEntry& entry = *entries->GetAt(i);
        TStrW text = entry.GetColumnText(-1);
        int image = IconIndexOf(entry);
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<wchar_t*>(text.GetBuffer() ? text.GetBuffer() : L"");
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        insert.item.lParam = LPARAM(entry.GetData());
        CTreeViewRef(tree).InsertItem(insert);
    }
    return entries->GetCount();
}

void CFormControls::SetListColumns(int id, const TArray<TStrW>& titles, const CDataValues& widths)
{
    auto* list = dynamic_cast<CListViewCtrl*>(GetControl(id));
    if (!list)
        return;
    list->DeleteAllItems();
    for (int i = 0; i < titles.GetCount() && i < widths.GetCount(); ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.pszText = const_cast<wchar_t*>(titles[i].GetBuffer() ? titles[i].GetBuffer() : L"");
        if (widths[i] != -1) {
            column.mask |= LVCF_WIDTH;
            column.cx = widths[i];
        }
        (void)list->InsertColumn(i, column);  // the new index is not needed; a failed insert leaves the column out
    }
}

void CFormControls::SortListView(int id, IListComparer* comparer)
{
    auto* list = dynamic_cast<CListViewCtrl*>(GetControl(id));
    if (list && comparer)
        list->SortItems(CompareListData, reinterpret_cast<LPARAM>(comparer));
}

void CFormControls::SelectListItems(int id, const CDataValues& values)
{
    if (values.IsEmpty())
        return;
    CWnd* control = GetControl(id);
    if (dynamic_cast<CListViewCtrl*>(control)) {
        HWND list = control->GetHandle();
        CListViewRef view(list);
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED;
        int item = -1;
        while ((item = view.GetNextItem(item, LVNI_SELECTED)) >= 0)
            view.SetItemState(item, state);
        int count = view.GetItemCount();
        for (item = 0; item < count; ++item) {
            if (values.Find(ItemData(list, item)) < 0)
                continue;
            state.state = LVIS_SELECTED;
            view.SetItemState(item, state);
            view.EnsureVisible(item, FALSE);
            break;
        }
    } else if (dynamic_cast<CTreeViewCtrl*>(control) || dynamic_cast<CTreeViewCtrlEx*>(control)) {
        HWND tree = control->GetHandle();
        for (HTREEITEM item = NextTreeItem(tree, TVGN_ROOT, nullptr); item; item = NextTreeItem(tree, TVGN_NEXT, item)) {
            if (TreeItemData(tree, item) != values[0])
                continue;
            CTreeViewRef(tree).SelectItem(item);
            CTreeViewRef(tree).EnsureVisible(item);
            break;
        }
    }
}

void CFormControls::GetSelectedItems(int id, CDataValues& values)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CTreeViewCtrl*>(control) || dynamic_cast<CTreeViewCtrlEx*>(control)) {
        HWND tree = control->GetHandle();
        if (HTREEITEM caret = NextTreeItem(tree, TVGN_CARET, nullptr))
            values.Add(TreeItemData(tree, caret));
    } else if (dynamic_cast<CListViewCtrl*>(control)) {
        HWND list = control->GetHandle();
        int item = -1;
        while ((item = CListViewRef(list).GetNextItem(item, LVNI_SELECTED)) >= 0)
            values.Add(ItemData(list, item));
    }
}

int CFormControls::GetSelectedIndex(int id)
{
    CWnd* control = GetControl(id);
    if (auto* edit = dynamic_cast<CDDEdit*>(control))
        return int(edit->GetSel());
    if (auto* combo = dynamic_cast<CComboBox*>(control))
        return combo->GetCurSel();
    CDataValues selected;
    GetSelectedItems(id, selected);
    return selected.IsEmpty() ? -1 : selected[0];
}

void CFormControls::SetEditSelection(int id, int start, int end, BOOL keepScroll)
{
    CWnd* control = GetControl(id);
    if (auto* edit = dynamic_cast<CDDEdit*>(control)) {
        edit->SetSel(start, end);
        if (!keepScroll)
            edit->ScrollCaret();
    } else if (auto* combo = dynamic_cast<CComboBox*>(control)) {
        combo->SetCurSel(start);
    } else {
        CDataValues one;
        one.SetCompareFunction(CompareIntElements);
        one.Add(start);
        SelectListItems(id, one);
    }
}

void CFormControls::SetComboItems(int id, const TArray<TStrW>* texts)
{
    auto* combo = dynamic_cast<CComboBox*>(GetControl(id));
    if (!combo)
        return;
    combo->ResetContent();
    for (int i = 0; texts && i < texts->GetCount(); ++i)
        (void)combo->AddString((*texts)[i].GetBuffer());  // the new index is not needed; a failed add leaves the item out
}

HWND CFormControls::ToolBarWindow(int toolBarId)
{
    auto* toolBar = dynamic_cast<CToolBarCtrl*>(GetControl(toolBarId));
    return toolBar ? toolBar->GetHandle() : nullptr;
}

int CFormControls::AddToolBarButton(int toolBarId, int buttonId, int image, const wchar_t* text)
{
    HWND toolBar = ToolBarWindow(toolBarId);
    if (!toolBar)
        return 0;
    int command = NextToolbarCommand();
    MapCommand(command, buttonId);
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_AUTOSIZE;
    button.iString = text && *text ? reinterpret_cast<INT_PTR>(text) : -1;
    CToolBarRef bar(toolBar);
    bar.SetButtonStructSize();
    return bar.AddButtons(1, &button);
}

void CFormControls::AddToolBarSeparator(int toolBarId)
{
    HWND toolBar = ToolBarWindow(toolBarId);
    if (!toolBar)
        return;
    TBBUTTON separator = {};
    separator.fsStyle = BTNS_SEP;
    CToolBarRef bar(toolBar);
    bar.SetButtonStructSize();
    bar.InsertButton(bar.GetButtonCount(), separator);
}

void CFormControls::ShowToolBarButton(int toolBarId, int buttonId, BOOL show)
{
    if (HWND toolBar = ToolBarWindow(toolBarId))
        CToolBarRef(toolBar).HideButton(CommandFromControlId(buttonId), !show);
}

void CFormControls::EnableToolBarButton(int toolBarId, int buttonId, BOOL enable)
{
    if (HWND toolBar = ToolBarWindow(toolBarId))
        CToolBarRef(toolBar).EnableButton(CommandFromControlId(buttonId), enable);
}

void CFormControls::SetToolBarImageLists(int toolBarId, HIMAGELIST normal, HIMAGELIST hot, HIMAGELIST disabled)
{
    HWND toolBar = ToolBarWindow(toolBarId);
    if (!toolBar)
        return;
    CToolBarRef bar(toolBar);
    if (normal)
        bar.SetImageList(normal);
    if (hot)
        bar.SetHotImageList(hot);
    if (disabled)
        bar.SetDisabledImageList(disabled);
}

} // namespace Velmorak::Zuli

// The form's operations on the pictures of its controls: image controls, image buttons and
// owner-drawn buttons, and the message icons beside a text.

namespace Velmorak::Zuli {

namespace {

using CImageButton = TGdiplusImageButtonCtrl<>;

// Form flag bit 0: the message icons stay at the indent and the text moves to 24 units.
constexpr DWORD FORM_FLAG_ICONS_AT_INDENT = 1;
constexpr int MESSAGE_ICON_INDENT = 24;

// Both kinds of image control: plain images and image buttons.
template <class F>
bool WithImageCtrl(CWnd* control, F action)
{
    if (auto* image = dynamic_cast<TGdiplusImageCtrl<CWnd>*>(control)) {
        action(*image);
        return true;
    }
    if (auto* image = dynamic_cast<TGdiplusImageCtrl<CGdiplusLabelCtrl>*>(control)) {
        action(*image);
        return true;
    }
    return false;
}

RECT ToPixels(const RECT& units)
{
    RECT r = units;
    ScaleRectByDialogBaseUnits(nullptr, r);
    return r;
}

} // namespace

void CFormControls::SetButtonImage(int id, HICON icon)
{
    CWnd* control = GetControl(id);
    if (!control)
        return;
    if (auto* button = dynamic_cast<CButtonEx*>(control)) {
        button->SetIcon(icon, nullptr, nullptr, nullptr, 0);
        RepaintArea(button->GetHandle());
        return;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
    SetImageBitmap(id, bitmap.get(), TRUE);
}

void CFormControls::SetImage(int id, int kind, Gdiplus::Image* image)
{
    auto* button = dynamic_cast<CImageButton*>(GetControl(id));
    if (!button)
        return;
    std::unique_ptr<Gdiplus::Bitmap> copy;
    Gdiplus::Bitmap* bitmap = BitmapOfImage(image, copy);
    switch (kind) {
    case FORM_IMAGE_NORMAL: button->SetImageBitmap(bitmap, FALSE); break;
    case FORM_IMAGE_HOVER: button->SetHoverImage(bitmap); break;
    case FORM_IMAGE_PRESSED: button->SetPressedImage(bitmap); break;
    case FORM_IMAGE_OVERLAY: button->SetOverlayImage(bitmap); break;
    default: break;
    }
}

void CFormControls::SetImageBitmap(int id, Gdiplus::Image* image, BOOL resize)
{
    CWnd* control = GetControl(id);
    std::unique_ptr<Gdiplus::Bitmap> copy;
    Gdiplus::Bitmap* bitmap = BitmapOfImage(image, copy);
    if (WithImageCtrl(control, [&](auto& ctrl) { ctrl.SetImageBitmap(bitmap, resize); }))
        RepaintArea(control->GetHandle());
}

void CFormControls::InvalidateImage(int id)
{
    CWnd* control = GetControl(id);
    if (WithImageCtrl(control, [](auto&) {}))
        RepaintArea(control->GetHandle());
}

void CFormControls::SetImageButtonMargins(int id, const RECT& margins)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id))) {
        button->SetTextMargins(ToPixels(margins));
        RepaintArea(button->GetHandle());
    }
}

void CFormControls::SetImageButtonOverlaySize(int id, const RECT& size)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id))) {
        button->SetOverlayRect(ToPixels(size));
        RepaintArea(button->GetHandle());
    }
}

void CFormControls::SetImageButtonTextAlign(int id, int alignment)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id)))
        button->SetAlignment(alignment);
}

void CFormControls::SetImageButtonImageAlign(int id, int horizontal, int vertical)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id)))
        button->SetImageAlignment(horizontal, vertical);
}

void CFormControls::SetImageButtonRect(int id, const RECT& rect)
{
    if (auto* button = dynamic_cast<CImageButton*>(GetControl(id)))
        button->SetImageRect(rect);
}

void CFormControls::ArrangeMessageIcons(int warningId, int errorId, int textId, const wchar_t* text)
{
    const BOOL autoLayout = GetAutoLayout();
    const int indent = GetLeftIndent();
    const bool iconsAtIndent = (GetFormFlags() & FORM_FLAG_ICONS_AT_INDENT) != 0;
    SetAutoLayout(FALSE);
    if (!iconsAtIndent)
        SetLeftIndent(indent - MESSAGE_ICON_INDENT);
    // Without automatic layout the icons and then the text start at the same height.
    RECT icons = {};
    const struct {
        int id;
        const wchar_t* picture;
    } kinds[] = {{warningId, L"BMP_ICON_WARNING"}, {errorId, L"BMP_ICON_ERROR"}};
    for (const auto& kind : kinds) {
        if (kind.id == -1)
            continue;
        std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(kind.picture);
        AddImageFromObject(kind.id, picture ? picture->GetImage() : nullptr);
        RECT r = GetControlRect(kind.id);
        UnionRect(&icons, &icons, &r);
    }
    SetLeftIndent(indent);
    SetAutoLayout(autoLayout);
    if (iconsAtIndent)
        SetLeftIndent(MESSAGE_ICON_INDENT);
    GetFormInterface().AddLabel(textId, text);
    SetLeftIndent(indent);

    // A text lower than the icons is centred on them.
    RECT label = GetControlRect(textId);
    if (label.bottom - label.top < icons.bottom - icons.top) {
        CDlgRect centred;
        centred = label;
        centred.SetReference(icons);
        centred.CenterVertically();
        SetControlRect(textId, centred);
    }
}

} // namespace Velmorak::Zuli
