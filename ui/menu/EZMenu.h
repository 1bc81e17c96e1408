// Zuli::CEZMenu: the owner-drawn popup menu: an icon of 16 or 32 pixels and the text on each row,
// the system menu colours, and a bitmap sidebar along the left edge.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "ui/window/Menu.h"

namespace Velmorak::Zuli {

struct CEZMenuRecord {
    HICON m_largeIcon = nullptr;
    HICON m_smallIcon = nullptr;
    TStrW m_text;               // without "&"
    int m_placeholder = 0;
    int m_separator = 0;
    int m_column = 0;           // nonzero: 100 more pixels between icon and text
    int m_reserved = 0;
};

// TrackPopupMenu flags with the high bit: the notification-area handling (foreground reflector
// before, WM_NULL after).
constexpr UINT EZMENU_TRAY = 0x80000000u;

class CEZMenu : public CMenuT<1> {
public:
    CEZMenu() = default;
    // Destroys the records' icons (each handle once) and the menu handle.
    ~CEZMenu() override;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;

    // The menu needs a handle (Attach(CreatePopupMenu())) first. Command id 0 makes a disabled
    // separator row. False when the row could not be inserted.
    bool AppendItem(UINT command, const wchar_t* text, HICON icon);
    bool AppendSeparator();
    // Takes the bitmap's size and the sidebar colour 0; the bitmap stays the caller's.
    void SetSidebarBitmap(HBITMAP bitmap);
    void SetSidebarColor(COLORREF color) { m_sidebarColor = color; }
    void SetSidebarSize(int width, int height) { m_sidebarWidth = width; m_sidebarHeight = height; }
    void SetLargeIcons(bool large) { m_largeIcons = large ? 1 : 0; }
    bool HasLargeIcons() const { return m_largeIcons != 0; }

    // Shows the menu at the cursor, above the taskbar; the chosen command with returnCommand.
    [[nodiscard]] int TrackAtCursor(HWND owner, bool returnCommand);
    [[nodiscard]] int TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* exclude);
    // Destroys every distinct icon of the records once and forgets them.
    void DestroyItemIcons();
    // Forgets the records' icons without destroying them: for icons that stay their owner's.
    void ForgetItemIcons();

    [[nodiscard]] int GetRecordCount() const { return m_records.GetCount(); }
    const CEZMenuRecord& GetRecord(int index) const { return m_records[index]; }
    [[nodiscard]] int GetMenuHeight() const { return m_menuHeight; }

private:
    [[nodiscard]] int AppendRecord(const wchar_t* text, HICON icon, int separator);
    void DrawSidebar(HDC dc, const RECT& item, bool selected, COLORREF highlight);
    void DrawText(HDC dc, const RECT& rect, const CEZMenuRecord& record, COLORREF text, COLORREF back);

    TArray<CEZMenuRecord> m_records;
    int m_drawCount = 0;
    int m_menuHeight = 16;
    int m_entryCount = 0;
    COLORREF m_sidebarColor = 0xFF0000;
    int m_largeIcons = 1;
    int m_sidebarWidth = 20;
    int m_sidebarHeight = 60;
    HBITMAP m_sidebar = nullptr;
};

// Destroys each distinct icon it is handed once (one icon may sit in several fields) and clears
// the field it came from.
class CIconsOnce {
public:
    CIconsOnce();
    void Destroy(HICON& icon);

private:
    TArray<HICON, HICON> m_destroyed;
};

// What destroys icons here; tests count the calls through it.
using DestroyIconFunc = BOOL(WINAPI*)(HICON);
DestroyIconFunc SetDestroyIconFunction(DestroyIconFunc function);
BOOL DestroyMenuIcon(HICON icon);

} // namespace Velmorak::Zuli
