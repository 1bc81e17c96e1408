// Reading a posted log-in form and naming its page.
#include "formfill/agent/FormData.h"
#include "core/text/HexDigit.h"
#include "core/base/Wipe.h"
#include <windows.h>

namespace Velmorak {
namespace FormFill {

namespace {

// The bytes in one code page; empty when they are not valid there (MB_ERR_INVALID_CHARS).
TStrW ConvertBytes(UINT codePage, DWORD flags, const char* bytes, int count)
{
    TStrW text;
    if (count <= 0)
        return text;
    const int n = MultiByteToWideChar(codePage, flags, bytes, count, nullptr, 0);
    if (n <= 0)
        return text;
    CWipedBuffer<wchar_t> wide(size_t(n) + 1);
    if (!wide.Get() || MultiByteToWideChar(codePage, flags, bytes, count, wide.Get(), n) != n)
        return text;
    text = wide.Get();
    return text;
}

// The pieces of text between the separators (every piece, empty ones too).
TArray<TStrW> SplitAt(const TStrW& text, wchar_t separator)
{
    TArray<TStrW> pieces;
    const wchar_t* p = text.GetBuffer() ? text.GetBuffer() : L"";
    TStrW piece;
    for (;; ++p) {
        if (*p == separator || !*p) {
            pieces.Add(piece);
            piece.Empty();
            if (!*p)
                break;
        } else {
            const wchar_t c[2] = {*p, 0};
            piece.Append(c);
        }
    }
    return pieces;
}

} // namespace

TStrW DecodeFormText(const TStrW& text)
{
    const int length = text.GetLength();
    const wchar_t* p = text.GetBuffer();
    // a character beyond one byte is not what the browser hands over; it is kept as UTF-8
    CWipedBuffer<char> bytes(size_t(length) * 3 + 1);
    if (!bytes.Get())
        return TStrW();
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = p[i];
        if (c == L'+') {
            bytes.Get()[n++] = ' ';
        } else if (c == L'%' && i + 2 < length && HexDigitValue(p[i + 1]) >= 0 && HexDigitValue(p[i + 2]) >= 0) {
            bytes.Get()[n++] = char(HexDigitValue(p[i + 1]) * 16 + HexDigitValue(p[i + 2]));
            i += 2;
        } else if (c < 0x100) {
            bytes.Get()[n++] = char(c);
        } else {
            const wchar_t one[2] = {c, 0};
            n += WideCharToMultiByte(CP_UTF8, 0, one, 1, bytes.Get() + n, 3, nullptr, nullptr);
        }
    }
    if (!n)
        return TStrW();
    TStrW decoded = ConvertBytes(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.Get(), n);
    if (decoded.IsEmpty())
        decoded = ConvertBytes(CP_ACP, 0, bytes.Get(), n);
    return decoded;
}

void CFormFields::Parse(const TStrW& body)
{
    TStrW text = body;
    if (text.GetLength() > 0 && text[0] == L'?')
        text = text.Mid(1);
    for (const TStrW& piece : SplitAt(text, L'&')) {
        const TArray<TStrW> parts = SplitAt(piece, L'=');
        if (parts.GetCount() != 2)
            continue;
        const TStrW name = DecodeFormText(parts[0]);
        const TStrW value = DecodeFormText(parts[1]);
        bool known = false;
        for (int i = 0; i < m_fields.GetCount() && !known; ++i) {
            if (m_fields[i].m_name == name) {
                m_fields[i].m_value = value;
                known = true;
            }
        }
        if (!known) {
            CFormField field;
            field.m_name = name;
            field.m_value = value;
            m_fields.Add(field);
        }
    }
}

const TStrW* CFormFields::Find(const TStrW& name) const
{
    for (int i = 0; i < m_fields.GetCount(); ++i)
        if (m_fields[i].m_name == name)
            return &m_fields[i].m_value;
    return nullptr;
}

namespace {

// The length of "http://" or "https://" at the start of the address (letter case ignored), else 0.
int WebSchemeLength(const TStrW& url)
{
    const TStrW lower = url.ToLower();
    if (lower.Left(7) == TStrW(L"http://"))
        return 7;
    if (lower.Left(8) == TStrW(L"https://"))
        return 8;
    return 0;
}

} // namespace

TStrW SchemeAndHostOf(const TStrW& url)
{
    const int scheme = WebSchemeLength(url);
    if (!scheme)
        return url;
    const int slash = url.Find(L"/", scheme);
    return slash < 0 ? url : url.Left(slash);
}

TStrW DisplayNameOf(const TStrW& url, const TStrW& title)
{
    TStrW host = url.Mid(WebSchemeLength(url));
    const int slash = host.Find(L"/");
    if (slash >= 0)
        host = host.Left(slash);
    if (title.IsEmpty())
        return host;
    return host + L" - " + title;
}

} // namespace FormFill
} // namespace Velmorak
