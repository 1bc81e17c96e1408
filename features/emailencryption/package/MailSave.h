// The Save road: the mail package written to a file the user picks, instead of being handed to
// the mail client.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CUI;

namespace EmailEncryption {

// Where the package is offered: for an empty list "velmorak" on the desktop, else beside the
// first entry with its name (a file's without its extension); the package extension added, and
// the next free copy name ("velmorak (2).cab") while a file of that path exists.
TStrW MakeDefaultPackageName(const TArray<TStrW>* files, bool cabinet);

// Checks that there is something to encrypt, asks for the file (the setting's kind offered
// first) and builds the package there; the kind follows the chosen name's extension. On success
// tells the user the file's name and opens its folder in Explorer. 0 saved,
// RESULT_USER_CANCELED when the save-as dialog or the password page was cancelled, else the
// failure (already shown).
[[nodiscard]] int SaveEncryptedMail(CUI& ui, const TArray<TStrW>* files, const wchar_t* text);

} // namespace EmailEncryption
} // namespace Velmorak
