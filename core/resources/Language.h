// The nine UI languages, their locales and code pages, and the process's current UI language.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// The two-letter code of the locale's primary language; empty for a language outside the table.
TStrW GetLanguageFromLCID(WORD lcid);
// 0 and the locale of the code in the first two characters of the upper-cased text ('en-US'
// gives 1033); RESULT_LANGUAGE_NOT_SUPPORTED otherwise, lcid untouched.
[[nodiscard]] int GetLCIDFromLanguage(const wchar_t* language, LCID& lcid);
// The ANSI code page of exactly "JP", "PL", "FR", "DE", "EN" or "CN"; 0 for anything else.
UINT GetCodePageFromLanguage(const wchar_t* language);

// The calling thread's locale as a language code; empty when it is none of the table's or the
// system offers no GetThreadLocale.
TStrW GetThreadLanguage();
// 0; 1 when the system refused; RESULT_DLL_LOAD_FAILED, RESULT_NOT_SUPPORTED (no
// SetThreadLocale) or RESULT_LANGUAGE_NOT_SUPPORTED.
[[nodiscard]] int SetThreadLanguage(const wchar_t* language);

// The current UI language lives in a 128-byte named block, "Velmorak.MemoryMapping.
// CurrentLanguage.{0}.{1}" with the executable's path ('/' and ':' made '_') and the process id,
// so every framework copy loaded into one process shares it, and every process has its own.
TStrW MakeCurrentLanguageMappingName(const wchar_t* exePath, DWORD processId);
// The longest code the block holds; longer texts are cut there.
constexpr int CURRENT_LANGUAGE_MAX = 63;

// The stored language; when none is stored yet, the thread's language is stored first.
TStrW GetCurrentLanguage();
// Stores the upper-cased text (a code outside the table too) and returns the result of setting
// the thread's locale to it.
[[nodiscard]] int SetCurrentLanguage(const wchar_t* language);

} // namespace Velmorak
