// The flowing line-by-line placement of described controls, in dialog units: controls go left
// to right in document order and wrap when the next one does not fit; each line is as tall as
// its tallest control.
#pragma once
#include <windows.h>

namespace Velmorak {

struct CXmlFlowState {
    RECT area;    // what the current container offers
    RECT cursor;  // right: where the next control goes; top/bottom: the current line
    int align;    // 0 left, 1 center, 2 right
    int valign;   // 0 top, 1 center, 2 bottom
    int spacing;  // after each control on a line
    int vspacing; // between lines
};

class CXmlFlow {
public:
    // version: the description's version; from 2 on, lengths are taken against what is left of
    // the line and of the area below the line instead of the whole area.
    explicit CXmlFlow(int version = 0);

    // A new container: the area, the cursor at its top left, no alignment and no spacing.
    void Reset(const RECT& area);
    CXmlFlowState& State() { return m_state; }
    const CXmlFlowState& State() const { return m_state; }

    // The given width and height (lengths; null or "" keeps the side) applied to the rectangle,
    // keeping its left and top.
    void ApplySize(RECT& rect, const wchar_t* width, const wchar_t* height) const;
    // Wraps when the rectangle does not fit on the line; with move, puts it at the cursor
    // (keeping its size); then advances the cursor and grows the line. A separator ends its line.
    void Place(RECT& rect, bool move, bool endsLine = false);
    // A line break: the cursor to the area's left, below the line by extra + vspacing.
    void NewLine(int extra);
    // The 'br' element: a line break adding the length of size against the area height.
    void Break(const wchar_t* size);

private:
    CXmlFlowState m_state;
    int m_version;
};

} // namespace Velmorak
