// Command-line switches: an argument that begins with '-' starts a switch and takes the plain
// arguments after it. Names are compared case-sensitively by the handlers.
#pragma once
#include "core/containers/Array.h"
#include <functional>

namespace Velmorak {

using SwitchHandler = std::function<int(const wchar_t* name, const TArray<TStrW>& parameters)>;

// An object that takes switches one by one (the application object, the product).
class CCommandArgHandler {
public:
    virtual ~CCommandArgHandler() = default;
    [[nodiscard]] virtual int HandleSwitch(const wchar_t* name, const TArray<TStrW>& parameters) = 0;
};

// Walks the arguments from index 1 (index 0 is the program); empty ones are skipped and plain
// arguments before the first switch are dropped. The handlers' results are not used.
void DispatchSwitches(const TArray<TStrW>& arguments, const SwitchHandler& handler);
void DispatchSwitches(const TArray<TStrW>& arguments, CCommandArgHandler& handler);
// The process's command line split as the run time splits it, the program first.
void GetCommandLineArguments(TArray<TStrW>& arguments);

} // namespace Velmorak
