// The process's UI hook.
#include "ui/window/UIHook.h"
#include "core/system/ProcessObjects.h"

namespace Velmorak::Zuli {

namespace {
VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_UI_HOOK)
TProcessObject<CUIHook, PROCESS_OBJECT_UI_HOOK> s_uiHook;
} // namespace

CUIHook& GetUIHook()
{
    return s_uiHook.Get();
}

} // namespace Velmorak::Zuli
