// Opening web and mail addresses with the shell.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// The address OpenUrl would hand to the shell: a text without ':' gets "http://" in front;
// a text with a scheme is taken only when the scheme is http, https, ftp or mailto (any case).
// RESULT_SUCCESS with the address in url, or RESULT_PARAMETER_INVALID for any other scheme:
// the shell's "open" would start local programs and documents ("C:\x.exe", "file:").
[[nodiscard]] int MakeOpenableUrl(const wchar_t* text, TStrW& url);
// Opens the address in the user's browser or mail program. RESULT_PARAMETER_INVALID for a
// refused address (nothing is started), RESULT_EXECUTE_FAILED when the shell fails.
[[nodiscard]] int OpenUrl(const wchar_t* text);

} // namespace Velmorak
