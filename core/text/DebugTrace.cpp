// The developer trace and its sink.
#include "core/text/DebugTrace.h"
#include <windows.h>

namespace Velmorak {

namespace {

void OutputTrace(const wchar_t* line)
{
    OutputDebugStringW(line);
}

DebugTraceSink s_traceSink = OutputTrace;

} // namespace

DebugTraceSink SetDebugTraceSink(DebugTraceSink sink)
{
    DebugTraceSink previous = s_traceSink;
    s_traceSink = sink ? sink : OutputTrace;
    return previous;
}

void DebugTrace(const wchar_t* format, CFormatValues args)
{
    s_traceSink(FormatChecked(format, args) + L"\n");
}

} // namespace Velmorak
