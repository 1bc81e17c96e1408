#include "webbrowser/ie/IEBrowser.h"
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

BSTR NewBstr(const TStrW& text)
{
    BSTR b = SysAllocString(text.GetBuffer() ? text.GetBuffer() : L"");
    if (!b)
        throw std::bad_alloc();
    return b;
}

TStrW Take(BSTR text)
{
    TStrW copy(text ? text : L"");
    SysFreeString(text);
    return copy;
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
int PutText(IHTMLStyle* style, PutStyleText put, const TStrW& text)
{
    if (!style)
        return 1;
    BSTR value = NewBstr(text);
    const HRESULT hr = (style->*put)(value);
    SysFreeString(value);
    style->Release();
    return SUCCEEDED(hr) ? 0 : 1;
}

// One text property of an inline style read, the style released: false without a style or when
// the page cannot tell it.
bool GetText(IHTMLStyle* style, GetStyleText get, TStrW& text)
{
    if (!style)
        return false;
    BSTR value = nullptr;
    const HRESULT hr = (style->*get)(&value);
    style->Release();
    if (FAILED(hr))
        return false;
    text = Take(value);
    return true;
}

} // namespace

using CInput = CIEBrowser::CIEBrowserInputElement;

void CInput::AttachElement(IHTMLInputElement* element)
{
    DetachElement();
    m_element = element;
    if (m_element)
        m_element->AddRef();
}

void CInput::DetachElement()
{
    if (m_element) {
        m_element->Release();
        m_element = nullptr;
    }
}

int CInput::IsSame(IBrowserFormElement* other)
{
    auto* input = dynamic_cast<CIEBrowserInputElement*>(other);
    if (!m_element || !input)
        return 0;
    return input->m_element == m_element ? 1 : 0;
}

IHTMLStyle* CInput::Style()
{
    if (!m_element)
        return nullptr;
    IHTMLElement* element = nullptr;
    if (FAILED(m_element->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element))) || !element)
        return nullptr;
    IHTMLStyle* style = nullptr;
    if (FAILED(element->get_style(&style)))
        style = nullptr;
    element->Release();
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
    BSTR text = NewBstr(value);
    const HRESULT hr = m_element->put_value(text);
    SysFreeString(text);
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

#define VELMORAK_STYLE_CALL(call)                                                                      \
    IHTMLStyle* style = Style();                                                                       \
    if (!style)                                                                                        \
        return 1;                                                                                      \
    const HRESULT hr = style->call;                                                                    \
    style->Release();                                                                                  \
    return SUCCEEDED(hr) ? 0 : 1

int CInput::SetColor(unsigned long colorref)
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = SwapRedBlue(colorref);
    VELMORAK_STYLE_CALL(put_color(value));
}

int CInput::SetBackgroundColor(unsigned long colorref)
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = SwapRedBlue(colorref);
    VELMORAK_STYLE_CALL(put_backgroundColor(value));
}

TStrW CInput::GetColor()
{
    IHTMLStyle* style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_color(&value);
    style->Release();
    if (hr != S_OK) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

TStrW CInput::GetBackgroundColor()
{
    IHTMLStyle* style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_backgroundColor(&value);
    style->Release();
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
    IHTMLStyle* style = Style();
    if (!style)
        return TStrW();
    BSTR text = nullptr;
    const HRESULT hr = style->get_borderColor(&text);
    style->Release();
    if (hr != S_OK) {
        SysFreeString(text);
        return TStrW();
    }
    return Take(text);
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
    V_BSTR(&value) = NewBstr(Pixels(px));
    IHTMLStyle* style = Style();
    HRESULT hr = E_FAIL;
    if (style) {
        hr = style->put_width(value);
        style->Release();
    }
    VariantClear(&value);
    return SUCCEEDED(hr) ? 0 : 1;
}

int CInput::SetHeight(int px)
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = NewBstr(Pixels(px));
    IHTMLStyle* style = Style();
    HRESULT hr = E_FAIL;
    if (style) {
        hr = style->put_height(value);
        style->Release();
    }
    VariantClear(&value);
    return SUCCEEDED(hr) ? 0 : 1;
}

TStrW CInput::GetWidth()
{
    IHTMLStyle* style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_width(&value);
    style->Release();
    if (FAILED(hr)) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

TStrW CInput::GetHeight()
{
    IHTMLStyle* style = Style();
    if (!style)
        return TStrW();
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = style->get_height(&value);
    style->Release();
    if (FAILED(hr)) {
        VariantClear(&value);
        return TStrW();
    }
    return TakeVariantText(value);
}

} // namespace Velmorak
