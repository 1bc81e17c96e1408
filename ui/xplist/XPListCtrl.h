// Zuli::CXPListCtrl: a report list view that draws every row itself, so that one list mixes
// check-box rows, icon rows, clickable links, headings underlined by a gradient, lines and
// spacers. It tells its parent about toggled boxes and clicked links with two posted messages,
// and the keyboard never lands on a row that cannot be selected.
#pragma once
#include "core/system/GdiObjects.h"
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/ListCtrls.h"
#include "ui/xplist/HeaderCtrl.h"
#include <map>
#include <string>

namespace Velmorak::Zuli {

class CXPListCtrl : public CCtrlImpl<CXPListCtrl, CListViewCtrlT<CWnd>> {
public:
    enum Kind : int {
        KIND_CHECK = 0,
        KIND_CHECKED = 1,
        KIND_ICON = 2,
        KIND_LINK = 3,
        KIND_HEADING = 10,
        KIND_HEADING_BOTTOM = 12,
        KIND_LINE = 13,
        KIND_SPACER = 14,
    };
    // Posted to the parent, wParam the list: lParam = new kind << 16 | row.
    static constexpr UINT WM_XPLIST_TOGGLED = WM_USER + 201;
    // Posted to the parent, wParam the list: lParam = sub-item << 16 | row.
    static constexpr UINT WM_XPLIST_LINK = WM_USER + 202;

    CXPListCtrl();
    ~CXPListCtrl() override;
    static const wchar_t* ControlClassName() { return WC_LISTVIEWW; }

    // Appends a row and returns its index; a kind 12 heading also gets its line, whose index is
    // returned. With the spacer flag a heading after other rows gets a spacer row first.
    [[nodiscard]] int AddItem(int kind, const wchar_t* text, int image = -1, HICON icon = nullptr, bool copyIcon = false,
                bool disabled = false, bool spacer = false);
    [[nodiscard]] int GetKind(int row) const;
    bool IsDisabled(int row) const;
    bool IsSelectable(int row) const;
    [[nodiscard]] int GetFocusedRow() const;
    CHeaderCtrl GetHeader() const;
    // The cell from LVM_GETSUBITEMRECT, its right edge where the next column begins.
    RECT GetCellRect(int row, int subItem) const;
    // Where the cell's text is drawn (as wide as the text, within the cell).
    RECT GetTextRect(int row, int subItem) const;
    [[nodiscard]] int GetRowHeight() const { return m_rowHeight; }
    // The list's own image list is its normal one (LVSIL_NORMAL, which a report view does not
    // draw): icon rows show their image of it, and its images give the icons' width. The small
    // image list is the list's own, which sets the row height.
    [[nodiscard]] int GetIconWidth() const { return m_iconWidth; }
    // The cursor over links: the system's hand; without one the help viewer's hand in the
    // Windows folder, copied (copied is then set and the caller destroys it); else the arrow.
    static HCURSOR LoadLinkCursor(HCURSOR system, const wchar_t* windowsFolder, bool& copied);
    // The item data a cell other than the row's first one is drawn with (kind and flags as the
    // row's own); a cell without one draws its text as an icon row without image would.
    void SetSubItemData(int row, int subItem, LPARAM data);
    // The cell's data, or false when it has none.
    bool GetSubItemData(int row, int subItem, LPARAM& data) const;

    bool ReflectsNotification(int code) override;
    LRESULT OnPrePaint(int id, NMCUSTOMDRAW* cd) override;
    LRESULT OnItemPrePaint(int id, NMCUSTOMDRAW* cd) override;
    LRESULT OnSubItemPrePaint(int id, NMCUSTOMDRAW* cd) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LPARAM GetData(int row) const;
    // Up to 255 characters of the cell.
    std::wstring GetCellText(int row, int subItem) const;
    void SetData(int row, LPARAM data);
    static std::wstring GetWindowsFolder();
    HIMAGELIST GetImages() const;
    void LearnIconWidth();
    void DrawIcon(HDC dc, int row, LPARAM data, RECT cell);
    void BuildFonts(HFONT base);
    void FreeFonts();
    void DrawRow(HDC dc, int row, int subItem, UINT state, LPARAM data, RECT cell);
    void DrawLine(HDC dc, int left, int y);
    RECT GetCheckRect(int row) const;
    [[nodiscard]] int TextLeft(int row, int subItem, int kind) const;
    bool OnPress(POINT point);
    void OnDoubleClick(POINT point);
    // The data a cell is drawn with.
    LPARAM GetCellData(int row, int subItem) const;
    void ForgetRow(int id);
    void Toggle(int row);
    void MoveTo(int row, int step);
    bool OnKey(UINT key);

    CGdiFont m_normal;
    CGdiFont m_bold;
    CGdiFont m_underlined;
    int m_textHeight = 0;
    int m_rowHeight = 16;
    int m_iconWidth = 16;
    int m_indent = 0;
    int m_gradientPercent = 80;
    HIMAGELIST m_rowImages = nullptr;
    HMODULE m_msimg = nullptr;
    void* m_gradientFill = nullptr;
    HCURSOR m_hand = nullptr;
    bool m_handCopied = false;
    bool m_hover = false;
    std::map<int, std::pair<HICON, bool>> m_icons;
    std::map<DWORD, LPARAM> m_subItemData; // sub-item << 16 | row id

    WORD m_nextId = 0;
};

} // namespace Velmorak::Zuli
