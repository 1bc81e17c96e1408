// CIconBitmaps: the colour and mask bitmaps that GetIconInfo hands over, deleted with the
// holder.
#pragma once
#include <windows.h>

namespace Velmorak {

struct CIconBitmaps {
    ICONINFO m_info = {};
    bool m_valid = false;

    explicit CIconBitmaps(HICON icon) : m_valid(GetIconInfo(icon, &m_info) != FALSE) {}
    ~CIconBitmaps()
    {
        if (m_info.hbmColor)
            DeleteObject(m_info.hbmColor);
        if (m_info.hbmMask)
            DeleteObject(m_info.hbmMask);
    }
    CIconBitmaps(const CIconBitmaps&) = delete;
    CIconBitmaps& operator=(const CIconBitmaps&) = delete;
};

} // namespace Velmorak
