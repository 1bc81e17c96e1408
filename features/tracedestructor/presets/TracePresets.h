// CTracePresets: the stored presets of the trace destructor, named sets of ticks. Each is a key
// "TraceDestructor/Presets/<name>" below the product's configuration path under
// HKEY_CURRENT_USER, holding one REG_DWORD per trace id (nonzero: ticked).
#pragma once
#include "core/registry/Config.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "product/ui/UI.h"

namespace Velmorak {

// Whether a preset may be stored under the name: it must be one registry key name (not empty,
// at most 255 characters, none of * / % & \ $ ") and differ from the two entries the list
// always offers, whose picks would otherwise be decided by position. RESULT_SUCCESS,
// RESULT_PARAMETER_MISSING, RESULT_PARAMETER_TOOLONG or RESULT_PARAMETER_INVALID.
[[nodiscard]] int CheckTracePresetName(const wchar_t* name);

class CTracePresets {
public:
    explicit CTracePresets(const CConfig& configuration);

    TStrW GetKeyPath(const wchar_t* name) const;
    // The stored names in the registry's order.
    void GetNames(TArray<TStrW>& names) const;
    // Asks for a name (proposing the given one, then the user's last entry) until a usable one
    // is given or the user cancels; a stored name is overwritten only after a yes. Then writes
    // the ticks of the installed traces (the others' values stay). The name stored, or
    // RESULT_USER_CANCELED.
    [[nodiscard]] int AskAndStore(CUI& ui, const TArray<ITrace*, ITrace*>& traces, TStrW& name);

private:
    TStrW m_path;
};

} // namespace Velmorak
