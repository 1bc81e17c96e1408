// The identity under which Explorer knows the context-menu handler, derived from the library's
// product description (so the program and the library agree without storing it): the class id
// of the product's kind-1 GUID, the product's name with its version title, and the library.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

struct CHandlerIdentity {
    GUID clsid = {};
    // "{...}" in lower case, the RPC run time's form
    TStrW clsidText;
    // the product's verbose name at level 1, possibly empty
    TStrW displayName;
    // the display name, else the library's file name without folder and extension
    TStrW handlerName;
    // the library's full path in lower case with '\'
    TStrW libraryPath;
};

// Reads the product description, initialises the product (without its full start) when it is
// new and takes its kind-1 GUID. 0; RESULT_PRODUCT_NOTFOUND without a description; else the
// product's failure, or RESULT_ERROR when it names no GUID.
[[nodiscard]] int LookUpHandlerIdentity(const wchar_t* libraryPath, CHandlerIdentity& identity);
// The identity's texts for a class id, a display name and a library path.
void FillHandlerIdentity(const GUID& clsid, const wchar_t* displayName, const wchar_t* libraryPath,
                         CHandlerIdentity& identity);

} // namespace Velmorak
