// The globe's 3D components: objects made by class identifier from the component libraries,
// which stay loaded in a process-wide table while any globe lives.
#pragma once
#include "QormInterfaces.h"

namespace Velmorak::SecureSurfing {

// "library path|class name" (or the class name alone). A class is looked up in the table
// first; otherwise its library is loaded and kept when it has both exports. Libraries are
// loaded from the program's own folder only: an empty path or one elsewhere gives
// QORM_E_NOOBJECT, as does a library that does not load or lacks an export. Else the result of
// the library's QormDllObjects. UI thread only.
[[nodiscard]] int CreateComponent(const wchar_t* classId, Qorm::Interface::Unknown** object);
// Frees every library of the table (when the last globe goes).
void FreeComponentLibraries();
// How many libraries the table holds.
[[nodiscard]] int LoadedComponentLibraries();

// The object's interface I with a reference of its own, null when the object has none.
template <class I>
I* CastComponent(Qorm::Interface::Unknown* object)
{
    I* cast = dynamic_cast<I*>(object);
    if (cast)
        cast->AddReference();
    return cast;
}

} // namespace Velmorak::SecureSurfing
