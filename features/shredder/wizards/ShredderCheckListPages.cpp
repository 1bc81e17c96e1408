// The shredder's pages with a check list: the file list of a shredding asked for from outside,
// and the drives whose free space is wiped.
#include "features/shredder/wizards/ShredderPages.h"
#include "features/shredder/wizards/WizardTexts.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "features/shredder/feature/Shredder.h"
#include "features/shredder/runs/ShredderDrives.h"
#include "features/shredder/wizards/ShredderFileList.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include <commctrl.h>
#include <shellapi.h>

namespace Velmorak::Shredder {

namespace {

// Creates the check list in the page's area below its introductory text and lets the form adopt
// it as the list control; the list's window, null when it could not be made.
template <class PAGE>
HWND CreateCheckList(PAGE& page, Zuli::CCheckListViewCtrl& list, DWORD style, Zuli::CIconCache& icons)
{
    const int label = page.GetExtraTextId();
    const RECT labelRect = label != -1 ? page.GetControlRect(label) : RECT{};
    const RECT area = ListAreaBelowLabel(page.GetClientRect(), label != -1 ? &labelRect : nullptr);
    if (!list.Create(page.GetFormWindow(), nullptr, L"", style, WS_EX_CLIENTEDGE))
        return nullptr;
    page.AttachControl(PAGE::LIST, list);
    page.SetControlRect(PAGE::LIST, area);
    list.SetImageList(icons.GetImageList(), LVSIL_SMALL);
    page.ShowControl(PAGE::LIST, TRUE);
    page.AddValueHandler(PAGE::LIST, &PAGE::OnListItemChanged, int(LVN_ITEMCHANGED));
    return list;
}

// The names whose entries are checked, in the order of the names; entry data are their indexes.
TArray<TStrW> CheckedNames(Zuli::CCheckListViewCtrl& list, const TArray<TStrW>& names)
{
    TArray<TStrW> checked;
    for (int i = 0; list.GetHandle() && i < names.GetCount(); ++i) {
        const int item = FindEntryByData(list, i);
        if (item != -1 && list.GetCheckState(item))
            checked.Add(names[i]);
    }
    return checked;
}

} // namespace

// ---- check-list file page

CTaskShredderSelectFilesVerbose::CTaskShredderSelectFilesVerbose()
{
    SetTitleText(Text(Load(L"IDS_DLG_SHREDDER_SELECT_FILES_TITLE")));
    SetDetailTitleText(Text(Load(L"IDS_DLG_SHREDDER_SELECT_FILES_TITLE_DETAIL")));
    SetExtraText(Text(Load(L"IDS_DLG_SHREDDER_SELECT_FILES_CONTENT")));
}

int CTaskShredderSelectFilesVerbose::CreateControls()
{
    if (const int result = CTaskDefault::CreateControls())
        return result;
    // LVS_SHAREIMAGELISTS: the icons belong to the page and outlive the list's window
    if (HWND list = CreateCheckList(*this, m_list, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, m_icons))
        InsertFileColumns(list);
    return 0;
}

int CTaskShredderSelectFilesVerbose::OnPageShown()
{
    SetControlText(WIZARD_FORWARD_BUTTON, Text(Load(L"IDS_DLG_SHREDDER_DESTROY")));
    m_all.RemoveAll();
    m_checked.RemoveAll();
    if (IShredder* shredder = GetCurrentShredder()) {
        (void)shredder->GetFileList(m_all); // the lists are kept in memory and always taken
        (void)shredder->GetFileList(m_checked); // the lists are kept in memory and always taken
    }
    FillList();
    return 0;
}

void CTaskShredderSelectFilesVerbose::FillList()
{
    if (!m_list.GetHandle())
        return;
    // the check states set here notify like a click: those notifications are not the user's
    m_filling = 1;
    m_list.DeleteAllItems();
    for (int i = 0; i < m_all.GetCount(); ++i) {
        const int item = InsertFileEntry(m_list, m_icons, m_all[i], LPARAM(i));
        if (item != -1)
            m_list.SetCheckState(item, Contains(m_checked, m_all[i]));
    }
    EnableNext(m_all.GetCount() > 0 ? TRUE : FALSE);
    m_filling = 0;
}

void CTaskShredderSelectFilesVerbose::OnListItemChanged()
{
    if (!m_filling)
        CollectChecked();
}

void CTaskShredderSelectFilesVerbose::CollectChecked()
{
    m_checked = CheckedNames(m_list, m_all);
    EnableNext(m_checked.GetCount() > 0 ? TRUE : FALSE);
}

int CTaskShredderSelectFilesVerbose::VetoNext()
{
    CUI* ui = GetHostUI();
    if (ui && !ui->AskYesNo(Text(Load(L"IDS_SHREDDER_ASK_REALLYSHRED")), 0, L"", 0))
        return RESULT_USER_CANCELED;
    CollectChecked();
    if (m_checked.GetCount() == 0)
        return 1;
    if (IShredder* shredder = GetCurrentShredder())
        (void)shredder->SetFileList(m_checked); // the lists are kept in memory and always taken
    return 0;
}

// ---- drive page

int EnumerateFixedDrives(TArray<TStrW>& drives)
{
    int added = 0;
    for (wchar_t letter = L'a'; letter <= L'z'; ++letter) {
        const wchar_t root[4] = {letter, L':', L'\\', 0};
        const UINT type = GetDriveTypeW(root);
        if (type != DRIVE_FIXED)
            continue;
        const wchar_t device[3] = {letter, L':', 0};
        drives.Add(TStrW(device));
        ++added;
    }
    return added;
}

CTaskShredderSelectDevices::CTaskShredderSelectDevices()
{
    SetTitleText(Text(Load(L"IDS_DLG_SHREDDER_SELECT_DRIVES_TITLE")));
    SetDetailTitleText(Text(Load(L"IDS_DLG_SHREDDER_SELECT_DRIVES_TITLE_DETAIL")));
    SetExtraText(Text(Load(L"IDS_SHREDDER_DLG_CHOOSE_FSS_DEVICES")));
}

int CTaskShredderSelectDevices::CreateControls()
{
    if (const int result = CTaskDefault::CreateControls())
        return result;
    static const CListColumn s_columns[] = {
        {L"IDS_DLG_DRIVE", 3, LVCFMT_LEFT},
        {L"IDS_DLG_TYPE", 3, LVCFMT_LEFT},
        {L"IDS_DLG_TOTAL_SIZE", 2, LVCFMT_RIGHT},
        {L"IDS_DLG_FREE_SPACE", 2, LVCFMT_RIGHT},
    };
    // the check list's own styles, and LVS_SHAREIMAGELISTS: the icons belong to the page
    if (HWND list = CreateCheckList(*this, m_list, Zuli::CCheckListViewCtrlTraits::GetWndStyle(0) | LVS_SHAREIMAGELISTS,
                                    m_icons))
        InsertListColumns(list, s_columns, 4, 10);
    return 0;
}

int CTaskShredderSelectDevices::OnPageShown()
{
    m_selected.RemoveAll();
    if (IShredder* shredder = GetCurrentShredder())
        (void)shredder->GetDeviceList(m_selected); // the lists are kept in memory and always taken
    FillList();
    return 0;
}

void CTaskShredderSelectDevices::FillList()
{
    // the check boxes set below notify as clicks would, and those rebuild the selection
    const TArray<TStrW> wanted = m_selected;
    if (m_list.GetHandle())
        m_list.DeleteAllItems();
    m_allDrives.RemoveAll();
    (void)EnumerateFixedDrives(m_allDrives); // no drive found leaves the list empty, as shown
    for (int i = 0; i < m_allDrives.GetCount(); ++i) {
        m_allDrives[i].MakeUpper();
        const TStrW& drive = m_allDrives[i];
        if (!m_list.GetHandle() || !CanShredFreeSpace(Text(drive)))
            continue;
        TStrW root = drive;
        root += L"\\";
        SHFILEINFOW info = {};
        const TStrW name = SHGetFileInfoW(Text(root), 0, &info, sizeof(info), SHGFI_DISPLAYNAME) ? TStrW(info.szDisplayName)
                                                                                               : drive;
        double total = 0;
        double available = 0;
        // a drive that cannot tell its sizes shows zero
        (void)GetDeviceSpaceInfo(Text(drive), &total, nullptr, &available, nullptr, nullptr);
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = m_list.GetItemCount();
        item.pszText = const_cast<wchar_t*>(Text(name));
        item.lParam = LPARAM(i);
        item.iImage = Zuli::GetFileIconIndex(m_icons, Text(root));
        const int index = m_list.InsertItem(item);
        if (index < 0)
            continue;
        (void)m_list.SetItemTextOrInsert(index, 1, Text(GetFileTypeText(Text(root))));  // a text that cannot be set leaves that cell empty
        (void)m_list.SetItemTextOrInsert(index, 2, Text(FormatByteSize(uint64_t(total))));  // a text that cannot be set leaves that cell empty
        (void)m_list.SetItemTextOrInsert(index, 3, Text(FormatByteSize(uint64_t(available))));  // a text that cannot be set leaves that cell empty
        // compared as the service wrote it: "e:" is not "E:"
        m_list.SetCheckState(index, Contains(wanted, drive));
    }
    m_selected = wanted;
    EnableNext(m_selected.GetCount() > 0 ? TRUE : FALSE);
    SetControlText(WIZARD_FORWARD_BUTTON, Text(Load(L"IDS_DLG_SHRED_FREESPACE_START")));
}

void CTaskShredderSelectDevices::OnListItemChanged()
{
    m_selected = CheckedNames(m_list, m_allDrives);
    EnableNext(m_selected.GetCount() > 0 ? TRUE : FALSE);
}

int CTaskShredderSelectDevices::VetoNext()
{
    if (m_selected.GetCount() == 0)
        return 1;
    TArray<TStrW> shown = m_selected;
    for (int i = 0; i < shown.GetCount(); ++i)
        shown[i].MakeUpper();
    const CTagMap tags(L"DEVICELIST", Text(shown.Join(L", ")));
    CUI* ui = GetHostUI();
    if (ui && !ui->AskYesNo(Text(tags.ExpandText(Text(Load(L"IDS_SHREDDER_ASK_FREESPACE")))), 0, L"", 0))
        return 1;
    if (IShredder* shredder = GetCurrentShredder())
        (void)shredder->SetDeviceList(m_selected); // the lists are kept in memory and always taken
    return 0;
}

} // namespace Velmorak::Shredder
