// The compose window of the e-mail encryption.
#include "features/emailencryption/compose/DlgEmailEncryptionMakeMail.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/StringTable.h"
#include "features/emailencryption/mapi/MailHandOver.h"
#include "features/emailencryption/package/MailPackage.h"
#include "features/emailencryption/package/MailSave.h"
#include "product/ui/OpenFileDialog.h"
#include "ui/window/Menu.h"
#include "ui/xmldialog/XmlMenu.h"
#include <algorithm>
#include <string>
#include <vector>

namespace Velmorak {
namespace EmailEncryption {

namespace {

// The popup menu's items get ids past the form's, so a chosen one is told apart from nothing.
const int kMenuIdOffset = 0x4000;

int ComparePaths(const TStrW* a, const TStrW* b)
{
    return a->Compare(b->IsEmpty() ? L"" : b->GetBuffer());
}

// One row of the attachment list: the entry's last component shown, its index kept.
class CAttachmentRow : public IListEntry {
public:
    CAttachmentRow(int index, const TStrW& path) : m_index(index), m_path(path) {}
    int GetData() override { return m_index; }
    TStrW GetIconSource() override { return m_path; }
    TStrW GetColumnText(int) override { return GetFileObjectNameComponent(m_path); }

private:
    int m_index;
    TStrW m_path;
};

} // namespace

bool HasUsableMailClient()
{
    if (!IsSimpleMapiInstalled())
        return false;
    HKEY mail = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", 0, KEY_QUERY_VALUE, &mail) != ERROR_SUCCESS)
        return false;
    wchar_t name[256] = {};
    DWORD type = 0, size = sizeof(name) - sizeof(wchar_t);
    bool usable = false;
    if (RegQueryValueExW(mail, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ && name[0]) {
        HKEY client = nullptr;
        if (RegOpenKeyExW(mail, name, 0, KEY_QUERY_VALUE, &client) == ERROR_SUCCESS) {
            for (const wchar_t* value : {L"DLLPathEx", L"DLLPath"}) {
                wchar_t path[MAX_PATH] = {}, expanded[MAX_PATH] = {}, found[MAX_PATH] = {};
                DWORD pathType = 0, pathSize = sizeof(path) - sizeof(wchar_t);
                if (RegQueryValueExW(client, value, nullptr, &pathType, reinterpret_cast<BYTE*>(path), &pathSize) !=
                        ERROR_SUCCESS ||
                    (pathType != REG_SZ && pathType != REG_EXPAND_SZ) || !path[0])
                    continue;
                const DWORD length = ExpandEnvironmentStringsW(path, expanded, MAX_PATH);
                // a bare name is looked for as the loader would, a full path as it stands
                if (length > 0 && length <= MAX_PATH &&
                    SearchPathW(nullptr, expanded, nullptr, MAX_PATH, found, nullptr) > 0) {
                    usable = true;
                    break;
                }
            }
            RegCloseKey(client);
        }
    }
    RegCloseKey(mail);
    return usable;
}

CDlgEmailEncryptionMakeMail::CDlgEmailEncryptionMakeMail(CUI& ui)
    : m_ui(ui), m_callerOwner(ui.GetContext().m_owner)
{
    CopyFrom(&ui);
    m_attachments.SetCompareFunction(ComparePaths);
    SetControlId(L"CtrlButtonSend", ID_BUTTONSEND);
    SetControlId(L"CtrlButtonAddFile", ID_BUTTONADDFILE);
    SetControlId(L"CtrlButtonSave", ID_BUTTONSAVE);
    SetControlId(L"CtrlEditText", ID_EDITTEXT);
    SetControlId(L"CtrlListAttachments", ID_LISTATTACHMENTS);
}

CDlgEmailEncryptionMakeMail::~CDlgEmailEncryptionMakeMail()
{
    m_ui.GetContext().m_owner = m_callerOwner;
}

DWORD CDlgEmailEncryptionMakeMail::GetDialogStyle()
{
    return CXMLDialogImpl::GetDialogStyle() | WS_THICKFRAME | WS_MINIMIZEBOX;
}

void CDlgEmailEncryptionMakeMail::RegisterStandardActions()
{
    RegisterAction(L"OnButtonSend", &CDlgEmailEncryptionMakeMail::ActionSend);
    RegisterAction(L"OnButtonAddfile", &CDlgEmailEncryptionMakeMail::ActionAddFile);
    RegisterAction(L"OnButtonSave", &CDlgEmailEncryptionMakeMail::ActionSave);
    RegisterAction(L"ActionRemoveFile", &CDlgEmailEncryptionMakeMail::ActionRemoveFile);
    RegisterAction(L"OnAttachmentsContextMenu", &CDlgEmailEncryptionMakeMail::OnAttachmentsContextMenu);
    CXMLDialogImpl::RegisterStandardActions();
}

void CDlgEmailEncryptionMakeMail::OnAfterBuild()
{
    // building the menu once binds its items' actions; the showings build it with an offset
    Zuli::CMenuT<1> menu;
    (void)BuildMenuByName(L"PopupMenuAttachments", menu, 0, nullptr, nullptr, nullptr);   // each showing builds it again
    CXMLDialogImpl::OnAfterBuild();
}

BOOL CDlgEmailEncryptionMakeMail::OnInitDialog()
{
    CXMLDialogImpl::OnInitDialog();
    // the password page, the questions and the messages of the roads open over this window
    m_ui.GetContext().m_owner = m_hWnd;
    RefreshLayout();
    RefillList();
    return TRUE;
}

LRESULT CDlgEmailEncryptionMakeMail::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        (void)Close();   // Close asks the user first: a window kept open is the answer
        return 0;
    }
    if (message == WM_GETMINMAXINFO) {
        // the window's own limits (the description's), then never below the smallest size
        BOOL handled = TRUE;
        (void)OnGetMinMaxInfo(message, wParam, lParam, handled);   // it fills the record; the answer is ours
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, MIN_WIDTH);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, MIN_HEIGHT);
        return 0;
    }
    return CXMLDialogImpl::OnMessage(message, wParam, lParam);
}

bool CDlgEmailEncryptionMakeMail::HasChanges()
{
    const TStrW text = GetControlText(ID_EDITTEXT);
    if (m_doneValid) {
        // the content that went out or was saved, unchanged, has nothing left to lose
        if (text.Compare(m_doneText.IsEmpty() ? L"" : m_doneText.GetBuffer()) != 0 ||
            m_doneAttachments.GetCount() != m_attachments.GetCount())
            return true;
        for (int index = 0; index < m_attachments.GetCount(); ++index)
            if (m_attachments[index].Compare(m_doneAttachments[index].GetBuffer()) != 0)
                return true;
        return false;
    }
    if (m_attachments.GetCount())
        return true;
    return text.Compare(m_startText.IsEmpty() ? L"" : m_startText.GetBuffer()) != 0;
}

void CDlgEmailEncryptionMakeMail::RememberDoneContent(const TStrW& text)
{
    m_doneText = text;
    m_doneAttachments.RemoveAll();
    for (const TStrW& entry : m_attachments)
        m_doneAttachments.Add(entry);
    m_doneValid = true;
}

int CDlgEmailEncryptionMakeMail::Close()
{
    if (HasChanges()) {
        const int answer = m_ui.AskQuestion(LoadStringTableText(L"IDS_QIW_ASK_SAVECHANGES"),
                                              RESULT_SUCCESS, L"", 0);
        if (answer == RESULT_SUCCESS) {
            // a package that was not saved keeps the window open with its content
            if (OnButtonSave() != RESULT_SUCCESS)
                return RESULT_USER_CANCELED;
        } else if (answer != IDNO) {
            return RESULT_USER_CANCELED;
        }
    }
    if (IsModal())
        EndDialog(m_hWnd, IDCANCEL);
    else
        DestroyWindow(m_hWnd);
    return RESULT_SUCCESS;
}

int CDlgEmailEncryptionMakeMail::OnButtonSend()
{
    const TStrW text = GetControlText(ID_EDITTEXT);
    // without a mail program the system's fallback drops the attachment and answers success:
    // say so before the password is asked
    if (!HasUsableMailClient()) {
        m_ui.ErrorDlg(LoadStringTableText(L"IDS_QIW_ERR_NOMAILCLIENT"), RESULT_NOT_SUPPORTED);
        return RESULT_NOT_SUPPORTED;
    }
    const int result = SendEncryptedMail(m_ui, &m_attachments, text.IsEmpty() ? L"" : text.GetBuffer());
    if (result == RESULT_SUCCESS) {
        RememberDoneContent(text);
        (void)m_ui.ShowInformation(LoadStringTableText(L"IDS_QIW_MSG_SEND_SUCCESS"), L"", 0);   // a notice: nothing to answer
        OnOK();
    }
    return result;
}

int CDlgEmailEncryptionMakeMail::OnButtonSave()
{
    const TStrW text = GetControlText(ID_EDITTEXT);
    const int result = SaveEncryptedMail(m_ui, &m_attachments, text.IsEmpty() ? L"" : text.GetBuffer());
    if (result == RESULT_SUCCESS) {
        RememberDoneContent(text);
        OnOK();
    }
    return result;
}

void CDlgEmailEncryptionMakeMail::OnButtonAddfile()
{
    std::wstring filter = LoadStringTableText(L"IDS_FILTER_ALLFILES").GetBuffer();
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    filter += L'\0';
    TArray<TStrW> chosen;
    if (ShowOpenFileDialog(m_hWnd, filter.c_str(), 1, chosen) != RESULT_SUCCESS)
        return;
    AddFiles(chosen);
    ShowInternalMessage(L"%i", m_attachments.GetCount());
}

void CDlgEmailEncryptionMakeMail::AddFiles(const TArray<TStrW>& paths)
{
    for (const TStrW& path : paths) {
        const TStrW entry = MakeSlashPath(path);
        if (!entry.IsEmpty() && m_attachments.Find(entry) < 0)
            m_attachments.Add(entry);
    }
    RefreshLayout();
    RefillList();
}

void CDlgEmailEncryptionMakeMail::ActionRemoveFile()
{
    TArray<int, int> selected;
    GetSelectedItems(ID_LISTATTACHMENTS, selected);
    RemoveFiles(selected);
}

void CDlgEmailEncryptionMakeMail::RemoveFiles(TArray<int, int> indices)
{
    std::vector<int> order(indices.begin(), indices.end());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (auto index = order.rbegin(); index != order.rend(); ++index)
        if (*index >= 0 && *index < m_attachments.GetCount())
            m_attachments.RemoveAt(*index);
    RefreshLayout();
    RefillList();
}

void CDlgEmailEncryptionMakeMail::RefillList()
{
    if (m_attachments.GetCount() > 1)
        m_attachments.Sort(ComparePaths, 0, m_attachments.GetCount() - 1);
    std::vector<CAttachmentRow> rows;
    rows.reserve(size_t(m_attachments.GetCount()));
    CListEntries entries;
    for (int index = 0; index < m_attachments.GetCount(); ++index)
        rows.emplace_back(index, m_attachments[index]);
    for (CAttachmentRow& row : rows)
        entries.Add(&row);
    (void)FillListView(ID_LISTATTACHMENTS, &entries, FALSE);   // the attachments are kept whatever the list shows
}

void CDlgEmailEncryptionMakeMail::OnAttachmentsContextMenu()
{
    Zuli::CMenuT<1> menu;
    if (!BuildMenuByName(L"PopupMenuAttachments", menu, kMenuIdOffset, nullptr, nullptr, nullptr))
        return;
    POINT cursor = {};
    GetCursorPos(&cursor);
    const int command = int(TrackPopupMenu(menu.GetHandle(), TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, 0,
                                           m_hWnd, nullptr));
    // the chosen item's action runs as a command of the window
    if (command >= kMenuIdOffset)
        SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(command - kMenuIdOffset, 0), 0);
}

} // namespace EmailEncryption
} // namespace Velmorak
