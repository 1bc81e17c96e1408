// The developer trace: lines for whoever debugs the program, never shown to the user.
#pragma once
#include "core/text/FormatChecked.h"

namespace Velmorak {

// Where DebugTrace lines go; OutputDebugStringW unless a test puts a sink in its place.
using DebugTraceSink = void (*)(const wchar_t* line);
// Installs a sink (null: OutputDebugStringW again) and returns the one it replaces.
DebugTraceSink SetDebugTraceSink(DebugTraceSink sink);

// The format filled by the checked formatter (FormatChecked.h), ended with "\n" and handed to
// the trace sink. Nothing is written anywhere else.
void DebugTrace(const wchar_t* format, CFormatValues args = {});

} // namespace Velmorak
