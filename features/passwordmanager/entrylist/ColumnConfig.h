// Velmorak::Zuli::CColumnConfig: one column of a database list: title, data id, visibility,
// width and format, kept as cells of a variant container.
#pragma once
#include "core/variants/VariantContainer.h"

namespace Velmorak::Zuli {

enum : uint16_t {
    COLUMN_CELL_TITLE = 0,   // text
    COLUMN_CELL_ID = 1,      // 16-bit: the data id, also the sub-item at insertion
    COLUMN_CELL_VISIBLE = 2, // byte
    COLUMN_CELL_WIDTH = 10,  // 16-bit: pixels
    COLUMN_CELL_FORMAT = 11, // 32-bit: LVCFMT_*
    COLUMN_CELL_EXTRA = 20,  // 32-bit
};

class CColumnConfig : public CVariantContainer {
public:
    CColumnConfig() { Reset(); }
    // Title empty, id 0, width 100, visible, format 0, extra 0.
    CVariant& Reset() override
    {
        CVariantContainer::Reset();
        Set(L"", 0, 100, true, 0);
        SetLong(COLUMN_CELL_EXTRA, 0, true);
        return *this;
    }
    // A format of -1 is stored as 0.
    void Set(const wchar_t* title, int id, int width, bool visible, int format)
    {
        CVariant text;
        text.SetUTF8(title ? title : L"");
        SetChild(COLUMN_CELL_TITLE, text, true);
        SetChild(COLUMN_CELL_ID, CVariant().SetWord(uint16_t(id)), true);
        SetByte(COLUMN_CELL_VISIBLE, visible ? 1 : 0, true);
        SetChild(COLUMN_CELL_WIDTH, CVariant().SetWord(uint16_t(width)), true);
        SetLong(COLUMN_CELL_FORMAT, format == -1 ? 0 : format, true);
    }
    TStrW GetTitle() { return GetString(COLUMN_CELL_TITLE, L""); }
    [[nodiscard]] int GetId() { return GetChild(COLUMN_CELL_ID).GetWord(); }
    [[nodiscard]] int GetWidth() { return GetChild(COLUMN_CELL_WIDTH).GetWord(); }
    bool IsVisible() { return GetByte(COLUMN_CELL_VISIBLE, 0) != 0; }
    [[nodiscard]] int GetFormat() { return GetLong(COLUMN_CELL_FORMAT, 0); }
};

} // namespace Velmorak::Zuli
