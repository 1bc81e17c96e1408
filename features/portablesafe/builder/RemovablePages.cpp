// The builder's pages of the removable-drive road: the drive, its size, the password, the files
// and the safe written to the drive's root, and the finish page that opens the safe from there.
#include "features/portablesafe/builder/BuilderPages.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/system/ProcessStart.h"
#include "crypto/hashes/Sha256.h"
#include "features/portablesafe/builder/SizeText.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "ui/controls/ListColumns.h"
#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <shellapi.h>

namespace Velmorak {
namespace PortableSafe {

namespace {

// Layout units between the list, the note and the refresh button.
const int kRemovableGap = 5;
int StartDetached(const wchar_t* commandLine)
{
    CProcessStartContext process;
    return ExecuteProcess(commandLine, false, false, nullptr, nullptr, nullptr, process);
}

ProgramRunner g_programRunner = StartDetached;

TStrW ShellInfoText(const TStrW& root, UINT flag)
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(MakeBackslashPath(root), 0, &info, sizeof(info), flag))
        return TStrW();
    return TStrW(flag == SHGFI_TYPENAME ? info.szTypeName : info.szDisplayName);
}

// The SHA-256 of a file's bytes; false when it cannot be read.
bool FileDigest(const wchar_t* path, uint8_t digest[Encryption::CSha256::kDigestSize])
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    Encryption::CSha256 hash;
    static uint8_t buffer[64 * 1024];
    DWORD read = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr) != FALSE) && read)
        hash.Update(buffer, read);
    CloseHandle(file);
    if (ok)
        hash.Final(digest);
    return ok;
}

bool SameDrive(const TStrW& a, const TStrW& b)
{
    return !a.IsEmpty() && !b.IsEmpty() && _wcsicmp(a.GetBuffer(), b.GetBuffer()) == 0;
}

} // namespace

ProgramRunner SetProgramRunner(ProgramRunner runner)
{
    ProgramRunner previous = g_programRunner;
    g_programRunner = runner ? runner : StartDetached;
    return previous;
}

int RunProgram(const wchar_t* commandLine)
{
    return g_programRunner(commandLine);
}

bool IsSameFile(const wchar_t* first, const wchar_t* second)
{
    uint8_t a[Encryption::CSha256::kDigestSize], b[Encryption::CSha256::kDigestSize];
    return FileDigest(first, a) && FileDigest(second, b) && memcmp(a, b, sizeof(a)) == 0;
}

// ---- the drive

CTaskPortableSafeBuilderChooseRemovableDrive::CTaskPortableSafeBuilderChooseRemovableDrive()
{
    m_deviceWindow.DeviceEvents()->AddHandler(this);
}

CTaskPortableSafeBuilderChooseRemovableDrive::~CTaskPortableSafeBuilderChooseRemovableDrive()
{
    m_deviceWindow.DeviceEvents()->RemoveHandler(this);
}

int CTaskPortableSafeBuilderChooseRemovableDrive::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderChooseRemovableDrive>::CreateControls();   // a plain page always builds
    const RECT client = GetClientRect();
    RECT area = client;
    const int extra = GetExtraTextId();
    if (extra != -1) {
        const RECT label = GetControlRect(extra);
        area.left = label.left;
        area.top = label.bottom + 10;
    }
    AddPushButton(CHOOSEREMOVABLE_REFRESH, TaskText(LoadStringTableText(L"IDS_ACTUALIZE")), 0);
    RECT button = GetControlRect(CHOOSEREMOVABLE_REFRESH);
    const int buttonWidth = button.right - button.left, buttonHeight = button.bottom - button.top;
    button = {area.right - buttonWidth, area.bottom - buttonHeight, area.right, area.bottom};
    SetControlRect(CHOOSEREMOVABLE_REFRESH, button);
    AddHyperlink(CHOOSEREMOVABLE_NOTE, L" ");
    RECT note = GetControlRect(CHOOSEREMOVABLE_NOTE);
    const int noteHeight = note.bottom - note.top;
    note.left = area.left;
    note.right = button.left - kRemovableGap;
    note.top = (button.top + button.bottom - noteHeight) / 2;
    note.bottom = note.top + noteHeight;
    SetControlRect(CHOOSEREMOVABLE_NOTE, note);
    ShowControl(CHOOSEREMOVABLE_NOTE, FALSE);

    m_list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                 LVS_SHAREIMAGELISTS,
                             0, 0, 10, 10, GetFormWindow(), nullptr, nullptr, nullptr);
    if (m_list) {
        AttachControl(CHOOSEREMOVABLE_LIST, m_list);
        SetControlRect(CHOOSEREMOVABLE_LIST, {area.left, area.top, area.right, button.top - kRemovableGap});
        ShowControl(CHOOSEREMOVABLE_LIST, TRUE);
        ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT);
        ListView_SetImageList(m_list, m_icons.GetImageList(), LVSIL_SMALL);
        RECT inside = {};
        ::GetClientRect(m_list, &inside);
        const int width = inside.right - inside.left;
        const struct {
            const wchar_t* key;
            int percent;
            int format;
        } columns[] = {
            {L"IDS_DLG_DRIVE", 30, LVCFMT_LEFT},
            {L"IDS_DLG_TYPE", 30, LVCFMT_LEFT},
            {L"IDS_DLG_TOTAL_SIZE", 20, LVCFMT_RIGHT},
            {L"IDS_DLG_FREE_SPACE", 20, LVCFMT_RIGHT},
        };
        TStrW titles[4];
        int widths[4] = {};
        int needed[4] = {};
        for (int i = 0; i < 4; ++i) {
            titles[i] = TaskText(LoadStringTableText(columns[i].key));
            widths[i] = width * columns[i].percent / 100;
            needed[i] = Zuli::ColumnTitleWidth(m_list, titles[i].GetBuffer());
        }
        Zuli::FitColumnsToTitles(widths, needed, 4, width);
        for (int i = 0; i < 4; ++i) {
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            column.fmt = columns[i].format;
            column.cx = widths[i];
            column.pszText = const_cast<wchar_t*>(titles[i].GetBuffer());
            column.iSubItem = i;
            ListView_InsertColumn(m_list, i, &column);
        }
    }
    AddValueHandler(CHOOSEREMOVABLE_LIST, &CTaskPortableSafeBuilderChooseRemovableDrive::OnListItemChanged,
                    int(LVN_ITEMCHANGED));
    AddHandler(CHOOSEREMOVABLE_NOTE, &CTaskPortableSafeBuilderChooseRemovableDrive::OnDriveNoteAction);
    AddHandler(CHOOSEREMOVABLE_REFRESH, &CTaskPortableSafeBuilderChooseRemovableDrive::OnRefreshClicked, BN_CLICKED);
    // Back stays, to the medium page: nothing is made before a drive is chosen
    EnableNext(FALSE);   // until the list shows a drive
    return 0;
}

int CTaskPortableSafeBuilderChooseRemovableDrive::OnPageShown()
{
    RefreshDriveList(true);
    UpdateDriveNote();
    (void)m_deviceWindow.CreateDeviceChangeWindow();   // without it the list is refreshed by hand only
    return 0;
}

int CTaskPortableSafeBuilderChooseRemovableDrive::OnDeactivate()
{
    m_list = nullptr;
    if (HWND window = m_deviceWindow.GetHandle())
        ::DestroyWindow(window);
    return CTaskPortableSafe<CTaskPortableSafeBuilderChooseRemovableDrive>::OnDeactivate();
}

void CTaskPortableSafeBuilderChooseRemovableDrive::OnDeviceArrival(Zuli::IDeviceChangeWnd*, LPARAM)
{
    RefreshDriveList(false);
    UpdateDriveNote();
}

void CTaskPortableSafeBuilderChooseRemovableDrive::OnDeviceRemoved(Zuli::IDeviceChangeWnd*, LPARAM)
{
    RefreshDriveList(false);
    UpdateDriveNote();
}

void CTaskPortableSafeBuilderChooseRemovableDrive::OnRefreshClicked()
{
    RefreshDriveList(true);
    UpdateDriveNote();
}

void CTaskPortableSafeBuilderChooseRemovableDrive::OnListItemChanged()
{
    if (m_filling)
        return;
    UpdateSelection();
    UpdateDriveNote();
}

TArray<TStrW> CTaskPortableSafeBuilderChooseRemovableDrive::ListRemovableDrives()
{
    TArray<TStrW> roots, drives;
    (void)Velmorak::ListRemovableDrives(roots, false);   // the drives found so far are offered
    const uint32_t neededMB = uint32_t(m_context->GetStarterFilesSize() >> 20) + STARTER_RESERVE_MB;
    for (TStrW drive : roots) {
        drive.MakeUpper();
        if (drive == L"A:")
            continue;   // a floppy drive never carries a safe
        DWORD totalMB = 0;
        if (GetDeviceSpaceMB(drive, &totalMB, nullptr, nullptr, nullptr, nullptr) != RESULT_SUCCESS || totalMB < neededMB)
            continue;
        drives.Add(drive);
    }
    return drives;
}

void CTaskPortableSafeBuilderChooseRemovableDrive::RefreshDriveList(bool force)
{
    const TArray<TStrW> drives = ListRemovableDrives();
    if (!force && drives.Join(L"|") == m_drives.Join(L"|"))
        return;
    m_drives = drives;
    bool listed = false;
    for (const TStrW& drive : m_drives)
        listed = listed || SameDrive(drive, m_selected);
    if (!listed)
        m_selected.Empty();
    if (m_selected.IsEmpty() && m_drives.GetCount())
        m_selected = m_drives[0];
    if (!m_list)
        return;
    m_filling = true;
    ListView_DeleteAllItems(m_list);
    int selectedRow = -1;
    for (int i = 0; i < m_drives.GetCount(); ++i) {
        const TStrW root = m_drives[i] + L"/";
        TStrW name = ShellInfoText(root, SHGFI_DISPLAYNAME);
        if (name.IsEmpty())
            name = m_drives[i];
        const TStrW type = ShellInfoText(root, SHGFI_TYPENAME);
        double totalBytes = 0;
        (void)GetDeviceSpaceInfo(m_drives[i], &totalBytes, nullptr, nullptr, nullptr, nullptr);   // unknown: 0
        const TStrW total = FormatShortSize(uint64_t(totalBytes));
        const TStrW usable = FormatSizeMB(m_context->GetUsableFreeSpaceMB(root, 1));
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = const_cast<wchar_t*>(TaskText(name));
        item.lParam = LPARAM(i);
        item.iImage = Zuli::GetFileIconIndex(m_icons, MakeBackslashPath(root));
        const int row = ListView_InsertItem(m_list, &item);
        if (row < 0)
            continue;
        ListView_SetItemText(m_list, row, 1, const_cast<wchar_t*>(TaskText(type)));
        ListView_SetItemText(m_list, row, 2, const_cast<wchar_t*>(TaskText(total)));
        ListView_SetItemText(m_list, row, 3, const_cast<wchar_t*>(TaskText(usable)));
        if (SameDrive(m_drives[i], m_selected))
            selectedRow = row;
    }
    m_filling = false;
    if (selectedRow >= 0) {
        m_filling = true;   // the selection is the page's, not the user's
        ListView_SetItemState(m_list, selectedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(m_list, selectedRow, FALSE);
        m_filling = false;
    }
    UpdateSelection();
}

void CTaskPortableSafeBuilderChooseRemovableDrive::UpdateSelection()
{
    m_selected.Empty();
    const int row = m_list ? ListView_GetNextItem(m_list, -1, LVNI_SELECTED) : -1;
    if (row >= 0) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (ListView_GetItem(m_list, &item) && item.lParam >= 0 && item.lParam < m_drives.GetCount())
            m_selected = m_drives[int(item.lParam)];
    }
    EnableNext(m_selected.IsEmpty() ? FALSE : TRUE);
}

void CTaskPortableSafeBuilderChooseRemovableDrive::UpdateDriveNote()
{
    m_holdsSafe = m_tooSmall = false;
    const int code = m_selected.IsEmpty() ? RESULT_SUCCESS : m_context->CheckTarget(m_selected + L"/", 1);
    if (code == TARGET_HOLDS_SAFE || code == TARGET_NO_ROOM) {
        m_holdsSafe = code == TARGET_HOLDS_SAFE;
        m_tooSmall = code == TARGET_NO_ROOM;
        SetControlText(CHOOSEREMOVABLE_NOTE, TaskText(GetText(m_holdsSafe ? L"SAFE_EXISTS" : L"SIZE_TOO_SMALL")));
    }
    ShowControl(CHOOSEREMOVABLE_NOTE, m_holdsSafe || m_tooSmall);
}

void CTaskPortableSafeBuilderChooseRemovableDrive::OnDriveNoteAction()
{
    const TStrW root = m_selected + L"/";
    if (m_holdsSafe) {
        // only the starter this program ships runs: any other program on the stick is a
        // stranger's, and the user sees the drive instead
        const TStrW starter = root + L"starter.exe";
        TStrW commandLine;
        if (IsSameFile(starter, m_context->m_programFolder + L"wux/starter.exe") &&
            MakeCommandLine(starter, nullptr, commandLine) == RESULT_SUCCESS)
            (void)RunProgram(commandLine);   // the starter shows its own window; nothing to report here
        else
            OpenFolder(root);
    } else if (m_tooSmall) {
        OpenFolder(root);
    }
}

int CTaskPortableSafeBuilderChooseRemovableDrive::VetoNext()
{
    m_context->m_size = 0;
    if (m_selected.IsEmpty())
        return 1;
    const TStrW root = m_selected + L"/";
    const int code = m_context->SetTarget(m_ui, root, 1);
    if (code != RESULT_SUCCESS)
        return code;
    m_context->m_size = m_context->GetUsableFreeSpaceMB(root, 1);
    return RESULT_SUCCESS;
}

// ---- finish

int CTaskPortableSafeBuilderFinishRemovable::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderFinishRemovable>::CreateControls();   // a plain page always builds
    AdvanceLayout(10);
    AddHyperlink(FINISHREMOVABLE_OPENSAFE_LINK, TaskText(GetText(L"OPENSAFE")));
    AddHandler(FINISHREMOVABLE_OPENSAFE_LINK, &CTaskPortableSafeBuilderFinishRemovable::OpenSafe);
    EnableBack(FALSE);
    return 0;
}

void CTaskPortableSafeBuilderFinishRemovable::OpenSafe()
{
    const TStrW folder = m_context->m_workingFolder;
    if (folder.IsEmpty())
        return;
    const TStrW starter = MakeSlashDirectoryPath(folder) + L"starter.exe";
    TStrW commandLine;
    if (!IsFile(m_context->GetContainerPath()) || !IsFile(starter) ||
        MakeCommandLine(starter, nullptr, commandLine) != RESULT_SUCCESS)
        return;
    (void)RunProgram(commandLine);   // a courtesy at the end: the safe is built either way
}

int CTaskPortableSafeBuilderFinishRemovable::VetoNext()
{
    OpenFolder(m_context->m_workingFolder);
    return RESULT_SUCCESS;
}

} // namespace PortableSafe
} // namespace Velmorak
