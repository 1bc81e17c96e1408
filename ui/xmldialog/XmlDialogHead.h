// The head elements a described dialog handles itself: its background (picture, size and size
// limits) and its caption icons; and the dialog's description name from its class.
#pragma once
#include "core/text/Str.h"
#include "core/system/GdiObjects.h"
#include "core/xml/XmlNode.h"
#include <windows.h>
#include <typeinfo>

namespace Velmorak {

class CDialogEx;

// The caption icons a dialog loaded for its 'icon' element. Each showing loads them again; the
// pair they replace is destroyed then (the window has the new ones by that time), the last
// pair with the dialog object.
class CXmlCaptionIcons {
public:
    CXmlCaptionIcons() = default;
    ~CXmlCaptionIcons() { Set(nullptr, nullptr); }
    CXmlCaptionIcons(const CXmlCaptionIcons&) = delete;
    CXmlCaptionIcons& operator=(const CXmlCaptionIcons&) = delete;

    void Set(HICON big, HICON small);

private:
    CGdiIcon m_big;
    CGdiIcon m_small;
};

// 'background': "image" names a picture of the resource provider that becomes the background
// (the client area takes its size); "width" and "height" (lengths against the full-screen
// client area) set the client size when both are given; "maxwidth"/"maxheight" the maximum
// size when both are given; "minwidth"/"minheight" always the minimum size (0: none).
void ApplyBackgroundElement(CDialogEx& dialog, const XML::xml_node& element);
// 'icon': "source" names the caption icon, taken at 32 x 32 and 16 x 16; icons keeps them.
void ApplyIconElement(CDialogEx& dialog, const XML::xml_node& element, CXmlCaptionIcons& icons);

// "Velmorak::CDlgDiags" for that class, from the type's name in the compiler's encoding.
TStrW QualifiedClassName(const std::type_info& type);

} // namespace Velmorak
