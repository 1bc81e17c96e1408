// The message of the error dialog: the caller's text and, for a failure, a line naming the code,
// by number for users and by its RESULT_* name for developers.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CDeveloperConfig;

// The text with its printf conversions made placeholders: "%%" gives "%", "%i" and "%s" give
// "{0}" (every one the same placeholder), any other letter after '%' is dropped together with
// it, and so is a '%' at the end.
TStrW ConvertPrintfToPlaceholders(const wchar_t* text);

// True when the developer settings Debug and ShowErrorString are both set.
bool IsShowErrorString();
bool IsShowErrorString(CDeveloperConfig& config);

// Code 0: the text alone. Otherwise the text, "\n\n" and the code line (the text of
// "IDS_ERROR_DLG"): for users filled with the code as a number by the checked formatter, for
// developers with its conversions made placeholders and filled with the code's name.
TStrW ComposeErrorMessage(const wchar_t* text, int code, const wchar_t* codeLine, bool developerForm);

} // namespace Velmorak
