// The intro view's set-up and its GDI+ painting.
#include "features/filemanager/views/IntroView.h"
#include "core/resources/Language.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/units/DialogFont.h"

namespace Velmorak {
namespace FileManager {

namespace {

Gdiplus::Color Opaque(COLORREF colour)
{
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

HFONT MakeFont(int height, int weight, const wchar_t* face)
{
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void DrawLine(Gdiplus::Graphics& graphics, const wchar_t* text, const wchar_t* face, float size, int style,
              COLORREF colour, const Gdiplus::RectF& area)
{
    std::unique_ptr<Gdiplus::FontFamily> family(new Gdiplus::FontFamily(face));
    if (family->GetLastStatus() != Gdiplus::Ok)
        family.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
    Gdiplus::Font font(family.get(), size, style, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush(Opaque(colour));
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    graphics.SetTextRenderingHint(size > 13 ? Gdiplus::TextRenderingHintAntiAlias
                                            : Gdiplus::TextRenderingHintSystemDefault);
    graphics.DrawString(text, -1, &font, area, &format, &brush);
}

} // namespace

HWND CFileManViewDefault::CreateView(HWND parent, const wchar_t* titleKey, const wchar_t* subtitleKey)
{
    m_title = LoadStringTableText(titleKey);
    m_subtitle = LoadStringTableText(subtitleKey);
    return Create(parent);
}

void CFileManViewDefault::DestroyView()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    DropCache();
}

LRESULT CFileManViewDefault::OnInitView(UINT, WPARAM, LPARAM, BOOL&)
{
    m_brush.Reset(CreateSolidBrush(kBackground));
    // the Japanese texts need the dialog font's face; Arial has no glyphs for them
    m_subtitleFace = GetDialogFontFaceName();
    m_titleFace = GetCurrentLanguage().Compare(L"JP") == 0 ? m_subtitleFace : TStrW(L"Arial");
    m_titleFont.Reset(MakeFont(-20, FW_BOLD, m_titleFace));
    m_subtitleFont.Reset(MakeFont(-11, FW_NORMAL, m_subtitleFace));
    m_picture = GetResourceProvider().LoadBitmapResource(L"BMP_BACKGROUND_FILEMANAGER");
    return TRUE;
}

LRESULT CFileManViewDefault::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

LRESULT CFileManViewDefault::OnEraseBackgroundMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;   // the paint covers the whole client area
}

LRESULT CFileManViewDefault::OnPaintMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    OnPaint(m_hWnd);
    return 0;
}

void CFileManViewDefault::DrawContent(HDC dc)
{
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    Gdiplus::Graphics graphics(dc);
    Gdiplus::SolidBrush background(Opaque(kBackground));
    graphics.FillRectangle(&background, Gdiplus::Rect(0, 0, client.right, client.bottom));
    if (m_picture && m_picture->GetImage())
        graphics.DrawImage(m_picture->GetImage(), Gdiplus::Rect(client.right - kPictureSize,
                                                                client.bottom - kPictureSize, kPictureSize,
                                                                kPictureSize));
    DrawLine(graphics, m_title, m_titleFace, 20.0f, Gdiplus::FontStyleBold, kTitleColour,
             Gdiplus::RectF(10, 10, 400, 35));
    DrawLine(graphics, m_subtitle, m_subtitleFace, 11.0f, Gdiplus::FontStyleRegular, kSubtitleColour,
             Gdiplus::RectF(10, 45, 400, 50));
}

} // namespace FileManager
} // namespace Velmorak
