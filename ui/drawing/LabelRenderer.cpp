// Drawing a label's text anti-aliased with GDI+.
#include "ui/drawing/LabelRenderer.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/drawing/TextMeasure.h"
#include <cmath>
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

// The off-screen picture a label is drawn into: factor times the rectangle's size, its graphics
// scaled by the factor, the label's font and the typographic format. Measuring in it lays the
// text out as drawing does (the wrapping of a font at four times its size is not that of the
// font at its own size).
class CLabelCanvas {
public:
    CLabelCanvas(Gdiplus::Graphics& screen, HDC dc, HFONT font, int width, int height, int factor)
        : m_bitmap(width * factor, height * factor, &screen), m_layout(0, 0, Gdiplus::REAL(width), Gdiplus::REAL(height))
    {
        m_graphics.reset(Gdiplus::Graphics::FromImage(&m_bitmap));
        if (!m_graphics)
            return;
        (void)SetHighQualityTextRendering(*m_graphics); // a failed hint only changes the look
        m_graphics->ScaleTransform(Gdiplus::REAL(factor), Gdiplus::REAL(factor));
        m_font = CreateGdiplusFont(dc, font);
        CreateTypographicStringFormat(m_format);
    }
    bool Ready() const { return m_graphics && m_font && m_format; }

    Gdiplus::Bitmap m_bitmap;
    Gdiplus::RectF m_layout;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::unique_ptr<Gdiplus::Font> m_font;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
};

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

    CLabelCanvas canvas(screen, dc, font, width, height, factor);
    {
        if (!canvas.Ready())
            return;
        Gdiplus::Graphics* g = canvas.m_graphics.get();
        Gdiplus::Font* gdiplusFont = canvas.m_font.get();
        Gdiplus::StringFormat* format = canvas.m_format.get();
        Gdiplus::SolidBrush brush(Opaque(colour));
        const Gdiplus::RectF& layout = canvas.m_layout;
        switch (style) {
        case LABEL_PLAIN:
            SetAlignment(*format, alignment);
            g->DrawString(text, -1, gdiplusFont, layout, format, &brush);
            break;
        case LABEL_SEPARATOR:
            DrawSeparator(*g, text, *gdiplusFont, *format, layout, brush, colour);
            break;
        case LABEL_SYSTEM:
            g->SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
            g->DrawString(text, -1, gdiplusFont, layout, format, &brush);
            break;
        case LABEL_SHADOW: {
            Gdiplus::SolidBrush shadow(Gdiplus::Color(0x80, 0, 0, 0));
            Gdiplus::RectF moved(1, 1, layout.Width, layout.Height);
            g->DrawString(text, -1, gdiplusFont, moved, format, &shadow);
            g->DrawString(text, -1, gdiplusFont, layout, format, &brush);
            break;
        }
        default:
            break;
        }
    }
    // the picture is drawn once nothing draws into it any more
    canvas.m_graphics.reset();
    screen.DrawImage(&canvas.m_bitmap, rect.left, rect.top, width, height);
}

SIZE MeasureLabelText(HDC dc, HFONT font, const wchar_t* text, int width, int factor, int style)
{
    SIZE needed = {0, 0};
    if (width <= 0 || factor <= 0)
        return needed;
    Gdiplus::Graphics screen(dc);
    // the canvas one line high: only its graphics and font are used, the layout is unbounded
    CLabelCanvas canvas(screen, dc, font, width, 1, factor);
    if (!canvas.Ready())
        return needed;
    if (style == LABEL_SYSTEM)
        canvas.m_graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintSystemDefault);
    if (style == LABEL_SEPARATOR)
        canvas.m_format->SetAlignment(Gdiplus::StringAlignmentCenter);
    const Gdiplus::RectF layout(0, 0, Gdiplus::REAL(width), 99999.0f);
    Gdiplus::RectF box;
    if (canvas.m_graphics->MeasureString(text ? text : L"", -1, canvas.m_font.get(), layout, canvas.m_format.get(),
                                         &box) != Gdiplus::Ok)
        return needed;
    // the shadow lies one pixel right of and below the text
    const Gdiplus::REAL shadow = style == LABEL_SHADOW ? 1.0f : 0.0f;
    needed.cx = LONG(std::ceil(box.X + box.Width + shadow - 0.01f));
    needed.cy = LONG(std::ceil(box.Y + box.Height + shadow - 0.01f));
    return needed;
}

} // namespace Velmorak::Zuli
