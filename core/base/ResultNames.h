// GetResultName: the symbolic names of the result codes, for the error dialog's developer form
// and the diagnostics of every subsystem.
#pragma once

namespace Velmorak {

// The name of a code as the developer sees it ("RESULT_FILE_ACCESSDENIED" for 203); the empty
// text, never null, for a number the name table does not hold. The text is static.
const wchar_t* GetResultName(unsigned int code);

} // namespace Velmorak
