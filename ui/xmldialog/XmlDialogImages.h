// The three image lists of a described dialog's tool bar: each icon as it is, a darker "hot"
// copy for the button under the pointer and a pale grey copy for disabled buttons.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <cstddef>
#include <cstdint>

namespace Velmorak {

// The 256 levels v -> min(255, int(255 * (v / 255)^(1 / exponent) + 0.5)).
void MakeLevelTable(double exponent, uint8_t table[256]);
// Pixels as 0xAARRGGBB (a top-down 32-bit DIB); alpha is kept.
void MakeHotPixels(uint32_t* pixels, size_t count);
// Grey (0.299 red + 0.587 green + 0.114 blue, rounded), then paled.
void MakeDisabledPixels(uint32_t* pixels, size_t count);

// Whether the system draws icons with an alpha channel (Windows XP and later of the NT line).
bool DrawsAlphaIcons(int windowsVersion);

class CXmlToolbarImages {
public:
    CXmlToolbarImages() = default;
    ~CXmlToolbarImages() { Destroy(); }
    CXmlToolbarImages(const CXmlToolbarImages&) = delete;
    CXmlToolbarImages& operator=(const CXmlToolbarImages&) = delete;

    // The lists hold images of size x size pixels (32-bit with mask, growing by one).
    bool Create(int size);
    void Destroy();
    bool IsCreated() const { return m_normal != nullptr; }

    // Adds the icon to the three lists; its index in the normal list, -1 when it could not be
    // added. The icon stays the caller's. alphaIcons: add the copies as alpha icons, otherwise
    // as bitmaps over magenta with magenta as the mask colour.
    [[nodiscard]] int AddIcon(HICON icon, bool alphaIcons);
    [[nodiscard]] int AddIcon(HICON icon);

    HIMAGELIST GetNormal() const { return m_normal; }
    HIMAGELIST GetHot() const { return m_hot; }
    HIMAGELIST GetDisabled() const { return m_disabled; }

private:
    HIMAGELIST m_normal = nullptr;
    HIMAGELIST m_hot = nullptr;
    HIMAGELIST m_disabled = nullptr;
    int m_size = 0;
};

} // namespace Velmorak
