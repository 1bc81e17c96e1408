// The band's size conversion and title field.
#include "browserband/band/InternetExplorerPlugin.h"

namespace Velmorak {

namespace {

// The screen's dots per inch along one axis; the screen's context is taken for each question.
int ScreenDotsPerInch(int axis)
{
    HDC screen = GetDC(nullptr);
    int dots = screen ? GetDeviceCaps(screen, axis) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dots > 0 ? dots : 96;
}

} // namespace

POINTL ConvertBandSize(const CBandSize& size)
{
    POINTL pixels;
    pixels.x = size.width == -1 ? -1 : MulDiv(size.width, ScreenDotsPerInch(LOGPIXELSX), 96);
    pixels.y = size.height == -1 ? -1 : MulDiv(size.height, ScreenDotsPerInch(LOGPIXELSY), 96) + 6;
    return pixels;
}

void CopyBandTitle(const wchar_t* title, WCHAR (&field)[256])
{
    size_t length = 0;
    for (; title && title[length] && length < 255; ++length)
        field[length] = title[length];
    field[length] = 0;
}

} // namespace Velmorak
