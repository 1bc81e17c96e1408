// Shortening a label's text with "...".
#include "features/passwordmanager/editor/FitText.h"
#include "ui/drawing/TextMeasure.h"
#include <memory>

namespace Velmorak {
namespace PasswordManager {

namespace {

// The right edge of the text measured on one line from the control's left edge.
float MeasuredRight(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const Gdiplus::StringFormat* format,
                    const TStrW& text)
{
    Gdiplus::RectF box;
    graphics.MeasureString(text.GetBuffer() ? text.GetBuffer() : L"", -1, &font, Gdiplus::PointF(0, 0), format, &box);
    return box.X + box.Width;
}

// One more character off: "abcdefgh" becomes "abcde...", "abcde..." becomes "abcd...".
TStrW CutOnce(const TStrW& text)
{
    const int length = text.GetLength();
    const bool ellipsis = length >= 3 && text.Right(3) == TStrW(L"...");
    return text.Left(length - (ellipsis ? 4 : 3)) + L"...";
}

} // namespace

TStrW FitTextWithEllipsis(HWND control, const wchar_t* text)
{
    TStrW fitted(text ? text : L"");
    if (!IsWindow(control) || fitted.GetLength() < 5)
        return fitted;
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    if (!dc)
        return fitted;
    {
        Gdiplus::Graphics graphics(dc);
        (void)SetHighQualityTextRendering(graphics);  // measuring works without it, only less like the drawing
        std::unique_ptr<Gdiplus::Font> font = CreateGdiplusFont(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        std::unique_ptr<Gdiplus::StringFormat> format;
        CreateTypographicStringFormat(format);
        if (format)
            format->SetFormatFlags(format->GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
        if (font) {
            const float right = float(client.right - client.left);
            while (fitted.GetLength() >= 5 && MeasuredRight(graphics, *font, format.get(), fitted) > right)
                fitted = CutOnce(fitted);
        }
    }
    ReleaseDC(control, dc);
    return fitted;
}

} // namespace PasswordManager
} // namespace Velmorak
