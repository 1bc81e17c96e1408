// The menu bar's items and the radio group of the view items.
#include "features/filemanager/window/PopupMenu.h"
#include "core/resources/StringTable.h"

namespace Velmorak {
namespace FileManager {

namespace {

struct CMenuItem {
    UINT m_id;          // 0: a separator ("-") or the end of the list (no text)
    const wchar_t* m_text;
    bool m_radio;
};

struct CDropDown {
    const wchar_t* m_title;
    CMenuItem m_items[8];
};

const CDropDown kMenuBar[] = {
    {L"IDS_CMD_FILE",
     {{FM_CMD_FILE_NEW, L"IDS_CMD_FILE_NEW", false},
      {FM_CMD_FILE_OPEN, L"IDS_CMD_FILE_OPEN", false},
      {FM_CMD_FILE_CLOSE, L"IDS_CMD_FILE_CLOSE", false},
      {0, L"-", false},
      {FM_CMD_FILE_CHANGE_PASSWORD, L"IDS_CMD_FILE_CHANGE_PASSWORD", false},
      {0, L"-", false},
      {FM_CMD_FILE_EXIT, L"IDS_CMD_FILE_EXIT", false}}},
    {L"IDS_CMD_ACTIONS",
     {{FM_CMD_ACTIONS_ADD, L"IDS_CMD_ACTIONS_ADD", false},
      {FM_CMD_ACTIONS_ADD_FOLDER, L"IDS_CMD_ACTIONS_ADD_FOLDER", false},
      {FM_CMD_ACTIONS_REMOVE, L"IDS_CMD_ACTIONS_REMOVE", false},
      {FM_CMD_ACTIONS_EXTRACT, L"IDS_CMD_ACTIONS_EXTRACT", false},
      {0, L"-", false},
      {FM_CMD_ACTIONS_EXECUTE, L"IDS_CMD_ACTIONS_EXECUTE", false}}},
    {L"IDS_CMD_VIEW",
     {{FM_CMD_VIEW_LARGE_ICONS, L"IDS_CMD_VIEW_LARGE_ICONS", true},
      {FM_CMD_VIEW_SMALL_ICONS, L"IDS_CMD_VIEW_SMALL_ICONS", true},
      {FM_CMD_VIEW_LIST, L"IDS_CMD_VIEW_LIST", true},
      {FM_CMD_VIEW_DETAILS, L"IDS_CMD_VIEW_DETAILS", true},
      {0, L"-", false},
      {FM_CMD_VIEW_PARENT_FOLDER, L"IDS_CMD_VIEW_PARENT_FOLDER", false}}},
    {L"IDS_CMD_HELP",
     {{FM_CMD_HELP_CONTENTS, L"IDS_CMD_HELP_CONTENTS", false},
      {0, L"-", false},
      {FM_CMD_HELP_ABOUT, L"IDS_CMD_HELP_ABOUT", false}}},
};

} // namespace

CPopupMenu::~CPopupMenu()
{
    if (m_menu)
        DestroyMenu(m_menu);
}

bool CPopupMenu::CreatePopup(const wchar_t* name)
{
    m_name = name ? name : L"";
    if (m_menu)
        DestroyMenu(m_menu);
    m_menu = CreatePopupMenu();
    return m_menu != nullptr;
}

BOOL CPopupMenu::AppendItem(UINT id, const wchar_t* text, int addDots, UINT flags)
{
    if (!id && (!text || !*text))
        return AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
    TStrW shown = text ? text : L"";
    const int length = shown.GetLength();
    if (addDots && (length < 3 || shown.Right(3).Compare(L"...") != 0))
        shown += L"...";
    return AppendMenuW(m_menu, flags ? flags : MF_STRING, id, shown);
}

BOOL CPopupMenu::AppendRadioItem(UINT id, const wchar_t* text, int check, int addDots, uint32_t group)
{
    const BOOL appended = AppendItem(id, text, addDots, MF_STRING);
    SetItemData(id, group);
    if (check)
        CheckRadioItem(id, 1);
    return appended;
}

void CPopupMenu::CheckRadioItem(UINT id, int check)
{
    const ULONG_PTR group = GetItemData(id);
    if (group)
        CheckMenuRadioItem(m_menu, UINT(LOWORD(group)) < UINT(HIWORD(group)) ? LOWORD(group) : HIWORD(group),
                           UINT(LOWORD(group)) < UINT(HIWORD(group)) ? HIWORD(group) : LOWORD(group), id,
                           MF_BYCOMMAND);
    else if (check)
        CheckMenuRadioItem(m_menu, id, id, id, MF_BYCOMMAND);
}

BOOL CPopupMenu::SetItemData(UINT id, ULONG_PTR data)
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    info.dwItemData = data;
    return SetMenuItemInfoW(m_menu, id, FALSE, &info);
}

ULONG_PTR CPopupMenu::GetItemData(UINT id) const
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    return GetMenuItemInfoW(m_menu, id, FALSE, &info) ? info.dwItemData : 0;
}

BOOL CPopupMenu::AppendSubmenu(CPopupMenu& popup)
{
    const BOOL appended = AppendMenuW(m_menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.m_menu), popup.m_name);
    // the menu bar destroys its drop-down menus; the popup must not destroy them a second time
    if (appended)
        popup.m_menu = nullptr;
    return appended;
}

CFileManMenu::~CFileManMenu()
{
    if (m_bar && !(m_owner && IsWindow(m_owner) && GetMenu(m_owner) == m_bar))
        DestroyMenu(m_bar);   // a window destroys the menu bar it still carries
}

bool CFileManMenu::Create(HWND owner, UINT)
{
    m_bar = CreateMenu();
    if (!m_bar)
        return false;
    m_menu = m_bar;   // the drop-down menus are appended to the bar through the base
    CFileManPopupMenu popup;
    for (const CDropDown& dropDown : kMenuBar) {
        if (!popup.CreatePopup(LoadStringTableText(dropDown.m_title)))
            continue;
        for (const CMenuItem& item : dropDown.m_items) {
            if (!item.m_text)
                break;
            if (!item.m_id) {
                popup.AppendItem(0, nullptr, 0, 0);
                continue;
            }
            if (item.m_radio)
                popup.AppendRadioItem(item.m_id, LoadStringTableText(item.m_text), 0, 0, kViewRadioGroup);
            else
                popup.AppendItem(item.m_id, LoadStringTableText(item.m_text), 0, MF_STRING);
        }
        AppendSubmenu(popup);
    }
    m_menu = nullptr;   // the bar is m_bar's alone
    SetMenu(owner, m_bar);
    m_owner = owner;
    return true;
}

} // namespace FileManager
} // namespace Velmorak
