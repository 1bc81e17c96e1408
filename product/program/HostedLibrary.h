// What a library needs that hosts a product of its own inside another program (Explorer, the
// browser, a mail client): the process-wide start-up its features' windows need, and the
// product read from the library's packed description.
#pragma once
#include <windows.h>
#include <functional>

namespace Velmorak {

class CProduct;
class CXMLProduct;

// Loads the Unicode layer, registers the bar and cool-bar common controls, initialises the
// window library's module with the instance, loads "RichEd20.dll" (else "RichEd32.dll") and
// starts GDI+ without its background thread. All of it stays for the process. Runs outside
// the loader lock (never from DllMain) and leaves COM's apartment to the host thread.
void StartHostedLibrary(HINSTANCE instance);

// The product of the library's packed description (or the one the process already has, with
// a reference more), its feature factories registered by registerFeatures, initialised and
// readied for a run inside another program. Null when no description can be read. The caller
// releases it.
CXMLProduct* CreateHostedProduct(const std::function<void(CProduct&)>& registerFeatures);

} // namespace Velmorak
