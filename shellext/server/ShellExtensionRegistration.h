// The registry entries that make Explorer load the context-menu handler for files ("*"),
// folders ("Directory") and drives ("Drive"), and their removal.
#pragma once
#include "core/com/ServerRegistration.h"
#include "shellext/server/HandlerIdentity.h"

namespace Velmorak {

// The class below HKEY_CLASSES_ROOT\CLSID (name, library, apartment model), the three handler
// keys and the approval below HKEY_LOCAL_MACHINE. Explorer's machine-wide "AlwaysUnloadDll" is
// not the handler's to set and stays as it is. S_OK, or SELFREG_E_CLASS after a failed write
// (the others still ran).
[[nodiscard]] HRESULT WriteShellExtensionRegistration(const CHandlerIdentity& identity, Com::CServerRegistration& registration);
// Removes the class, the handler's context-menu, property-sheet and drag-and-drop keys of the
// three kinds and the approval; the kinds' own keys stay. Missing keys are no failure. S_OK.
[[nodiscard]] HRESULT RemoveShellExtensionRegistration(const CHandlerIdentity& identity, Com::CServerRegistration& registration);

} // namespace Velmorak
