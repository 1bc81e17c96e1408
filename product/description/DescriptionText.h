// Where the product, channel and policy-template descriptions are read from: a plain file in the
// program folder or the resource entry res/<TYPE>/<name>.<ext> (a loose file of that path in the
// program folder first, then the resource archives). Never the current folder, and a name is
// only ever a name: descriptions come from the program's own installation.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CZipResources;

// How the bytes of a resource entry are stored.
enum DescriptionCoding {
    DESCRIPTION_SCRAMBLED,      // product and channel descriptions: scrambled 8-bit text
    DESCRIPTION_UNICODE_OR_ANSI,  // policy sources: UTF-16 after FF FE, else ANSI text
};

// A non-empty name without '/', '\\' or ':' that is not "." or "..".
bool IsDescriptionName(const wchar_t* name);

// The text of the description, or the empty text when the name is no plain name or nothing of
// that name exists. A plain file named like the description in the program folder is read as
// text (UTF-16 with its mark, else in the current language's code page) and is not scrambled.
TStrW LoadDescriptionText(CZipResources& resources, const wchar_t* type, const wchar_t* name,
                          const wchar_t* extension, DescriptionCoding coding);

} // namespace Velmorak
