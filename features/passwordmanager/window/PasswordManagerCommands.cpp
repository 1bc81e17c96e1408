// The password manager window's entry commands, its keyboard and popup menu, and the reloading
// of a database file that another instance changed.
#include "features/passwordmanager/window/PasswordManagerDlg.h"
#include "core/base/Result.h"
#include "core/placeholders/Placeholder.h"
#include "core/placeholders/TagMap.h"
#include "features/passwordmanager/editor/OwnerScope.h"
#include "features/passwordmanager/records/EntryUrl.h"
#include "product/ui/UI.h"
#include "ui/window/Menu.h"
#include <ctime>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

namespace {

bool IsWrongPassword(int result) { return result == RESULT_CHECKSUM_ERROR || result == RESULT_ENCRYPTION_PASSWORD; }

bool KeyDown(int key) { return GetKeyState(key) < 0; }

} // namespace

void CPasswordManagerDlg::LowerBusy()
{
    if (m_busy > 0)
        --m_busy;
    if (m_busy == 0 && m_reloadPending && m_hWnd) {
        m_reloadPending = 0;
        const TStrW name = m_pendingReloadName;
        OnDatabaseChanged(name);
    }
    if (m_busy == 0 && m_keyDeviceCheckPending && m_hWnd) {
        m_keyDeviceCheckPending = 0;
        CheckKeyDevice();
    }
}

// ---------------------------------------------------------------------------------------------
// The file on disk

void CPasswordManagerDlg::ReloadIfChangedOnDisk()
{
    if (GetState() != PWM_STATE_OPEN || !IsFileChangedOnDisk())
        return;
    // Someone else (the resident process storing a captured form) wrote the file since we last
    // read or wrote it: the command works on the records as they are now.
    CVariant focused;
    const bool hadFocus = TakeFocusedRecord(focused);
    const TStrW name = hadFocus ? CPasswordEntry(focused).GetTitle() : TStrW();
    if (ReloadDatabase() != RESULT_SUCCESS)
        return;
    FillEntryList();
    if (hadFocus)
        m_list.SelectByName(name);
}

int CPasswordManagerDlg::ReloadDatabase()
{
    if (GetState() != PWM_STATE_OPEN)
        return 1;
    const int result = ReadAgain();
    if (result == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    if (IsWrongPassword(result)) {
        (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_ERR_WRONGPASSWORD"), L"", 0);  // a notice: its only answer is its OK button
    } else {
        const TStrW text = m_ui.LoadString(L"IDS_HVR_ERR_READFAILED");
        if (!m_ui.ShowEncryptedFileError(text, 2, result))
            m_ui.ErrorDlg(text, result);
    }
    // The records in memory no longer match the file: the window closes with the database,
    // without writing them over it.
    m_reloadPending = 0;
    Discard();
    SaveWindowPosition();
    EndWindow();
    return result;
}

void CPasswordManagerDlg::OnDatabaseChanged(const wchar_t* name)
{
    if (m_busy) {
        // A command or the editor works on the records as they are; it reloads when done.
        m_reloadPending = 1;
        m_pendingReloadName = name ? name : L"";
        return;
    }
    if (ReloadDatabase() != RESULT_SUCCESS)
        return;
    FillEntryList();
    StartMinimizeTimer();
    SelectEntry(name);
    FillCategoryFilter(L"");
}

void CPasswordManagerDlg::Save()
{
    const CTakeInWatch watch(*this);
    (void)Write(m_ui);  // the manager shows its own write errors
}

CPasswordManagerDlg::CTakeInWatch::CTakeInWatch(CPasswordManagerDlg& window)
    : m_window(window), m_count(window.GetTakenInCount())
{
    CVariant focused;
    if (window.TakeFocusedRecord(focused))
        m_focusName = CPasswordEntry(focused).GetTitle();
}

CPasswordManagerDlg::CTakeInWatch::~CTakeInWatch()
{
    // The write put our change on top of another instance's records: the rows' record indices
    // are those of the old tree.
    if (m_window.GetTakenInCount() == m_count || m_window.GetState() != PWM_STATE_OPEN || !m_window.m_hWnd)
        return;
    m_window.FillEntryList();
    if (!m_focusName.IsEmpty())
        m_window.m_list.SelectByName(m_focusName);
    m_window.RefreshLayout();
}

// ---------------------------------------------------------------------------------------------
// Entry commands

void CPasswordManagerDlg::AddEntry(CPasswordEntry* templateEntry)
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    ReloadIfChangedOnDisk();
    (void)m_list.AddEntry(templateEntry);  // a cancelled editor adds nothing
    ::SetFocus(m_list.GetHandle());
    RefreshLayout();
    Save();
}

void CPasswordManagerDlg::AddEntryWithPassword(const wchar_t* password)
{
    CPasswordEntry entry;
    entry.InitNewRecord(L"", password);
    AddEntry(&entry);
}

void CPasswordManagerDlg::OnButtonEditentry()
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    ReloadIfChangedOnDisk();
    const int row = m_list.GetFocusedRow();
    if (row < 0)
        return;
    (void)m_list.EditRow(row);  // the list shows the editor's outcome itself
    RefreshLayout();
    ::SetFocus(m_list.GetHandle());
    TouchFocusedEntry();
    Save();
}

void CPasswordManagerDlg::RenameFocusedEntry()
{
    if (m_busy || GetState() != PWM_STATE_OPEN || m_list.GetFocusedRow() < 0)
        return;
    CBusyScope busy(*this);
    ReloadIfChangedOnDisk();
    const int row = m_list.GetFocusedRow();
    if (row < 0)
        return;
    // the list's own edit, without the touch of the other edit paths; saved like them, or the
    // next reload of the file would drop it
    if (m_list.EditRow(row) <= Zuli::EDITENTRY_CANCELLED)
        return;  // cancelled, or nothing to edit
    RefreshLayout();
    Save();
}

void CPasswordManagerDlg::OnHvrDuplicateentry()
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    ReloadIfChangedOnDisk();
    TouchFocusedEntry();
    CVariant record;
    if (!TakeFocusedRecord(record))
        return;
    (void)m_list.DuplicateRow(RowOfRecord(record));  // 0 only when the row has no record: nothing to copy
    ::SetFocus(m_list.GetHandle());
    Save();
}

void CPasswordManagerDlg::CopyField(uint16_t field, const wchar_t* messageKey, const wchar_t* dontShowKey)
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    CVariant record;
    if (!TakeAndTouchFocusedRecord(record)) {
        (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_ERR_NOENTRYSELECTED"), L"", 0);  // a notice: its only answer is its OK button
    } else {
        TStrW text = CPasswordEntry(record).GetString(field, L"");
        if (m_clipboard.Put(text) != RESULT_SUCCESS) {
            (void)m_ui.ShowWarning(m_ui.LoadString(L"IDS_HVR_ERR_CLIPBOARD"), L"", 0);  // a notice: its only answer is its OK button
        } else {
            SetTimer(m_hWnd, TIMER_CLIPBOARD, CLIPBOARD_CLEAR_ELAPSE, nullptr);
            (void)m_ui.ShowInformation(m_ui.LoadString(messageKey), dontShowKey, 0);  // a notice: its only answer is its OK button
        }
    }
    ::SetFocus(m_list.GetHandle());
}

bool CPasswordManagerDlg::TakeAndTouchFocusedRecord(CVariant& record)
{
    // Read before the touch re-sorts the list under the focus.
    const bool found = TakeFocusedRecord(record);
    TouchFocusedEntry();
    return found;
}

void CPasswordManagerDlg::OnHvrCopyclipboardPassword()
{
    CopyField(PWFIELD_PASSWORD, L"IDS_HVR_MSG_PASSWORDINTOCLIPBOARD", L"PasswordManager_PasswordIntoClipboard");
}

void CPasswordManagerDlg::OnHvrCopyclipboardUsername()
{
    CopyField(PWFIELD_USERNAME, L"IDS_HVR_MSG_USERNAMEINTOCLIPBOARD", L"PasswordManager_UsernameIntoClipboard");
}

void CPasswordManagerDlg::OnButtonGoonline()
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    CVariant record;
    if (TakeAndTouchFocusedRecord(record)) {
        CPasswordEntry entry(record);
        if (OpenEntryUrl(entry) == RESULT_PARAMETER_INVALID)
            (void)m_ui.ShowWarning(m_ui.LoadString(L"IDS_HVR_ERR_URLREFUSED"), L"", 0);  // a notice: its only answer is its OK button
    }
    ::SetFocus(m_list.GetHandle());
}

void CPasswordManagerDlg::TogglePassword()
{
    TouchFocusedEntry();
    ::SetFocus(m_list.GetHandle());
    SetPasswordVisible(ID_PASSWORD, IsPasswordVisible(ID_PASSWORD) ? FALSE : TRUE);
}

void CPasswordManagerDlg::OnHvrGenerate()
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    TStrW generated;
    {
        CBusyScope busy(*this);
        (void)m_ui.GeneratePasswordDlg(generated);  // cancelled: an empty text
    }
    if (!generated.IsEmpty())
        AddEntryWithPassword(generated);
}

void CPasswordManagerDlg::ChangeDatabasePassword(HWND owner)
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    ReloadIfChangedOnDisk();
    TouchFocusedEntry();
    {
        const CTakeInWatch watch(*this);
        COwnerScope scope(m_ui, owner && IsWindow(owner) ? owner : m_hWnd);
        (void)ChangePassword(m_ui);  // the manager reports its own failures
    }
    if (m_list.GetHandle())
        ::SetFocus(m_list.GetHandle());
}

void CPasswordManagerDlg::DeleteEntries()
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    CBusyScope busy(*this);
    ReloadIfChangedOnDisk();
    // The records go by their place in the database: a duplicate is equal to its original in
    // every cell, and only the one the question names may go.
    std::vector<int> targets;
    const int selected = int(SendMessageW(m_list.GetHandle(), LVM_GETSELECTEDCOUNT, 0, 0));
    if (selected > 1) {
        m_list.CollectSelectedRecordIndexes(targets);
    } else {
        const int index = m_list.RecordIndexOfRow(m_list.GetFocusedRow());
        if (index < 0)
            return;
        targets.push_back(index);
    }
    CPasswordDatabase& database = GetDatabaseTree();
    const int count = database.GetRecordCount();
    CPasswordEntry view;
    for (int i = 0; i < count; ++i)
        if (database.AttachRecord(i, view))
            view.SetLong(PWFIELD_GUISTATE, 0, true);
    TStrW title;
    for (int i : targets)
        if (database.AttachRecord(i, view)) {
            view.SetLong(PWFIELD_GUISTATE, 1, true);
            title = view.GetTitle();
        }
    view.Attach(nullptr);
    // The marks are the records' places from here on: a save that takes in another instance's
    // records moves them, the marks move along.
    Save();
    TArray<TStrW> args;
    TStrW question;
    if (targets.size() == 1) {
        args.Add(title);
        question = FormatText(m_ui.LoadString(L"IDS_HVR_ASK_DELETEENTRY"), args);
    } else {
        wchar_t number[16];
        wsprintfW(number, L"%d", int(targets.size()));
        args.Add(TStrW(number));
        question = FormatText(m_ui.LoadString(L"IDS_HVR_ASK_DELETEENTRIES"), args);
    }
    if (m_ui.AskYesNo(question, 0, L"", 0) && GetState() == PWM_STATE_OPEN) {
        // What another instance saved meanwhile is taken in by the save below, which removes
        // only the marked records from it.
        for (int row = 0; row < m_list.GetItemCount();) {
            if (m_list.RecordOfRow(row, view) && view.GetLong(PWFIELD_GUISTATE, 0) == 1) {
                view.Attach(nullptr);
                (void)m_list.RemoveRow(row);  // 0 only when the row has no record: nothing to remove
                row = 0;
            } else {
                ++row;
            }
        }
        view.Attach(nullptr);
    }
    RefreshLayout();
    ::SetFocus(m_list.GetHandle());
    Save();
}

void CPasswordManagerDlg::ShowConfiguration()
{
    if (m_busy) {
        BringPopupToFront();
        return;
    }
    CBusyScope busy(*this);
    if (IProductHost* product = GetProduct())
        (void)product->ShowConfiguration(m_hWnd);  // OK or Cancel: both leave the window as it is
    if (!GetConfigItems().m_bMinimizeTimeoutEnabled.ReadEffective())
        KillTimer(m_hWnd, TIMER_MINIMIZE);
}

void CPasswordManagerDlg::SetSortType(int type)
{
    if (m_list.GetSortType() != type) {
        m_list.SetSortType(type);
        m_list.Resort(true);
    }
    GetConfigItems().m_dwSortType.WriteUser(DWORD(m_list.GetSortType()));
}

// ---------------------------------------------------------------------------------------------
// Keyboard and menu

void CPasswordManagerDlg::OnKeydownList()
{
    const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(GetCurrentEventRecord());
    if (!key || GetCurrentNotifyCode() != int(LVN_KEYDOWN))
        return;
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    switch (key->wVKey) {
    case VK_ESCAPE:
        (void)CloseDatabase();  // a failed close shows the window again, which is all we can do
        break;
    case VK_SPACE:
        TogglePassword();
        break;
    case VK_UP:
    case VK_DOWN:
        PostUpdateControlsFocusedEntryAndDetails();
        break;
    case VK_INSERT:
        if (control)
            OnHvrCopyclipboardPassword();
        else if (shift)
            OnPaste();
        else
            AddEntry(nullptr);
        break;
    case VK_DELETE:
        DeleteEntries();
        break;
    case 'C':
        if (control)
            OnHvrCopyclipboardPassword();
        break;
    case 'U':
        if (control)
            OnHvrCopyclipboardUsername();
        break;
    case 'V':
        if (control)
            OnPaste();
        break;
    case 'X':
        if (control)
            DeleteEntries();
        break;
    case VK_F2:
        RenameFocusedEntry();
        break;
    default:
        break;
    }
}

void CPasswordManagerDlg::OnPaste()
{
    if (m_busy || GetState() != PWM_STATE_OPEN)
        return;
    (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_MSG_PASSWORDFROMCLIPBOARD"),  // a notice: its only answer is its OK button
                               L"PasswordManager_PasswordFromClipboard", 0);
    AddEntryWithPassword(GetClipboardText());
}

void CPasswordManagerDlg::ShowListMenu()
{
    PostUpdateControlsFocusedEntryAndDetails();
    CXmlIdList checked, disabled;
    checked.Add((m_list.GetSortType() == 1 ? ITEM_SORTLASTUSED : ITEM_SORTNAMES) + MENU_ID_OFFSET);
    const int row = m_list.GetFocusedRow();
    CPasswordEntry view;
    if (row < 0 || !m_list.IsRowSelected(row) || !m_list.RecordOfRow(row, view)) {
        for (int id : {ITEM_EDITENTRY, ITEM_DELETEENTRY, ITEM_DUPLICATEENTRY, ITEM_COPYPASSWORD, ITEM_COPYUSERNAME,
                       ITEM_GOONLINE})
            disabled.Add(id + MENU_ID_OFFSET);
    } else {
        if (view.GetString(PWFIELD_URL, L"").IsEmpty())
            disabled.Add(ITEM_GOONLINE + MENU_ID_OFFSET);
        if (view.GetString(PWFIELD_USERNAME, L"").IsEmpty())
            disabled.Add(ITEM_COPYUSERNAME + MENU_ID_OFFSET);
        if (view.GetString(PWFIELD_PASSWORD, L"").IsEmpty())
            disabled.Add(ITEM_COPYPASSWORD + MENU_ID_OFFSET);
    }
    view.Attach(nullptr);
    CTagMap tags;
    FillTagMap(tags);
    Zuli::CMenuT<1> menu;
    if (!BuildMenuByName(L"MenuList", menu, MENU_ID_OFFSET, &tags, &checked, &disabled))
        return;
    POINT cursor = {};
    GetCursorPos(&cursor);
    const int command = int(TrackPopupMenu(menu.GetHandle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0,
                                           m_hWnd, nullptr));
    if (command >= MENU_ID_OFFSET)
        SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(command - MENU_ID_OFFSET, 0), 0);
}

} // namespace PasswordManager
} // namespace Velmorak
