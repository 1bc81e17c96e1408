// The entry editor.
#include "features/passwordmanager/editor/DlgHVREditEntry.h"
#include "core/base/Result.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowsVersion.h"
#include "crypto/keys/Password.h"
#include "features/passwordmanager/editor/FitText.h"
#include "features/passwordmanager/editor/OwnerScope.h"
#include "features/passwordmanager/records/EntryUrl.h"
#include "features/passwordmanager/records/PasswordDatabase.h"
#include "product/ui/UI.h"
#include <algorithm>
#include <ctime>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

namespace {

struct NamedControl {
    const wchar_t* name;
    int id;
};

const NamedControl kControls[] = {
    {L"CtrlTitle", CDlgHVREditEntry::ID_TITLE},
    {L"CtrlIcon", CDlgHVREditEntry::ID_ICON},
    {L"CtrlButtonGoOnline", CDlgHVREditEntry::ID_GOONLINE},
    {L"CtrlButtonGeneratePW", CDlgHVREditEntry::ID_GENERATEPW},
    {L"CtrlComboCategory", CDlgHVREditEntry::ID_CATEGORY},
    {L"CtrlButtonDelete", CDlgHVREditEntry::ID_DELETE},
    {L"CtrlButtonShowHide", CDlgHVREditEntry::ID_SHOWHIDE},
    {L"CtrlEditPassword", CDlgHVREditEntry::ID_PASSWORD},
    {L"CtrlEditID", CDlgHVREditEntry::ID_EDITID},
    {L"CtrlEditInfo", CDlgHVREditEntry::ID_INFO},
    {L"CtrlEditURL", CDlgHVREditEntry::ID_URL},
    {L"CtrlEditUsername", CDlgHVREditEntry::ID_USERNAME},
    {L"CtrlCheckAutofillPassword", CDlgHVREditEntry::ID_AUTOFILL},
};

// The record cells the text fields show, in the order they are stored.
struct TextField {
    int control;
    uint16_t cell;
};
const TextField kTextFields[] = {
    {CDlgHVREditEntry::ID_EDITID, PWFIELD_ID},     {CDlgHVREditEntry::ID_PASSWORD, PWFIELD_PASSWORD},
    {CDlgHVREditEntry::ID_INFO, PWFIELD_INFO},     {CDlgHVREditEntry::ID_URL, PWFIELD_URL},
    {CDlgHVREditEntry::ID_USERNAME, PWFIELD_USERNAME}, {CDlgHVREditEntry::ID_CATEGORY, PWFIELD_CATEGORY},
};

} // namespace

CDlgHVREditEntry::CDlgHVREditEntry(CUI& owner, CPasswordDatabase* database, CPasswordEntry& record, bool isNew,
                                   IProductHost* product)
    : m_owner(owner), m_database(database), m_record(record), m_isNew(isNew ? 1 : 0), m_product(product)
{
}

CDlgHVREditEntry::~CDlgHVREditEntry() = default;

const wchar_t* CDlgHVREditEntry::ShowHideCaption(int windowsVersion)
{
    const bool xpLook = windowsVersion == WINVER_CODE_XP_HOME || windowsVersion == WINVER_CODE_XP_PRO ||
                        windowsVersion == WINVER_CODE_2003;
    return xpLook ? L"\u25CF" : L"*";
}

void CDlgHVREditEntry::OnBeforeBuild()
{
    for (const NamedControl& control : kControls)
        SetControlId(control.name, control.id);
    CXMLDialogImpl::OnBeforeBuild();
}

void CDlgHVREditEntry::RegisterStandardActions()
{
    RegisterAction(L"OnChangeEditId", &CDlgHVREditEntry::OnChangeEditId);
    RegisterAction(L"OnChangeEditUrl", &CDlgHVREditEntry::OnChangeEditUrl);
    RegisterAction(L"OnButtonGeneratepw", &CDlgHVREditEntry::OnButtonGeneratepw);
    RegisterAction(L"OnButtonDelete", &CDlgHVREditEntry::OnButtonDelete);
    RegisterAction(L"OnButtonGoonline", &CDlgHVREditEntry::OnButtonGoonline);
    RegisterAction(L"OnButtonShowhide", &CDlgHVREditEntry::OnButtonShowhide);
    RegisterAction(L"OnSelchangeComboCategory", &CDlgHVREditEntry::OnSelchangeComboCategory);
    CXMLDialogImpl::RegisterStandardActions();
}

BOOL CDlgHVREditEntry::OnInitDialog()
{
    // The window hook neither fills nor captures a dialog that carries this property.
    SetPropW(m_hWnd, UI_IGNOREDIALOG_PROPERTY, reinterpret_cast<HANDLE>(1));
    CXMLDialogImpl::OnInitDialog();
    FillCategories();
    SetControlText(ID_SHOWHIDE, ShowHideCaption(GetWindowsVersion()));
    LoadFields();
    RefreshLayout();
    SetFocusControl(ID_PASSWORD);
    // FALSE: the focus set here stays (TRUE would give it to the first control)
    return FALSE;
}

void CDlgHVREditEntry::FillCategories()
{
    std::vector<TStrW> categories;
    const int count = m_database ? m_database->GetRecordCount() : 0;
    CPasswordEntry view;
    for (int i = 0; i < count; ++i) {
        if (!m_database->AttachRecord(i, view))
            continue;
        TStrW category = view.GetCategory();
        if (!category.IsEmpty())
            categories.push_back(category);
    }
    view.Attach(nullptr);
    std::sort(categories.begin(), categories.end(),
              [](const TStrW& a, const TStrW& b) { return a.Compare(b.GetBuffer()) < 0; });
    categories.erase(std::unique(categories.begin(), categories.end(),
                                 [](const TStrW& a, const TStrW& b) { return a.Compare(b.GetBuffer()) == 0; }),
                     categories.end());
    TArray<TStrW> items;
    items.Add(m_owner.LoadString(L"IDS_HVR_FILTERCATEGORY_NONE"));
    for (const TStrW& category : categories)
        items.Add(category);
    SetComboItems(ID_CATEGORY, &items);
    SendMessageW(GetControlWindow(ID_CATEGORY), CB_SETCURSEL, 0, 0);
}

void CDlgHVREditEntry::LoadFields()
{
    const bool autoFill = m_record.GetLong(PWFIELD_AUTOFILL, 0) != 0;
    if (HICON icon = GetResourceProvider().LoadIcon(autoFill ? L"IDI_AUTOFILL" : L"IDI_FEATURE_PASSWORDMANAGER")) {
        SetButtonImage(ID_ICON, icon);  // the control keeps a copy
        DestroyIcon(icon);
    }
    for (const TextField& field : kTextFields)
        SetControlText(field.control, m_record.GetString(field.cell, L""));
    // Stamped on opening: the caller's working copy carries it even when the user cancels.
    m_record.SetLong(PWFIELD_DATELASTUSED, int32_t(time(nullptr)), true);
    EnableControl(ID_AUTOFILL, autoFill ? TRUE : FALSE);
    SetCheck(ID_AUTOFILL, m_record.GetLong(PWFIELD_AUTOFILL_ENABLE, 0) ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgHVREditEntry::StoreFields()
{
    for (const TextField& field : kTextFields)
        m_record.CVariantDatabaseEntry::SetString(field.cell, GetControlText(field.control), true);
    m_record.SetLong(PWFIELD_AUTOFILL_ENABLE, GetCheck(ID_AUTOFILL) == BST_CHECKED ? 1 : 0, true);
}

void CDlgHVREditEntry::UpdateControls()
{
    ShowControl(ID_DELETE, m_isNew ? FALSE : TRUE);
    const bool hasUrl = !m_record.GetString(PWFIELD_URL, L"").IsEmpty();
    EnableControl(ID_GOONLINE, hasUrl ? TRUE : FALSE);
    SetControlToolTip(ID_GOONLINE, hasUrl ? GetControlText(ID_URL) : TStrW());
    SetControlText(ID_TITLE, FitTextWithEllipsis(GetControlWindow(ID_TITLE), GetControlText(ID_EDITID)));
}

void CDlgHVREditEntry::OnButtonGeneratepw()
{
    COwnerScope scope(m_owner, m_hWnd);
    if (!GetControlText(ID_PASSWORD).IsEmpty() &&
        !m_owner.AskYesNo(m_owner.LoadString(L"IDS_HVR_ASK_REPLACEPASSWORD"), 0, L"", 0))
        return;
    TStrW generated;
    (void)m_owner.GeneratePasswordDlg(generated);  // an empty password means cancelled
    if (!generated.IsEmpty())
        SetControlText(ID_PASSWORD, generated);
}

void CDlgHVREditEntry::OnButtonDelete()
{
    TArray<TStrW> args;
    args.Add(GetControlText(ID_EDITID));
    COwnerScope scope(m_owner, m_hWnd);
    if (m_owner.AskYesNo(FormatText(m_owner.LoadString(L"IDS_HVR_ASK_DELETEENTRY"), args), 0, L"", 0))
        End(END_DELETE);
}

void CDlgHVREditEntry::OnButtonGoonline()
{
    // The stored record, not the fields being edited, gives the address.
    const int result = OpenEntryUrl(m_record);
    if (result == RESULT_PARAMETER_INVALID) {
        COwnerScope scope(m_owner, m_hWnd);
        (void)m_owner.ShowWarning(m_owner.LoadString(L"IDS_HVR_ERR_URLREFUSED"), L"", 0);  // a notice: its only answer is its OK button
    }
}

void CDlgHVREditEntry::OnButtonShowhide()
{
    SetPasswordVisible(ID_PASSWORD, IsPasswordVisible(ID_PASSWORD) ? FALSE : TRUE);
}

void CDlgHVREditEntry::OnSelchangeComboCategory()
{
    if (SendMessageW(GetControlWindow(ID_CATEGORY), CB_GETCURSEL, 0, 0) == 0)
        SetControlText(ID_CATEGORY, L"");
}

void CDlgHVREditEntry::OnOK()
{
    COwnerScope scope(m_owner, m_hWnd);
    if (GetControlText(ID_EDITID).IsEmpty()) {
        (void)m_owner.ShowInformation(m_owner.LoadString(L"IDS_HVR_MSG_EMPTYID"), L"", 0);  // a notice: its only answer is its OK button
        SetFocusControl(ID_EDITID);
        return;
    }
    const TStrW typed = GetControlText(ID_PASSWORD);
    if (!typed.IsEmpty()) {
        CPassword password;
        password.SetPassword(typed);
        password.SetType(TStrW(L"TEXT"));
        if (m_owner.AskUseBadPassword(password) != 0) {
            SetFocusControl(ID_PASSWORD);
            return;
        }
    }
    StoreFields();
    End(IDOK);
}

void CDlgHVREditEntry::OnCancel() { End(0); }

void CDlgHVREditEntry::End(INT_PTR result)
{
    if (IsModal())
        EndDialog(m_hWnd, result);
    else
        DestroyWindow(m_hWnd);
}

LRESULT CDlgHVREditEntry::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        Help();
        SetHandled(true);
        return TRUE;
    }
    return CXMLDialogImpl::OnMessage(message, wParam, lParam);
}

int RunEditEntryDialog(CUI& owner, IProductHost* product, CPasswordDatabase* database, CPasswordEntry& record,
                       bool isNew)
{
    const TStrW before = record.GetTitle();
    CDlgHVREditEntry dialog(owner, database, record, isNew, product);
    dialog.CopyFrom(&owner);
    HWND parent = owner.GetContext().m_owner;
    const INT_PTR result = dialog.DoModal(IsWindow(parent) ? parent : nullptr);
    if (result == IDOK)
        return record.GetTitle() == before ? EDITOR_CONFIRMED : EDITOR_RENAMED;
    return result == CDlgHVREditEntry::END_DELETE ? EDITOR_DELETE : EDITOR_CANCELLED;
}

} // namespace PasswordManager
} // namespace Velmorak
