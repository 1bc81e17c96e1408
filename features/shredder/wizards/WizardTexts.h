// Texts of the shredder's pages: string-table texts by key and the lists of names they show.
#pragma once
#include "core/containers/Array.h"
#include "core/resources/StringTable.h"
#include "core/text/Str.h"

namespace Velmorak::Shredder {

// The text's characters, "" for an empty text, for calls that take a C string.
inline const wchar_t* Text(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

inline TStrW Load(const wchar_t* key)
{
    return LoadStringTableText(key);
}

// Whether the list holds the item, compared as the list's texts compare.
inline bool Contains(const TArray<TStrW>& list, const TStrW& item)
{
    for (const TStrW& entry : list) {
        if (entry.Compare(Text(item)) == 0)
            return true;
    }
    return false;
}

} // namespace Velmorak::Shredder
