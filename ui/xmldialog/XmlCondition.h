// The condition of an 'if' element of a dialog description: item, operator and value.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// The tested value after placeholder expansion: the exact word "language" becomes the UI
// language code in lower case, the exact word "debug" becomes "false"; anything else is kept.
TStrW ResolveConditionItem(const wchar_t* expandedItem, const wchar_t* uiLanguage);

// "!=" differs, "in" is one of the '|'-separated pieces of with, "!in" is none of them; every
// other operator (missing, empty, unknown, "==") compares for equality. Exact and case-sensitive.
bool EvaluateCondition(const wchar_t* item, const wchar_t* op, const wchar_t* with);

} // namespace Velmorak
