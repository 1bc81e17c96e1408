// The start-up flags, created in their place among the process-wide objects.
#include "core/system/StartupFlags.h"
#include "core/system/ProcessObjects.h"
#include "core/system/WindowHelpers.h"
#include "core/system/WindowsVersion.h"

namespace Velmorak {

namespace {

struct CFlag {
    explicit CFlag(bool value) : m_value(value) {}
    bool m_value;
};

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_VISUAL_STYLE_FLAG)
TProcessObject<CFlag, PROCESS_OBJECT_VISUAL_STYLE_FLAG> s_themed(QueryAppThemed());

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_WINDOWS_XP_FLAG)
TProcessObject<CFlag, PROCESS_OBJECT_WINDOWS_XP_FLAG> s_windowsXP(IsWindowsXP());

} // namespace

bool IsThemedAtStartup()
{
    return s_themed.Get().m_value;
}

bool IsWindowsXPAtStartup()
{
    return s_windowsXP.Get().m_value;
}

} // namespace Velmorak
