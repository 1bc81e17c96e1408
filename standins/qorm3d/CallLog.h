// The stand-in's call log: one line per operation, appended to the file named by the
// environment variable QORM3D_CALL_LOG (nothing when it is unset), read at every call.
#pragma once
#include <windows.h>

namespace Qorm::Standin {

// printf-style; the line ends with a line feed. Safe to call from any thread.
void LogCall(const char* format, ...);
// Closes the file (when the library is unloaded).
void CloseCallLog();

} // namespace Qorm::Standin
