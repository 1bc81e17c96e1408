// CEZMenuItem and CEZMenuItemArray: the entries that features and the product offer to the tray
// menu. The icons are borrowed: whoever builds the menu destroys them after use.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class IFeatureHost;

class CEZMenuItem {
public:
    // A separator.
    CEZMenuItem() = default;
    CEZMenuItem(int command, const wchar_t* text, HICON icon16, HICON icon32, int value);
    CEZMenuItem(const CEZMenuItem& other) { *this = other; }
    CEZMenuItem& operator=(const CEZMenuItem& other);
    ~CEZMenuItem() = default;   // the texts wipe themselves

    IFeatureHost* m_owner = nullptr;    // none for the product's own entries
    int m_command = 0;                  // handed back to the owner's tray command
    TStrW m_text;
    TStrW m_text2;                      // carried along, not shown
    HICON m_icon16 = nullptr;
    HICON m_icon32 = nullptr;
    int m_value = 0;
    int m_separator = 1;
};

class CEZMenuItemArray : public TArray<CEZMenuItem> {
public:
    // Each appends and returns the new index (-1 when memory ran out); Add appends a copy and
    // Append copies of another array's entries.
    [[nodiscard]] int AddItem(int command, const wchar_t* text, HICON icon16, HICON icon32, int value);
    [[nodiscard]] int AddSeparator();
    void SetOwner(IFeatureHost* owner);
};

} // namespace Velmorak
