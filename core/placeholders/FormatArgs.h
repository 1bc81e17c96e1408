// CFormatArgs: what callers hand to the dialogs of the user-interface service.
#pragma once
#include "core/placeholders/TagMap.h"

namespace Velmorak {

// A tag map for the dialog's texts, one text (wiped) and one number; what the text and the
// number mean is the dialog's business.
struct CFormatArgs {
    ~CFormatArgs() { Release(); }
    // Wipes and frees the text, then empties the tag map.
    void Release()
    {
        m_text.Empty();
        m_tags.RemoveAll();
    }

    CTagMap m_tags;
    TStrW m_text;
    int m_number = 0;
};

} // namespace Velmorak
