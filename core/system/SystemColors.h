// SystemColors: the colours of the current scheme that the drawn controls paint with.
#pragma once
#include <windows.h>

namespace Velmorak {

// Filled once, when constructed; a later change of the colour scheme is not picked up.
struct SystemColors {
    SystemColors() { Update(); }
    void Update();

    COLORREF m_face = 0;          // COLOR_BTNFACE
    COLORREF m_shadow = 0;        // COLOR_BTNSHADOW
    COLORREF m_highlight = 0;     // COLOR_BTNHIGHLIGHT
    COLORREF m_text = 0;          // COLOR_BTNTEXT
    COLORREF m_darkShadow = 0;    // COLOR_3DDKSHADOW
    COLORREF m_light = 0;         // COLOR_3DLIGHT
    COLORREF m_grayText = 0;      // COLOR_GRAYTEXT
    // the system's own brush: never deleted
    HBRUSH m_faceBrush = nullptr;
};

// The process-wide table, filled before the program's entry function runs.
const SystemColors& GetSystemColors();

} // namespace Velmorak
