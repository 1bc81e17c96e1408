// The dialog font.
#include "ui/units/DialogFont.h"
#include "core/system/GdiObjects.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/text/TextConversion.h"
#include "core/system/WindowHelpers.h"
#include "core/system/WindowsVersion.h"

namespace Velmorak {

namespace {

int ScreenPixelsPerInchY(HWND window)
{
    return GetDeviceCaps(CWindowDC(window), LOGPIXELSY);
}

// The face of the system's menu font; empty when the system does not say.
TStrW MenuFontFaceName()
{
    // the size of the structure before Vista added iPaddedBorderWidth
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = 500;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return TStrW();
    return TStrW(metrics.lfMenuFont.lfFaceName);
}

} // namespace

TStrW GetDialogFontFaceName()
{
    return GetDialogFontFaceName(GetDeveloperConfig());
}

TStrW GetDialogFontFaceName(const CDeveloperConfig& developer)
{
    if (!developer.GetDialogFontName().IsEmpty())
        return developer.GetDialogFontName();
    // the current language is stored upper-cased ("JP")
    if (IsWindows9x() && CompareNoCase(GetCurrentLanguage(), L"jp") == 0) {
        TStrW face = MenuFontFaceName();
        if (!face.IsEmpty())
            return face;
    }
    return TStrW(L"Tahoma");
}

HFONT CreateBoldDialogFont()
{
    TStrW face = GetDialogFontFaceName();
    return CreateSimpleFont(face, FontPointsToHeight(nullptr, 10), FW_BOLD, FALSE, FALSE);
}

HFONT CreateProductDialogFont()
{
    return CreateSimpleFont(GetDialogFontFaceName(), FontPointsToHeight(nullptr, 11), FW_NORMAL, FALSE, FALSE);
}

int FontPointsToHeight(HWND window, int points)
{
    return -MulDiv(points, ScreenPixelsPerInchY(window), 72);
}

int ScaleForScreenDpiY(int value)
{
    return MulDiv(value, ScreenPixelsPerInchY(nullptr), 96);
}

bool IsWindows9x()
{
    return (GetWindowsVersion() & 0x10000) != 0;
}

} // namespace Velmorak
