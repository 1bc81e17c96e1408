#include "passwords/keydevices/KeyFileText.h"
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace Velmorak {

namespace {

bool IsBlank(wchar_t c)
{
    return c >= 1 && c <= 32;   // what the XML scanner trims and merges
}

void AppendReference(TStrW& out, unsigned code)
{
    wchar_t reference[16];
    swprintf(reference, 16, L"&#%u;", code);
    out += reference;
}

struct CEntity {
    const wchar_t* m_name;
    wchar_t m_char;
};
const CEntity kEntities[] = {{L"amp;", L'&'}, {L"quot;", L'"'}, {L"lt;", L'<'}, {L"gt;", L'>'}, {L"apos;", L'\''}};

// The character of a reference at text (after its '&'), and its length with the ';'; 0 when
// the text holds none.
size_t ReadReference(const wchar_t* text, wchar_t& c)
{
    for (const CEntity& entity : kEntities) {
        size_t length = wcslen(entity.m_name);
        if (wcsncmp(text, entity.m_name, length) == 0) {
            c = entity.m_char;
            return length;
        }
    }
    if (text[0] != L'#')
        return 0;
    bool hex = text[1] == L'x';
    const wchar_t* digits = text + (hex ? 2 : 1);
    unsigned long code = 0;
    size_t n = 0;
    for (; digits[n] && n < 6; ++n) {
        wchar_t d = digits[n];
        if (d >= L'0' && d <= L'9')
            code = code * (hex ? 16 : 10) + unsigned(d - L'0');
        else if (hex && std::iswxdigit(d))
            code = code * 16 + unsigned(std::towlower(d) - L'a' + 10);
        else
            break;
    }
    if (n == 0 || digits[n] != L';' || code == 0 || code > 0xFFFF)
        return 0;
    c = wchar_t(code);
    return size_t(digits - text) + n + 1;
}

// Past a quoted value beginning at p (on its quote); null when it is not closed.
const wchar_t* SkipQuoted(const wchar_t* p)
{
    const wchar_t* end = wcschr(p + 1, *p);
    return end ? end + 1 : nullptr;
}

// Past the end marker from p; null when it is missing.
const wchar_t* SkipPast(const wchar_t* p, const wchar_t* marker)
{
    const wchar_t* end = wcsstr(p, marker);
    return end ? end + wcslen(marker) : nullptr;
}

} // namespace

TStrW EscapeKeyFileValue(const wchar_t* value)
{
    TStrW out;
    if (!value)
        return out;
    for (const wchar_t* p = value; *p; ++p) {
        wchar_t c = *p;
        switch (c) {
        case L'&': out += L"&amp;"; continue;
        case L'"': out += L"&quot;"; continue;
        case L'<': out += L"&lt;"; continue;
        case L'>': out += L"&gt;"; continue;
        default: break;
        }
        bool trimmed = c == L' ' && (p == value || p[1] == 0 || IsBlank(p[-1]));
        if (c < 32 || trimmed) {
            AppendReference(out, unsigned(c));
            continue;
        }
        wchar_t one[2] = {c, 0};
        out += one;
    }
    return out;
}

TStrW DecodeKeyFileValue(const wchar_t* value)
{
    TStrW out;
    if (!value)
        return out;
    for (const wchar_t* p = value; *p;) {
        wchar_t c = *p;
        size_t used = c == L'&' ? ReadReference(p + 1, c) : 0;
        wchar_t one[2] = {c, 0};
        out += one;
        p += used ? used + 1 : 1;
    }
    return out;
}

bool IsKeyFileWellFormed(const wchar_t* text, size_t maxDepth)
{
    if (!text)
        return true;
    std::vector<std::wstring> open;
    bool anyElement = false;
    bool blank = true;
    for (const wchar_t* p = text; p && *p;) {
        if (*p != L'<') {
            blank = blank && IsBlank(*p);
            ++p;
            continue;
        }
        blank = false;
        if (wcsncmp(p, L"<?", 2) == 0) {
            p = SkipPast(p, L"?>");
        } else if (wcsncmp(p, L"<!--", 4) == 0) {
            p = SkipPast(p, L"-->");
        } else if (wcsncmp(p, L"<![", 3) == 0) {
            p = SkipPast(p, L"]]>");
        } else if (p[1] == L'!') {
            // a declaration, with an internal subset in brackets
            int depth = 0;
            for (++p; p && *p && !(*p == L'>' && depth == 0); ) {
                if (*p == L'"' || *p == L'\'') {
                    p = SkipQuoted(p);
                    continue;
                }
                depth += *p == L'[' ? 1 : *p == L']' ? -1 : 0;
                ++p;
            }
            p = p && *p ? p + 1 : nullptr;
        } else {
            bool closing = p[1] == L'/';
            const wchar_t* name = p + (closing ? 2 : 1);
            size_t length = 0;
            while (name[length] && !IsBlank(name[length]) && name[length] != L'>' && name[length] != L'/')
                ++length;
            if (length == 0)
                return false;
            const wchar_t* q = name + length;
            while (q && *q && *q != L'>') {
                if (*q == L'"' || *q == L'\'')
                    q = SkipQuoted(q);
                else
                    ++q;
            }
            if (!q || !*q)
                return false;
            std::wstring tag(name, length);
            if (closing) {
                if (open.empty() || open.back() != tag)
                    return false;
                open.pop_back();
            } else if (open.size() >= maxDepth) {
                return false;   // one level below the open elements, empty or not
            } else if (q[-1] != L'/') {
                open.push_back(tag);
            }
            anyElement = true;
            p = q + 1;
        }
        if (!p)
            return false;
    }
    return blank || (anyElement && open.empty());
}

} // namespace Velmorak
