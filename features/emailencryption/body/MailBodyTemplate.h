// The body of a mail that carries an encrypted package: the template text in the user's
// language, then the English one, read from the template files beside the program.
#pragma once
#include "core/text/Str.h"

namespace Velmorak::EmailEncryption {

// A text file as a wide text: UTF-16LE after an FF FE mark (the mark dropped), else 8-bit text
// converted with the language's code page (ConvertTextForLanguage). Line ends stay as they are
// in the file. Empty when the file is missing or unreadable.
TStrW LoadTextFile(const wchar_t* path, const wchar_t* language);

// The body for a package of the kind (cabinet non-zero: "qiwbodycab_", else "qiwbodyexe_") in
// the current UI language, from the program's folder; also kept in text. Never fails: missing
// files contribute nothing.
TStrW LoadMailBodyTemplate(TStrW& text, int cabinet);

// The same from the given folder ('/' form, trailing '/') and language: the language's file
// followed by three CR LF when its text is not empty (not for "EN" in any case), then the
// English file.
TStrW LoadMailBodyTemplateFrom(const wchar_t* folder, const wchar_t* language, int cabinet);

} // namespace Velmorak::EmailEncryption
