// Drawing a label's text anti-aliased with GDI+.
#include "ui/drawing/LabelRenderer.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/drawing/TextMeasure.h"
#include <memory>

namespace Velmorak::Zuli {

namespace {

Gdiplus::Color Opaque(COLORREF colour)
{
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void SetAlignment(Gdiplus::StringFormat& format, int alignment)
{
    switch (alignment) {
    case LABEL_ALIGN_NEAR: format.SetAlignment(Gdiplus::StringAlignmentNear); break;
    case LABEL_ALIGN_CENTER: format.SetAlignment(Gdiplus::StringAlignmentCenter); break;
    case LABEL_ALIGN_FAR: format.SetAlignment(Gdiplus::StringAlignmentFar); break;
    default: break;
    }
}

// The separator: the text centred, a line from the left edge to 5 pixels before it and one from
// 5 pixels after it to the right edge, through the middle of the text's box.
void DrawSeparator(Gdiplus::Graphics& g, const wchar_t* text, const Gdiplus::Font& font,
                   Gdiplus::StringFormat& format, const Gdiplus::RectF& layout, const Gdiplus::Brush& brush,
                   COLORREF colour)
{
    Gdiplus::Pen pen(Opaque(colour), 1.0f);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::RectF box;
    g.MeasureString(text, -1, &font, layout, &format, &box);
    // the box is centred here: not every GDI+ applies the alignment to a measured box
    box.X = layout.X + (layout.Width - box.Width) / 2;
    g.DrawString(text, -1, &font, layout, &format, &brush);
    int y = static_cast<int>(box.Y) - static_cast<int>(-0.5f * box.Height);
    g.DrawLine(&pen, 0, y, static_cast<int>(box.X) - 5, y);
    g.DrawLine(&pen, static_cast<int>(box.X + box.Width) + 5, y, static_cast<int>(layout.Width), y);
}

} // namespace

void RenderLabelText(HDC dc, HFONT font, const wchar_t* text, const RECT& rect, COLORREF colour, int factor,
                     int style, int alignment)
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || factor <= 0)
        return;
    if (!text)
        text = L"";
    Gdiplus::Graphics screen(dc);
    (void)SetHighQualityTextRendering(screen); // a failed hint only changes the look
    screen.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);

    Gdiplus::Bitmap bitmap(width * factor, height * factor, &screen);
    {
        std::unique_ptr<Gdiplus::Graphics> g(Gdiplus::Graphics::FromImage(&bitmap));
        if (!g)
            return;
        (void)SetHighQualityTextRendering(*g);
        g->ScaleTransform(Gdiplus::REAL(factor), Gdiplus::REAL(factor));
        std::unique_ptr<Gdiplus::Font> gdiplusFont = CreateGdiplusFont(dc, font);
        std::unique_ptr<Gdiplus::StringFormat> format;
        CreateTypographicStringFormat(format);
        if (!format)
            return;
        Gdiplus::SolidBrush brush(Opaque(colour));
        Gdiplus::RectF layout(0, 0, Gdiplus::REAL(width), Gdiplus::REAL(height));
        switch (style) {
        case LABEL_PLAIN:
            SetAlignment(*format, alignment);
            g->DrawString(text, -1, gdiplusFont.get(), layout, format.get(), &brush);
            break;
        case LABEL_SEPARATOR:
            DrawSeparator(*g, text, *gdiplusFont, *format, layout, brush, colour);
            break;
        case LABEL_SYSTEM:
            g->SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
            g->DrawString(text, -1, gdiplusFont.get(), layout, format.get(), &brush);
            break;
        case LABEL_SHADOW: {
            Gdiplus::SolidBrush shadow(Gdiplus::Color(0x80, 0, 0, 0));
            Gdiplus::RectF moved(1, 1, layout.Width, layout.Height);
            g->DrawString(text, -1, gdiplusFont.get(), moved, format.get(), &shadow);
            g->DrawString(text, -1, gdiplusFont.get(), layout, format.get(), &brush);
            break;
        }
        default:
            break;
        }
    }
    screen.DrawImage(&bitmap, rect.left, rect.top, width, height);
}

} // namespace Velmorak::Zuli
