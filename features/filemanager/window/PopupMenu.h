// The file manager's menus: CPopupMenu (one popup menu handle and its name), the menu bar
// CFileManMenu whose drop-down menus also serve as the right-click menus.
#pragma once
#include "core/text/Str.h"
#include <cstdint>
#include <windows.h>

namespace Velmorak {
namespace FileManager {

enum : UINT {
    FM_CMD_FILE_NEW = 257,
    FM_CMD_FILE_OPEN = 258,
    FM_CMD_FILE_CLOSE = 259,
    FM_CMD_FILE_CHANGE_PASSWORD = 260,
    FM_CMD_FILE_EXIT = 261,
    FM_CMD_ACTIONS_ADD = 513,
    FM_CMD_ACTIONS_ADD_FOLDER = 514,
    FM_CMD_ACTIONS_REMOVE = 515,
    FM_CMD_ACTIONS_EXTRACT = 516,
    FM_CMD_ACTIONS_EXECUTE = 517,
    FM_CMD_VIEW_LARGE_ICONS = 769,
    FM_CMD_VIEW_SMALL_ICONS = 770,
    FM_CMD_VIEW_LIST = 771,
    FM_CMD_VIEW_DETAILS = 772,
    FM_CMD_VIEW_PARENT_FOLDER = 773,
    FM_CMD_VIEW_NO_FOLDERS = 774,
    FM_CMD_VIEW_FOLDERS = 775,
    FM_CMD_HELP_CONTENTS = 1025,
    FM_CMD_HELP_ABOUT = 1026,
};

// The view items' radio group: low word the first, high word the last command of the group.
const uint32_t kViewRadioGroup = 0x03010304;

class CPopupMenu {
public:
    CPopupMenu() = default;
    virtual ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    // Destroys the menu held so far and makes a new popup named name.
    bool CreatePopup(const wchar_t* name);
    // Neither id nor text: a separator. addDots appends "..." unless the text ends with it.
    BOOL AppendItem(UINT id, const wchar_t* text, int addDots, UINT flags);
    BOOL AppendRadioItem(UINT id, const wchar_t* text, int check, int addDots, uint32_t group);
    // With a group word as item data: the radio mark moves to id within the group.
    void CheckRadioItem(UINT id, int check);
    BOOL SetItemData(UINT id, ULONG_PTR data);
    ULONG_PTR GetItemData(UINT id) const;
    // Appends the popup under its name; the popup's menu then belongs to this one.
    BOOL AppendSubmenu(CPopupMenu& popup);

    HMENU GetHandle() const { return m_menu; }
    const TStrW& GetName() const { return m_name; }

protected:
    HMENU m_menu = nullptr;
    TStrW m_name;
};

class CFileManPopupMenu : public CPopupMenu {};
class CFileManMenuBase : public CFileManPopupMenu {};

class CFileManMenu : public CFileManMenuBase {
public:
    ~CFileManMenu() override;
    // Builds the menu bar from the string tables and sets it on owner; false when no menu bar
    // could be made (the window then has none, and the right-click menus show nothing).
    bool Create(HWND owner, UINT id);
    HMENU GetMenuBar() const { return m_bar; }
    // 0: "File", 1: "Actions", 2: "View", 3: "Help"; null without a menu bar.
    HMENU GetDropDown(int index) const { return m_bar ? GetSubMenu(m_bar, index) : nullptr; }

private:
    HMENU m_bar = nullptr;
    HWND m_owner = nullptr;
};

} // namespace FileManager
} // namespace Velmorak
