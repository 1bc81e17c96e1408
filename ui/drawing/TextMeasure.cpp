// Measuring text with GDI+.
#include "ui/drawing/TextMeasure.h"
#include "core/text/Str.h"

namespace Velmorak {

Gdiplus::Status SetHighQualityTextRendering(Gdiplus::Graphics& graphics)
{
    Gdiplus::Status statuses[] = {
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias),
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias),
        graphics.SetTextContrast(3),
    };
    for (Gdiplus::Status status : statuses)
        if (status != Gdiplus::Ok)
            return status;
    return Gdiplus::Ok;
}

void CreateTypographicStringFormat(std::unique_ptr<Gdiplus::StringFormat>& holder)
{
    holder.reset(Gdiplus::StringFormat::GenericTypographic()->Clone());
    if (holder)
        holder->SetHotkeyPrefix(Gdiplus::HotkeyPrefixShow);
}

std::unique_ptr<Gdiplus::Font> CreateGdiplusFont(HDC dc, HFONT font)
{
    LOGFONTW logFont = {};
    if (font && GetObjectW(font, sizeof(logFont), &logFont) == sizeof(logFont))
        return std::unique_ptr<Gdiplus::Font>(new Gdiplus::Font(dc, &logFont));
    return std::unique_ptr<Gdiplus::Font>(new Gdiplus::Font(dc));
}

RECT MeasureTextGdiplus(HDC dc, const wchar_t* text, const Gdiplus::Font& font, int x, int y, int width,
                        const Gdiplus::StringFormat* format)
{
    RECT result = {x, y, x, y};
    // the copy may hold a password typed into the measured control
    TStrW copy(text ? text : L"");
    Gdiplus::Graphics graphics(dc);
    (void)SetHighQualityTextRendering(graphics); // a failed hint only changes the rendering
    Gdiplus::RectF layout(Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(width), 99999.0f);
    Gdiplus::RectF box;
    if (graphics.MeasureString(copy.IsEmpty() ? L"" : copy.GetBuffer(), -1, &font, layout, format, &box) != Gdiplus::Ok)
        return result;
    if (box.Width != 0 && box.Height != 0) {
        result.left = static_cast<int>(box.X);
        result.top = static_cast<int>(box.Y);
        result.right = static_cast<int>(box.X + box.Width) + 1;
        result.bottom = static_cast<int>(box.Y + box.Height) + 1;
    }
    return result;
}

} // namespace Velmorak
