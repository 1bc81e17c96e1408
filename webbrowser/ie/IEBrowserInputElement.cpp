#include "webbrowser/ie/IEBrowser.h"
#include "core/com/Bstr.h"
#include <new>

namespace Velmorak {

namespace {

// the words of the border-style codes 1 to 10
const wchar_t* BorderStyleWord(int code)
{
    static const wchar_t* const words[] = {L"none",  L"dotted", L"dashed", L"solid",        L"double",
                                           L"groove", L"ridge",  L"inset",  L"window-inset", L"outset"};
    return code >= 1 && code <= 10 ? words[code - 1] : nullptr;
}

const wchar_t* const kCursors[] = {L"auto", L"crosshair", L"default", L"hand", L"help", L"move", L"text", L"wait"};

// The strings made and taken here carry the values of password fields too, so every one of them
// is wiped before it goes back to the allocator.
Com::CSecretBstr NewBstr(const TStrW& text)
{
    Com::CSecretBstr b = Com::CSecretBstr::Copy(text.GetBuffer());
    if (!b)
        throw std::bad_alloc();
    return b;
}

TStrW Take(BSTR text)
{
    const Com::CSecretBstr owner(text);
    return TStrW(owner.Text());
}

// The text of a variant a style getter returned (numbers as their decimal text); the variant is
// cleared.
TStrW TakeVariantText(VARIANT& value)
{
    TStrW text;
    if (V_VT(&value) == VT_BSTR) {
        text = V_BSTR(&value) ? V_BSTR(&value) : L"";
    } else {
        VARIANT converted;
        VariantInit(&converted);
        if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_BSTR)) && V_BSTR(&converted))
            text = V_BSTR(&converted);
        VariantClear(&converted);
    }
    VariantClear(&value);
    return text;
}

// COLORREF 0x00BBGGRR as the number 0x00RRGGBB
long SwapRedBlue(unsigned long colorref)
{
    return long(((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF));
}

TStrW Pixels(int px)
{
    TStrW text;
    text.Format(L"%dpx", px);
    return text;
}

using PutStyleText = HRESULT (STDMETHODCALLTYPE IHTMLStyle::*)(BSTR);
using GetStyleText = HRESULT (STDMETHODCALLTYPE IHTMLStyle::*)(BSTR*);

// One text property of an inline style written, the style released: 0, or 1 without a style or
// when the page refuses the value.
int PutText(Com::TComPtr<IHTMLStyle> style, PutStyleText put, const TStrW& text)
{
    if (!style)
        return 1;
    const Com::CSecretBstr value = NewBstr(text);
    const HRESULT hr = (style.Get()->*put)(value.Get());
    return SUCCEEDED(hr) ? 0 : 1;
}

// One text property of an inline style read, the style released: false without a style or when
// the page cannot tell it.
bool GetText(Com::TComPtr<IHTMLStyle> style, GetStyleText get, TStrW& text)
{
    if (!style)
        return false;
    Com::CSecretBstr value;
    if (FAILED((style.Get()->*get)(value.Receive())))
        return false;
    text = value.Text();
    return true;
}

} // namespace

using CInput = CIEBrowser::CIEBrowserInputElement;

void CInput::AttachElement(IHTMLInputElement* element)
{
    m_element = Com::TComPtr<IHTMLInputElement>::Share(element);
}

void CInput::DetachElement()
{
    m_element.Reset();
}

int CInput::IsSame(IBrowserFormElement* other)
{
    auto* input = dynamic_cast<CIEBrowserInputElement*>(other);
    if (!m_element || !input)
        return 0;
    return input->m_element.Get() == m_element.Get() ? 1 : 0;
}

Com::TComPtr<IHTMLStyle> CInput::Style()
{
    Com::TComPtr<IHTMLStyle> style;
    if (!m_element)
        return style;
    Com::TComPtr<IHTMLElement> element;
    if (FAILED(m_element->QueryInterface(IID_IHTMLElement, element.ReceiveVoid())) || !element)
        return style;
    if (FAILED(element->get_style(style.Receive())))
        style.Reset();
    return style;
}

TStrW CInput::GetValue()
{
    BSTR text = nullptr;
    if (!m_element || FAILED(m_element->get_value(&text)))
        return TStrW();
    return Take(text);
}

int CInput::SetValue(const TStrW& value)
{
    if (!m_element)
        return 1;
    const Com::CSecretBstr text = NewBstr(value);
    const HRESULT hr = m_element->put_value(text.Get());
    return SUCCEEDED(hr) ? 0 : 1;
}

TStrW CInput::GetType()
{
    BSTR text = nullptr;
    if (!m_element || FAILED(m_element->get_type(&text)))
        return TStrW();
    TStrW type = Take(text);
    return type.IsEmpty() ? TStrW(L"text") : type;
}

TStrW CInput::GetName()
{
    BSTR text = nullptr;
    if (!m_element || FAILED(m_element->get_name(&text)))
        return TStrW();
    return Take(text);
}

namespace {

using PutStyleVariant = HRESULT (STDMETHODCALLTYPE IHTMLStyle::*)(VARIANT);

// One colour property of an inline style written: 0, or 1 without a style or when the page
// refuses the value.
int PutColor(Com::TComPtr<IHTMLStyle> style, PutStyleVariant put, unsigned long colorref)
{
    if (!style)
        return 1;
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = SwapRedBlue(colorref);
    return SUCCEEDED((style.Get()->*put)(value)) ? 0 : 1;
}

} // namespace

int CInput::SetColor(unsigned long colorref)
{
    return PutColor(Style(), &IHTMLStyle::put_color, colorref);
}

int CInput::SetBackgroundColor(unsigned long colorref)
{
    return PutColor(Style(), &IHTMLStyle::put_backgroundColor, colorref);
}

TStrW CInput::GetColor()
{
    const Com::TComPtr<IHTMLStyle> style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_color(&value);
    if (hr != S_OK) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

TStrW CInput::GetBackgroundColor()
{
    const Com::TComPtr<IHTMLStyle> style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_backgroundColor(&value);
    if (hr != S_OK) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

int CInput::SetBorderColor(unsigned long colorref)
{
    TStrW text;
    text.Format(L"#%02X%02X%02X", unsigned(colorref & 0xFF), unsigned((colorref >> 8) & 0xFF),
                unsigned((colorref >> 16) & 0xFF));
    return PutText(Style(), &IHTMLStyle::put_borderColor, text);
}

TStrW CInput::GetBorderColor()
{
    const Com::TComPtr<IHTMLStyle> style = Style();
    if (!style)
        return TStrW();
    Com::CSecretBstr text;
    if (style->get_borderColor(text.Receive()) != S_OK)
        return TStrW();
    return TStrW(text.Text());
}

int CInput::SetBorderWidth(int px)
{
    return PutText(Style(), &IHTMLStyle::put_borderWidth, Pixels(px));
}

TStrW CInput::GetBorderWidth()
{
    TStrW text;
    (void)GetText(Style(), &IHTMLStyle::get_borderWidth, text);   // empty when unknown
    return text;
}

int CInput::SetBorderStyle(int code)
{
    const wchar_t* word = BorderStyleWord(code);
    if (!word)
        return 1;
    return PutText(Style(), &IHTMLStyle::put_borderStyle, word);
}

int CInput::GetBorderStyle()
{
    TStrW word;
    if (!GetText(Style(), &IHTMLStyle::get_borderStyle, word))
        return 11;
    for (int code = 1; code <= 10; ++code)
        if (word == BorderStyleWord(code))
            return code;
    return 11;
}

int CInput::SetCursor(int code)
{
    return PutText(Style(), &IHTMLStyle::put_cursor, code >= 2 && code <= 8 ? kCursors[code - 1] : kCursors[0]);
}

int CInput::GetCursor()
{
    TStrW word;
    if (!GetText(Style(), &IHTMLStyle::get_cursor, word))
        return 9;
    for (int code = 1; code <= 8; ++code)
        if (word == kCursors[code - 1])
            return code;
    return 9;
}

int CInput::SetWidth(int px)
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = NewBstr(Pixels(px)).Detach(); // VariantClear frees it
    const Com::TComPtr<IHTMLStyle> style = Style();
    HRESULT hr = E_FAIL;
    if (style) {
        hr = style->put_width(value);
    }
    VariantClear(&value);
    return SUCCEEDED(hr) ? 0 : 1;
}

int CInput::SetHeight(int px)
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = NewBstr(Pixels(px)).Detach(); // VariantClear frees it
    const Com::TComPtr<IHTMLStyle> style = Style();
    HRESULT hr = E_FAIL;
    if (style) {
        hr = style->put_height(value);
    }
    VariantClear(&value);
    return SUCCEEDED(hr) ? 0 : 1;
}

TStrW CInput::GetWidth()
{
    const Com::TComPtr<IHTMLStyle> style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_width(&value);
    if (FAILED(hr)) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

TStrW CInput::GetHeight()
{
    const Com::TComPtr<IHTMLStyle> style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_height(&value);
    if (FAILED(hr)) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

} // namespace Velmorak
