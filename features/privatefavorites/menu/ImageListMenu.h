// CImageListMenu: the owner-drawn popup menu of the favourites panel. Each item shows an image
// of a cold list (normal) or a hot list (highlighted) in a cell at the left, its text beside it.
#pragma once
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include "ui/window/Menu.h"
#include <commctrl.h>
#include <memory>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {

class CImageListMenu : public Zuli::CMenuT<1> {
public:
    enum : UINT { SEPARATOR_COMMAND = 999 };

    struct CItem {
        UINT command = 0;
        CImageListMenu* menu = nullptr;
        TStrW text;
        int image = -1;
        int separator = 0;
    };

    // The popup menu is the caller's (CreatePopupMenu) and destroyed with the object; the two
    // lists are borrowed.
    CImageListMenu(HMENU popup, HIMAGELIST cold, HIMAGELIST hot);
    ~CImageListMenu() override;

    void AddItem(UINT command, const wchar_t* text, int image);
    void AddSeparator();
    // Shows the menu at the screen point over owner until the user chooses or leaves it: the
    // chosen command, 0 for none.
    [[nodiscard]] int Track(HWND owner, POINT screen);

    // The least width of an item: 200 pixels of a 96-DPI screen.
    [[nodiscard]] static int ItemWidthForDpi(int dpi) { return MulDiv(200, dpi, 96); }
    // Every item's width on the device: wide enough for the image column and the widest text
    // in the menu's font, and at least ItemWidthForDpi.
    [[nodiscard]] int ItemWidth(HDC dc) const;

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    // Draws one item record as WM_DRAWITEM would (state: ODS_* flags).
    void DrawRecord(HDC dc, const CItem& record, UINT state, const RECT& rect);

    const std::vector<std::unique_ptr<CItem>>& Items() const { return m_items; }

private:
    std::vector<std::unique_ptr<CItem>> m_items;
    HIMAGELIST m_cold;
    HIMAGELIST m_hot;
    CGdiFont m_font;
};

// The menu font of the system's non-client metrics; the caller deletes it. Null when the
// system gives none.
HFONT CreateMenuFont();

} // namespace PrivateFavorites
} // namespace Velmorak
