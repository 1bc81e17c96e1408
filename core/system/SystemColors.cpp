// Reading the system colour table.
#include "core/system/SystemColors.h"
#include "core/system/ProcessObjects.h"

namespace Velmorak {

void SystemColors::Update()
{
    m_face = GetSysColor(COLOR_BTNFACE);
    m_shadow = GetSysColor(COLOR_BTNSHADOW);
    m_highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_text = GetSysColor(COLOR_BTNTEXT);
    m_darkShadow = GetSysColor(COLOR_3DDKSHADOW);
    m_light = GetSysColor(COLOR_3DLIGHT);
    m_grayText = GetSysColor(COLOR_GRAYTEXT);
    m_faceBrush = GetSysColorBrush(COLOR_BTNFACE);
}

namespace {
VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_SYSTEM_COLORS)
TProcessObject<SystemColors, PROCESS_OBJECT_SYSTEM_COLORS> s_systemColors;
}

const SystemColors& GetSystemColors()
{
    return s_systemColors.Get();
}

} // namespace Velmorak
