// The don't-show store: the answers users gave to "do not show this again", one REG_DWORD per
// dialog key in "DontShowDialogs" below the product's configuration path under
// HKEY_CURRENT_USER. It lives with the product, so a UI service without one has no store: it
// reads 0 for every key and keeps nothing.
#pragma once
#include <windows.h>

namespace Velmorak {

class CUI;

// The value stored for the key; 0 when there is none.
DWORD ReadDontShowValue(CUI& ui, const wchar_t* key);
// Stores the value for the key, creating the key "DontShowDialogs" when needed.
void WriteDontShowValue(CUI& ui, const wchar_t* key, DWORD value);

} // namespace Velmorak
