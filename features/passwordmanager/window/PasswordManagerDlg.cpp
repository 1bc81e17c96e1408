// The password manager's main window: opening and closing, the list and the details, the
// window's messages. The entry commands are in PasswordManagerCommands.cpp.
#include "features/passwordmanager/window/PasswordManagerDlg.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowsVersion.h"
#include "crypto/keys/Password.h"
#include "features/passwordmanager/editor/DlgHVREditEntry.h"
#include "passwords/keydevices/KeyDevice.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/XMLKeyDevice.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include "ui/units/DialogUnits.h"
#include "ui/window/Menu.h"
#include <shellapi.h>
#include <algorithm>
#include <ctime>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

namespace {

const wchar_t kFeatureId[] = L"PasswordManager";

struct CNamedControl {
    const wchar_t* name;
    int id;
};

const CNamedControl kControls[] = {
    {L"CtrlStaticID", CPasswordManagerDlg::ID_STATICID},
    {L"CtrlEditID", CPasswordManagerDlg::ID_EDITID},
    {L"CtrlButtonGoOnline", CPasswordManagerDlg::ID_GOONLINE},
    {L"CtrlLabelCategory", CPasswordManagerDlg::ID_LABELCATEGORY},
    {L"CtrlComboCategory", CPasswordManagerDlg::ID_CATEGORY},
    {L"CtrlButtonDelete", CPasswordManagerDlg::ID_DELETE},
    {L"CtrlButtonEdit", CPasswordManagerDlg::ID_EDIT},
    {L"CtrlButtonNew", CPasswordManagerDlg::ID_NEW},
    {L"CtrlButtonShowHide", CPasswordManagerDlg::ID_SHOWHIDE},
    {L"CtrlEditUsername", CPasswordManagerDlg::ID_USERNAME},
    {L"CtrlEditPassword", CPasswordManagerDlg::ID_PASSWORD},
    {L"CtrlStaticUsername", CPasswordManagerDlg::ID_STATICUSERNAME},
    {L"CtrlStaticPassword", CPasswordManagerDlg::ID_STATICPASSWORD},
    {L"CtrlGoOnlineTooltip", CPasswordManagerDlg::ID_GOONLINETOOLTIP},
    {L"CtrlDDUsername", CPasswordManagerDlg::ID_DDUSERNAME},
    {L"CtrlDDPassword", CPasswordManagerDlg::ID_DDPASSWORD},
    {L"CtrlList", CPasswordManagerDlg::ID_LIST},
    {L"ItemAddEntry", CPasswordManagerDlg::ITEM_ADDENTRY},
    {L"ItemSortNames", CPasswordManagerDlg::ITEM_SORTNAMES},
    {L"ItemSortLastUsedDate", CPasswordManagerDlg::ITEM_SORTLASTUSED},
    {L"ItemEditEntry", CPasswordManagerDlg::ITEM_EDITENTRY},
    {L"ItemDuplicateEntry", CPasswordManagerDlg::ITEM_DUPLICATEENTRY},
    {L"ItemDeleteEntry", CPasswordManagerDlg::ITEM_DELETEENTRY},
    {L"ItemCopyClipboardPassword", CPasswordManagerDlg::ITEM_COPYPASSWORD},
    {L"ItemCopyClipboardUsername", CPasswordManagerDlg::ITEM_COPYUSERNAME},
    {L"ItemGoOnline", CPasswordManagerDlg::ITEM_GOONLINE},
    {L"ItemChangePassword", CPasswordManagerDlg::ITEM_CHANGEPASSWORD},
    {L"ItemConfig", CPasswordManagerDlg::ITEM_CONFIG},
    {L"ItemClose", CPasswordManagerDlg::ITEM_CLOSE},
};

bool SameCategory(const TStrW& a, const TStrW& b) { return a.Compare(b.GetBuffer()) == 0; }

} // namespace

UINT GetUpdateLastUsedDateMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Velmorak.PasswordManager.UWM_UPDATELASTUSEDDATE");
    return message;
}

UINT GetKeyDevicesChangedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Velmorak.PasswordManager.UWM_KEYDEVICESCHANGED");
    return message;
}

UINT GetUpdateControlsMessage()
{
    static const UINT message =
        RegisterWindowMessageW(L"Velmorak.PasswordManager.UWM_UPDATECONTROLS_FOCUSED_ENTRY_AND_DETAILS");
    return message;
}

CPasswordManagerDlg::CPasswordManagerDlg(CUI& ui, IPasswordManagerHost& host) : CPasswordManager(host), m_ui(ui)
{
    CopyFrom(&ui);
    m_list.SetListMode(Zuli::LISTMODE_ICONS);
    m_list.SetSortType(0);
    (void)GetUpdateLastUsedDateMessage();  // the three messages are registered now, before any peer posts one
    (void)GetUpdateControlsMessage();
    (void)GetKeyDevicesChangedMessage();
}

CPasswordManagerDlg::~CPasswordManagerDlg()
{
    StopWatchingKeyDevice();
    m_clipboard.ClearIfOurs();
}

int CPasswordManagerDlg::Run(CUI& ui, IPasswordManagerHost& host)
{
    CPasswordManagerDlg dialog(ui, host);
    return Run(ui, dialog);
}

int CPasswordManagerDlg::Run(CUI& ui, CPasswordManagerDlg& window)
{
    const HWND previousOwner = ui.GetContext().m_owner;
    (void)window.DoModal(nullptr);  // the window reports its own failures; the run ends either way
    ui.GetContext().m_owner = previousOwner;
    return RESULT_SUCCESS;
}

void CPasswordManagerDlg::GetName(TStrW& name)
{
    CProduct* product = m_ui.GetProductObject();
    CFeature* feature = m_ui.GetFeatureObject();
    name = TStrW(L"VelmorakDialogEx.") + (product ? product->GetID() : TStrW()) + L"." +
           (feature ? feature->GetID() : TStrW(kFeatureId)) + L".HVR";
}

void CPasswordManagerDlg::OnBeforeBuild()
{
    for (const CNamedControl& control : kControls)
        SetControlId(control.name, control.id);
    CXMLDialogImpl::OnBeforeBuild();
}

void CPasswordManagerDlg::OnAfterBuild()
{
    // Building the menu once binds its items' actions; later showings build it without.
    Zuli::CMenuT<1> menu;
    (void)BuildMenuByName(L"MenuList", menu, 0, nullptr, nullptr, nullptr);  // built only to bind the items' actions; a menu that cannot be built has none
    CXMLDialogImpl::OnAfterBuild();
}

void CPasswordManagerDlg::RegisterStandardActions()
{
    RegisterAction(L"OnButtonNewentry", &CPasswordManagerDlg::OnButtonNewentry);
    RegisterAction(L"OnHvrAddentry", &CPasswordManagerDlg::OnButtonNewentry);
    RegisterAction(L"OnButtonEditentry", &CPasswordManagerDlg::OnButtonEditentry);
    RegisterAction(L"OnHvrEditentry", &CPasswordManagerDlg::OnButtonEditentry);
    RegisterAction(L"OnDblclkList", &CPasswordManagerDlg::OnButtonEditentry);
    RegisterAction(L"OnReturnList", &CPasswordManagerDlg::OnButtonEditentry);
    RegisterAction(L"OnButtonDeleteentry", &CPasswordManagerDlg::OnButtonDeleteentry);
    RegisterAction(L"OnHvrDeleteentry", &CPasswordManagerDlg::OnButtonDeleteentry);
    RegisterAction(L"OnHvrDuplicateentry", &CPasswordManagerDlg::OnHvrDuplicateentry);
    RegisterAction(L"OnSelchangeComboCategory", &CPasswordManagerDlg::OnSelchangeComboCategory);
    RegisterAction(L"OnButtonShowhide", &CPasswordManagerDlg::OnButtonShowhide);
    RegisterAction(L"OnButtonGoonline", &CPasswordManagerDlg::OnButtonGoonline);
    RegisterAction(L"OnHvrGoonline", &CPasswordManagerDlg::OnButtonGoonline);
    RegisterAction(L"OnHvrCopyclipboardPassword", &CPasswordManagerDlg::OnHvrCopyclipboardPassword);
    RegisterAction(L"OnHvrCopyclipboardUsername", &CPasswordManagerDlg::OnHvrCopyclipboardUsername);
    RegisterAction(L"OnHvrGenerate", &CPasswordManagerDlg::OnHvrGenerate);
    RegisterAction(L"OnHvrChangepassword", &CPasswordManagerDlg::OnHvrChangepassword);
    RegisterAction(L"OnHvrClose", &CPasswordManagerDlg::OnHvrClose);
    RegisterAction(L"OnHvrConfig", &CPasswordManagerDlg::OnHvrConfig);
    RegisterAction(L"OnSortNames", &CPasswordManagerDlg::OnSortNames);
    RegisterAction(L"OnSortLastUsedDate", &CPasswordManagerDlg::OnSortLastUsedDate);
    RegisterAction(L"OnRclickList", &CPasswordManagerDlg::OnRclickList);
    RegisterAction(L"OnKeydownList", &CPasswordManagerDlg::OnKeydownList);
    RegisterAction(L"OnDDClicked", &CPasswordManagerDlg::OnDDClicked);
    RegisterAction(L"UpdateControls", &CPasswordManagerDlg::UpdateControls);
    RegisterAction(L"PostUpdateControlsFocusedEntryAndDetails",
                   &CPasswordManagerDlg::PostUpdateControlsFocusedEntryAndDetails);
    CXMLDialogImpl::RegisterStandardActions();
}

HWND CPasswordManagerDlg::CreateElementWindow(int id, HWND parent)
{
    if (id == ID_LIST && !m_list.GetHandle())
        return m_list.Create(parent, id);
    const bool user = id == ID_DDUSERNAME;
    if (!user && id != ID_DDPASSWORD)
        return nullptr;
    DragImage& image = user ? m_userImage : m_passwordImage;
    std::unique_ptr<CBitmapResource>& bitmap = user ? m_userBitmap : m_passwordBitmap;
    if (image.GetHandle())
        return nullptr;
    if (!bitmap)
        bitmap = GetResourceProvider().LoadBitmapResource(user ? L"BMP_DRAGDROP_USERNAME" : L"BMP_DRAGDROP");
    return bitmap ? image.Create(parent, bitmap->GetImage(), id) : nullptr;
}

void CPasswordManagerDlg::FillTagMap(CTagMap& tags)
{
    IProductHost* product = GetProduct();
    tags.SetTag(L"APPNAME", product ? product->GetFeatureTitle(kFeatureId, PRODUCT_NAME_FULL) : TStrW());
}

BOOL CPasswordManagerDlg::OnInitDialog()
{
    CXMLDialogImpl::OnInitDialog();
    // The password prompt, the editor and the messages belong to the window.
    m_ui.GetContext().m_owner = m_hWnd;
    RestoreWindowPosition();
    m_userImage.AddHandler(static_cast<IDragDropEventHandler*>(this));
    m_passwordImage.AddHandler(static_cast<IDragDropEventHandler*>(this));
    const int sortType = int(GetConfigItems().m_dwSortType.ReadEffective());
    if (sortType != m_list.GetSortType())
        m_list.SetSortType(sortType);
    if (OpenDatabase() != RESULT_SUCCESS)
        EndWindow();  // the initialisation still finishes; the window goes with its loop
    RefreshLayout();
    SetControlText(ID_SHOWHIDE, CDlgHVREditEntry::ShowHideCaption(GetWindowsVersion()));
    SetPasswordVisible(ID_PASSWORD, FALSE);
    if (GetState() == PWM_STATE_OPEN) {
        ShowAndRaise();
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return FALSE;  // the focus went to the list
}

void CPasswordManagerDlg::EndWindow()
{
    if (IsModal())
        EndDialog(m_hWnd, 0);
    else
        DestroyWindow(m_hWnd);
}

void CPasswordManagerDlg::ShowAndRaise()
{
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(m_hWnd);
    SetForegroundWindow(m_hWnd);
    if (m_list.GetHandle())
        ::SetFocus(m_list.GetHandle());
}

void CPasswordManagerDlg::BringPopupToFront()
{
    BringWindowToFront(GetLastActivePopup(m_hWnd));
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

int CPasswordManagerDlg::OpenDatabase()
{
    if (GetState() == PWM_STATE_OPEN) {
        BringPopupToFront();
        return RESULT_SUCCESS;
    }
    if (m_busy)
        return RESULT_SERVER_BUSY;
    CBusyScope busy(*this);
    KillTimer(m_hWnd, TIMER_MINIMIZE);
    CPassword password;
    const int result = Open(m_ui, password, 0);
    if (result != RESULT_SUCCESS)
        return result;
    m_databasePath = GetDefaultDatabasePath();
    m_keyDevicePassword = password.GetType() == TStrW(L"KEY_DEVICE") ? 1 : 0;
    WatchKeyDevice(password);
    InitEntryList();
    FillEntryList();
    RefreshLayout();
    return RESULT_SUCCESS;
}

int CPasswordManagerDlg::CloseDatabase()
{
    ShowWindow(m_hWnd, SW_HIDE);
    KillTimer(m_hWnd, TIMER_MINIMIZE);
    int result = RESULT_SUCCESS;
    {
        const CTakeInWatch watch(*this);  // a close that fails shows the window with the records it has
        result = Close(m_ui, 0);
    }
    if (result == RESULT_CHECKSUM_ERROR || result == RESULT_ENCRYPTION_PASSWORD) {
        // Another instance gave the file a new password: the records in memory can neither be
        // put on top of it nor written over it. The window closes with the database, as after
        // a reload that fails.
        Discard();
    } else if (result != RESULT_SUCCESS) {
        ShowWindow(m_hWnd, SW_SHOW);
        return result;
    }
    // What we put on the clipboard goes with the database.
    KillTimer(m_hWnd, TIMER_CLIPBOARD);
    m_clipboard.ClearIfOurs();
    m_keyDevicePassword = 0;
    StopWatchingKeyDevice();
    SaveWindowPosition();
    EndWindow();
    return result;
}

int CPasswordManagerDlg::SafeCloseDatabase()
{
    if (m_busy)
        return RESULT_SERVER_BUSY;
    CBusyScope busy(*this);
    return CloseDatabase();
}

void CPasswordManagerDlg::OnKeyDeviceAbsent()
{
    if (GetConfigItems().m_bCloseOnTokenRemove.ReadEffective())
        (void)CloseDatabase();  // a failed close shows the window again, which is all we can do
}

void CPasswordManagerDlg::CKeyDeviceWatch::Post()
{
    if (HWND window = m_window.load())
        PostMessageW(window, GetKeyDevicesChangedMessage(), 0, 0);
}

void CPasswordManagerDlg::WatchKeyDevice(const CPassword& password)
{
    if (!m_keyDevicePassword)
        return;
    CProduct* product = m_ui.GetProductObject();
    CFeature* feature = m_ui.GetFeatureObject();
    m_keyDevicePasswordId = MakeKeyDevicePasswordID(product ? product->GetID() : TStrW(),
                                                    feature ? feature->GetID() : TStrW(), password.GetID());
    // what is there now is the start: only a device that goes afterwards closes the window
    m_keyDevicePresent = IsKeyDevicePresent() ? 1 : 0;
    m_keyDeviceWatch.m_window = m_hWnd;
    (void)AddTokenHandler(product, &m_keyDeviceWatch);   // always 0
}

void CPasswordManagerDlg::StopWatchingKeyDevice()
{
    if (!m_keyDeviceWatch.m_window.exchange(nullptr))
        return;
    (void)RemoveTokenHandler(m_ui.GetProductObject(), &m_keyDeviceWatch);   // always 0
    m_keyDeviceCheckPending = 0;
}

bool CPasswordManagerDlg::IsKeyDevicePresent()
{
    TArray<IKeyDevice*, IKeyDevice*> devices;
    (void)EnumerateKeyDevices(m_ui.GetProductObject(), devices);   // always 0
    for (int i = 0; i < devices.GetCount(); ++i) {
        // devices of class 2 are not asked
        auto* classed = dynamic_cast<IKeyDevice2*>(devices[i]);
        if (classed && (classed->GetDeviceClass() & 0x02))
            continue;
        CPassword probe;
        probe.SetID(m_keyDevicePasswordId);
        // the destructor wipes the text read
        if (devices[i]->ReadPassword(probe) == RESULT_SUCCESS)
            return true;
    }
    return false;
}

void CPasswordManagerDlg::CheckKeyDevice()
{
    if (!m_keyDevicePassword || !m_keyDeviceWatch.m_window.load())
        return;
    if (m_busy) {
        // closing under a running command or the editor would lose its edit
        m_keyDeviceCheckPending = 1;
        return;
    }
    CBusyScope busy(*this);
    const int present = IsKeyDevicePresent() ? 1 : 0;
    if (present == m_keyDevicePresent)
        return;
    m_keyDevicePresent = present;
    if (!present)
        OnKeyDeviceAbsent();
}

void CPasswordManagerDlg::HideWhileOpen()
{
    if (GetState() != PWM_STATE_OPEN)
        return;
    ShowWindow(m_hWnd, SW_HIDE);
    if (GetConfigItems().m_bMinimizeTimeoutEnabled.ReadEffective()) {
        (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_MSG_WINDOWHIDDENWHILEOPEN"),  // a notice: its only answer is its OK button
                                   L"PasswordManager_WindowHiddenWhileOpen", 0);
        StartMinimizeTimer();
    } else {
        KillTimer(m_hWnd, TIMER_MINIMIZE);
    }
}

void CPasswordManagerDlg::StartMinimizeTimer()
{
    const DWORD elapse = GetConfigItems().m_dwMinimizeTimeout.ReadEffective();
    if (elapse && GetConfigItems().m_bMinimizeTimeoutEnabled.ReadEffective())
        SetTimer(m_hWnd, TIMER_MINIMIZE, elapse, nullptr);
}

void CPasswordManagerDlg::SaveWindowPosition()
{
    RECT rect;
    if (!m_hWnd || !GetWindowRect(m_hWnd, &rect))
        return;
    GetConfigItems().m_dwDialogX.WriteUser(DWORD(rect.left));
    GetConfigItems().m_dwDialogY.WriteUser(DWORD(rect.top));
}

void CPasswordManagerDlg::RestoreWindowPosition()
{
    if (!m_hWnd)
        return;
    const DWORD x = GetConfigItems().m_dwDialogX.ReadEffective();
    const DWORD y = GetConfigItems().m_dwDialogY.ReadEffective();
    // Unsigned: a position left of or above the screen counts as beyond it.
    const DWORD maxX = DWORD(GetSystemMetrics(SM_CXFULLSCREEN) - 50);
    const DWORD maxY = DWORD(GetSystemMetrics(SM_CYFULLSCREEN) - 50);
    if (x && y && x <= maxX && y <= maxY)
        SetWindowPos(m_hWnd, nullptr, int(x), int(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// The list and the details

void CPasswordManagerDlg::InitEntryList()
{
    m_list.SetEditorCallback(&CPasswordManagerDlg::EditEntryCallback, reinterpret_cast<UINT_PTR>(this));
    m_list.SetNotifyCallback(&CPasswordManagerDlg::ListNotifyCallback, reinterpret_cast<UINT_PTR>(this));
    if (!m_list.GetHandle())
        return;
    m_list.SetExtendedListViewStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    DragAcceptFiles(m_list.GetHandle(), FALSE);
    RECT client = {};
    ::GetClientRect(m_list.GetHandle(), &client);
    Zuli::CColumnConfig column;
    column.Set(L"", 0, client.right, true, 0);
    m_list.SetColumnConfig({column});
    m_list.BuildColumns();
}

void CPasswordManagerDlg::FillEntryList()
{
    m_list.SetDatabase(&GetDatabaseTree());
    m_list.Resort(true);
}

void CPasswordManagerDlg::UpdateControlStates()
{
    EnableControl(ID_LIST, TRUE);
    const bool open = GetState() != PWM_STATE_CLOSED && m_list.GetDatabase();
    if (GetToolbar().IsCreated())
        for (int id : {ID_DELETE, ID_EDIT, ID_NEW})
            EnableToolBarButton(GetToolbar().GetToolBarId(), id, open ? TRUE : FALSE);
    if (open) {
        CPasswordEntry view;
        const bool focused = m_list.RecordOfRow(m_list.GetFocusedRow(), view);
        ShowEntryDetails(focused ? &view : nullptr);
        view.Attach(nullptr);
        FillCategoryFilter(L"");
    } else {
        SetControlText(ID_EDITID, L"");
        TArray<TStrW> none;
        SetComboItems(ID_CATEGORY, &none);
    }
}

void CPasswordManagerDlg::ShowEntryDetails(CPasswordEntry* entry)
{
    const TStrW user = entry ? entry->GetString(PWFIELD_USERNAME, L"") : TStrW();
    const TStrW password = entry ? entry->GetString(PWFIELD_PASSWORD, L"") : TStrW();
    const TStrW url = entry ? entry->GetString(PWFIELD_URL, L"") : TStrW();
    SetControlText(ID_EDITID, entry ? entry->GetTitle() : TStrW());
    SetControlText(ID_USERNAME, user);
    SetControlText(ID_PASSWORD, password);
    m_userImage.SetDragText(user);
    m_passwordImage.SetDragText(password);
    ShowControl(ID_DDUSERNAME, user.IsEmpty() ? FALSE : TRUE);
    ShowControl(ID_DDPASSWORD, password.IsEmpty() ? FALSE : TRUE);
    SetControlToolTip(ID_GOONLINE, url);
    ShowControl(ID_GOONLINE, url.IsEmpty() ? FALSE : TRUE);
    EnableControl(ID_SHOWHIDE, entry ? TRUE : FALSE);
}

void CPasswordManagerDlg::FillCategoryFilter(const wchar_t* select)
{
    CPasswordDatabase& database = GetDatabaseTree();
    const bool filterOn = database.GetByte(LISTDB_KEY_FILTERON, 0) != 0;
    TStrW text(select ? select : L"");
    if (text.IsEmpty() && filterOn)
        text = database.GetString(LISTDB_KEY_FILTERCATEGORY, L"");
    std::vector<TStrW> categories;
    CPasswordEntry view;
    const int count = database.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        if (!database.AttachRecord(i, view))
            continue;
        const TStrW category = view.GetCategory();
        if (!category.IsEmpty())
            categories.push_back(category);
    }
    view.Attach(nullptr);
    std::sort(categories.begin(), categories.end(),
              [](const TStrW& a, const TStrW& b) { return a.Compare(b.GetBuffer()) < 0; });
    categories.erase(std::unique(categories.begin(), categories.end(), SameCategory), categories.end());
    TArray<TStrW> items;
    items.Add(m_ui.LoadString(L"IDS_HVR_FILTERCATEGORY_ALL"));
    for (const TStrW& category : categories)
        items.Add(category);
    items.Add(m_ui.LoadString(L"IDS_HVR_FILTERCATEGORY_NONE"));
    SetComboItems(ID_CATEGORY, &items);
    int selected = 0;
    if (filterOn) {
        selected = int(items.GetCount()) - 1;
        for (size_t i = 0; i < categories.size(); ++i)
            if (SameCategory(categories[i], text))
                selected = int(i) + 1;
    }
    SendMessageW(GetControlWindow(ID_CATEGORY), CB_SETCURSEL, WPARAM(selected), 0);
}

void CPasswordManagerDlg::OnSelchangeComboCategory()
{
    HWND combo = GetControlWindow(ID_CATEGORY);
    const int selected = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    TStrW category;
    if (selected > 0 && selected != count - 1) {
        const int length = int(SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(selected), 0));
        std::vector<wchar_t> text(size_t(length > 0 ? length : 0) + 1, 0);
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text.data()));
        category = text.data();
    }
    CPasswordDatabase& database = GetDatabaseTree();
    database.SetByte(LISTDB_KEY_FILTERON, selected > 0 ? 1 : 0, true);
    CVariant cell;
    cell.SetUTF8(category);
    database.SetChild(LISTDB_KEY_FILTERCATEGORY, cell, true);
    m_list.Resort(true);
    RefreshLayout();
}

bool CPasswordManagerDlg::TakeFocusedRecord(CVariant& record)
{
    const int index = m_list.RecordIndexOfRow(m_list.GetFocusedRow());
    if (index < 0)
        return false;
    record = (*GetDatabaseTree().Records())[index];
    return true;
}

int CPasswordManagerDlg::RowOfRecord(const CVariant& record)
{
    CVariantList* records = GetDatabaseTree().Records();
    const int rows = m_list.GetItemCount();
    for (int row = 0; records && row < rows; ++row) {
        const int index = m_list.RecordIndexOfRow(row);
        if (index >= 0 && CompareVariants((*records)[index], record) == 0)
            return row;
    }
    return -1;
}

void CPasswordManagerDlg::TouchFocusedEntry()
{
    CPasswordEntry view;
    if (!m_list.RecordOfRow(m_list.GetFocusedRow(), view))
        return;
    view.SetLong(PWFIELD_DATELASTUSED, int32_t(time(nullptr)), true);
    view.Attach(nullptr);
    m_list.Resort(true);
}

void CPasswordManagerDlg::SelectEntry(const wchar_t* name)
{
    const bool named = name && *name;
    if (!named && m_list.GetFocusedRow() < 0)
        return;
    if (named) {
        const int rows = m_list.GetItemCount();
        for (int row = 0; row < rows; ++row)
            (void)m_list.SetRowSelected(row, false);  // a row that is gone has nothing to unselect
        m_list.SelectByName(name);
    }
    RefreshLayout();
}

void CPasswordManagerDlg::PostUpdateControlsFocusedEntryAndDetails()
{
    PostMessageW(m_hWnd, GetUpdateControlsMessage(), 0, 0);
}

int CPasswordManagerDlg::EditEntryCallback(CPasswordDatabase* database, CPasswordEntry* entry, int mode,
                                           UINT_PTR context)
{
    auto* self = reinterpret_cast<CPasswordManagerDlg*>(context);
    const CVariant before(*entry);
    const int result = RunEditEntryDialog(self->m_ui, self->GetProduct(), database, *entry, mode == 1);
    switch (result) {
    case EDITOR_DELETE:
        return Zuli::EDITENTRY_DELETE;
    case EDITOR_CONFIRMED:
        if (mode == 1)
            return Zuli::EDITENTRY_RENAMED;
        return ComparePasswordEntriesByTitle(&before, static_cast<const CVariant*>(entry)) == 0 ? Zuli::EDITENTRY_CANCELLED
                                                                  : Zuli::EDITENTRY_CHANGED;
    case EDITOR_RENAMED:
        return Zuli::EDITENTRY_RENAMED;
    default:
        return Zuli::EDITENTRY_CANCELLED;
    }
}

void CPasswordManagerDlg::ListNotifyCallback(int code, const wchar_t* text, Zuli::CVariantDatabaseListCtrl*,
                                             UINT_PTR context)
{
    auto* self = reinterpret_cast<CPasswordManagerDlg*>(context);
    if (code == Zuli::LISTNOTIFY_SELECTION)
        self->RefreshLayout();
    else if (code == Zuli::LISTNOTIFY_CATEGORIES)
        self->FillCategoryFilter(text);
}

// ---------------------------------------------------------------------------------------------
// Messages

LRESULT CPasswordManagerDlg::OnCommandMessage(int type, int kind)
{
    switch (type) {
    case 1:
        switch (kind) {
        case 0:
            (void)OpenDatabase();  // shows its own failures
            break;
        case 1:
        case 6:
            (void)SafeCloseDatabase();  // a failed close shows the window again, which is all we can do
            break;
        case 2:
            if (m_busy)
                break;
            KillTimer(m_hWnd, TIMER_MINIMIZE);
            if (GetState() == PWM_STATE_OPEN)
                ShowAndRaise();
            else
                BringPopupToFront();
            break;
        case 3:
            HideWhileOpen();
            break;
        case 4:
            ShowConfiguration();
            break;
        case 5:
            if (GetState() == PWM_STATE_CLOSED)
                (void)OpenDatabase();  // shows its own failures
            else if (GetState() == PWM_STATE_OPEN)
                (void)SafeCloseDatabase();  // a failed close shows the window again, which is all we can do
            break;
        default:
            break;
        }
        return 0;
    case 2:
        return m_busy ? PWM_STATE_BUSY : GetState();
    case 3:
        return IsWindowVisible(m_hWnd);
    default:
        return 0;
    }
}

int CPasswordManagerDlg::OnUserMessage(IIPCStation*, HWND, uint32_t type, int32_t* a, int32_t* b)
{
    if (type == USERMSG_ISWINDOWOPEN) {
        if (m_hWnd)
            *a = 1;
    } else if (type == USERMSG_CHANGEPASSWORD && *a == 0) {
        m_changePasswordOwner = WindowFromWire(uint32_t(*b));
        (void)SetNamedTimer(L"ChangePassword", 0, 1);  // 0 only for a window that is gone, with nobody left to ask
        *a = 1;
    }
    return 0;
}

void CPasswordManagerDlg::OnNamedTimer(const wchar_t* name, int)
{
    if (TStrW(name) == L"ChangePassword")
        ChangeDatabasePassword(m_changePasswordOwner);
}

LRESULT CPasswordManagerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == TIMER_MINIMIZE) {
            KillTimer(m_hWnd, TIMER_MINIMIZE);
            if (GetConfigItems().m_bMinimizeTimeoutEnabled.ReadEffective())
                (void)CloseDatabase();  // a failed close shows the window again
            return 0;
        }
        if (wParam == TIMER_CLIPBOARD) {
            KillTimer(m_hWnd, TIMER_CLIPBOARD);
            m_clipboard.ClearIfOurs();
            return 0;
        }
        break;
    case WM_SIZE: {
        const LRESULT result = CXMLDialogImpl::OnMessage(message, wParam, lParam);
        if (wParam == SIZE_MINIMIZED)
            HideWhileOpen();
        else if (m_list.GetHandle()) {
            RECT client = {};
            ::GetClientRect(m_list.GetHandle(), &client);
            m_list.SetColumnWidth(0, client.right);
        }
        return result;
    }
    case WM_ACTIVATEAPP:
        // Above the program the user switches to, ready for a drag into it.
        SetWindowPos(m_hWnd, wParam ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    default:
        if (message == GetUpdateLastUsedDateMessage()) {
            TouchFocusedEntry();
            SetHandled(true);
            return 0;
        }
        if (message == GetUpdateControlsMessage()) {
            SelectEntry(L"");
            SetHandled(true);
            return 0;
        }
        if (message == GetKeyDevicesChangedMessage()) {
            CheckKeyDevice();
            SetHandled(true);
            return 0;
        }
        break;
    }
    return CXMLDialogImpl::OnMessage(message, wParam, lParam);
}

} // namespace PasswordManager
} // namespace Velmorak
