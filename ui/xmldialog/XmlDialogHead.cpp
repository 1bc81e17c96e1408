// Head elements of described dialogs and their description names.
#include "ui/xmldialog/XmlDialogHead.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowHelpers.h"
#include "ui/dialog/DialogEx.h"
#include "ui/units/DialogUnits.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlElement.h"
#include <cxxabi.h>
#include <cstdlib>

namespace Velmorak {

namespace {

int WidthAttribute(const XML::xml_node& element, const wchar_t* name)
{
    return ParseLengthAttribute(GetAttributeText(element, name), GetSystemMetrics(SM_CXFULLSCREEN));
}

int HeightAttribute(const XML::xml_node& element, const wchar_t* name)
{
    return ParseLengthAttribute(GetAttributeText(element, name), GetSystemMetrics(SM_CYFULLSCREEN));
}

} // namespace

void ApplyBackgroundElement(CDialogEx& dialog, const XML::xml_node& element)
{
    const wchar_t* image = GetAttributeText(element, L"image");
    if (*image) {
        std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(image);
        if (picture && !picture->IsEmpty())
            dialog.SetBackgroundImage(picture->GetImage(), 1, 0, FALSE);
    }
    // "mode" is read by older descriptions' authors only: the picture always sets the size
    int width = WidthAttribute(element, L"width");
    int height = HeightAttribute(element, L"height");
    if (width && height) {
        RECT size = {0, 0, width, height};
        ScaleRectByDialogBaseUnits(dialog.GetHandle(), size);
        SetClientSize(dialog.GetHandle(), size.right - size.left, size.bottom - size.top);
        dialog.DropCache();
    }
    int maxWidth = WidthAttribute(element, L"maxwidth");
    int maxHeight = HeightAttribute(element, L"maxheight");
    if (maxWidth && maxHeight)
        dialog.SetMaximumSize(maxWidth, maxHeight);
    dialog.SetMinimumSize(WidthAttribute(element, L"minwidth"), HeightAttribute(element, L"minheight"));
}

void CXmlCaptionIcons::Set(HICON big, HICON small)
{
    for (CGdiIcon* field : {&m_big, &m_small}) {
        HICON old = field->Detach();
        if (old && old != big && old != small)
            CGdiIcon dropped(old);
    }
    m_big.Reset(big);
    m_small.Reset(small);
}

void ApplyIconElement(CDialogEx& dialog, const XML::xml_node& element, CXmlCaptionIcons& icons)
{
    const wchar_t* source = GetAttributeText(element, L"source");
    if (!*source)
        return;
    auto& provider = GetResourceProvider();
    CUIContext& context = dialog.GetContext();
    context.m_bigIcon = provider.LoadIcon(source);
    context.m_smallIcon = provider.LoadIconSmall(source);
    dialog.ApplyIcons();
    icons.Set(context.m_bigIcon, context.m_smallIcon);
}

TStrW QualifiedClassName(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    TStrW name;
    if (status == 0 && readable)
        name = TStrW(readable);
    else
        name = TStrW(type.name());
    std::free(readable);
    return name;
}

} // namespace Velmorak
