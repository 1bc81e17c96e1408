// Splitting the command line and handing its switches out.
#include "product/framework/CommandLine.h"
#include <shellapi.h>

namespace Velmorak {

void DispatchSwitches(const TArray<TStrW>& arguments, const SwitchHandler& handler)
{
    TStrW pending;
    TArray<TStrW> parameters;
    for (int i = 1; i < arguments.GetCount(); ++i) {
        const TStrW& argument = arguments[i];
        if (argument.IsEmpty())
            continue;
        if (argument.GetBuffer()[0] != L'-') {
            parameters.Add(argument);
            continue;
        }
        if (!pending.IsEmpty())
            (void)handler(pending, parameters); // the handlers' results are not used (see the header)
        pending = argument;
        parameters.RemoveAll();
    }
    if (!pending.IsEmpty())
        (void)handler(pending, parameters); // as above
}

void DispatchSwitches(const TArray<TStrW>& arguments, CCommandArgHandler& handler)
{
    DispatchSwitches(arguments, [&handler](const wchar_t* name, const TArray<TStrW>& parameters) {
        return handler.HandleSwitch(name, parameters);
    });
}

void GetCommandLineArguments(TArray<TStrW>& arguments)
{
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; split && i < count; ++i)
        arguments.Add(TStrW(split[i]));
    if (split)
        LocalFree(split);
}

} // namespace Velmorak
