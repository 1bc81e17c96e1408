// The web address of a password record: built from the stored address with the record's user
// name and password put in, checked, and opened with the shell.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
namespace PasswordManager {

class CPasswordEntry;

// The stored address with every "*USERNAME*" replaced by the user name, then every "*PIN*" and
// "*PASSWORD*" by the password, each value percent-encoded (its UTF-8 bytes, all but letters,
// digits and "-._~"), so that a value can neither end the query nor add a part to it. A text
// without a scheme gets "http://" in front. RESULT_SUCCESS with the address in url (empty for an
// empty stored address); RESULT_PARAMETER_INVALID, with url empty, for what MakeOpenableUrl
// (core/system/Url.h) refuses: any scheme but http, https, ftp and mailto, since the shell's
// "open" would start local programs and documents ("C:\x.exe", "file:").
[[nodiscard]] int MakeEntryUrl(const wchar_t* stored, const wchar_t* userName, const wchar_t* password,
                               TStrW& url);
// The same from the record's stored cells.
[[nodiscard]] int MakeEntryUrl(CPasswordEntry& entry, TStrW& url);
// The text with every byte of its UTF-8 form that is not a letter, digit or one of "-._~" as
// "%XX" (capital hex digits).
TStrW PercentEncode(const wchar_t* text);

// What hands an address to the shell; tests put a recorder in. Answers a result code.
using EntryUrlOpener = int (*)(const wchar_t* url);
// Puts the opener in place (null: the shell's "open") and answers the previous one.
EntryUrlOpener SetEntryUrlOpener(EntryUrlOpener opener);
// Builds the record's address and opens it. RESULT_SUCCESS also for an empty address (nothing
// is opened); RESULT_PARAMETER_INVALID for a refused address (nothing is opened);
// RESULT_EXECUTE_FAILED when the shell fails.
[[nodiscard]] int OpenEntryUrl(CPasswordEntry& entry);

} // namespace PasswordManager
} // namespace Velmorak
