// CIconBitmaps: the colour and mask bitmaps that GetIconInfo hands over, deleted with the
// holder.
#pragma once
#include <windows.h>
#include "core/system/GdiObjects.h"

namespace Velmorak {

struct CIconBitmaps {
    ICONINFO m_info = {};
    bool m_valid = false;

    explicit CIconBitmaps(HICON icon) : m_valid(GetIconInfo(icon, &m_info) != FALSE) {}
    ~CIconBitmaps()
    {
        CGdiBitmap colour(m_info.hbmColor), mask(m_info.hbmMask);
    }
    CIconBitmaps(const CIconBitmaps&) = delete;
    CIconBitmaps& operator=(const CIconBitmaps&) = delete;
};

} // namespace Velmorak
