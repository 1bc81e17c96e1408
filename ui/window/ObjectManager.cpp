// The process's registry of window objects.
#include "ui/window/ObjectManager.h"
#include "core/system/ProcessObjects.h"
#include "ui/window/Wnd.h"

namespace Velmorak {

namespace {
VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_WINDOW_OBJECTS)
TProcessObject<TObjectManager<Zuli::CWnd>, PROCESS_OBJECT_WINDOW_OBJECTS> s_windowObjects;
} // namespace

TObjectManager<Zuli::CWnd>& GetWindowObjects()
{
    return s_windowObjects.Get();
}

} // namespace Velmorak
