// The tag map and the tag expansion.
#include "core/TagMap.h"
#include "core/TextRange.h"

namespace Velmorak {

CTagMap::CTagMap()
{
    m_keys.SetCompareFunction(CompareStringElements);
    m_values.SetCompareFunction(CompareStringElements);
}

CTagMap::CTagMap(const wchar_t* key, const wchar_t* value) : CTagMap()
{
    SetTag(key, value);
}

CTagMap::CTagMap(const wchar_t* key1, const wchar_t* value1, const wchar_t* key2, const wchar_t* value2) : CTagMap()
{
    SetTag(key1, value1);
    SetTag(key2, value2);
}

void CTagMap::SetTag(const wchar_t* key, const wchar_t* value)
{
    int index = m_keys.Find(key);
    if (index >= 0) {
        m_values[index] = value;
        return;
    }
    m_keys.Add(key);
    m_values.Add(value);
}

void CTagMap::SetTagNumber(const wchar_t* key, int number)
{
    SetTag(key, TStrW().Format(L"%i", number));
}

TStrW CTagMap::GetTag(const wchar_t* key, const wchar_t* defaultText) const
{
    int index = m_keys.Find(key);
    if (index >= 0)
        return m_values[index];
    if (defaultText)
        return TStrW(defaultText);
    return TStrW().Format(L"<%s/>", key ? key : L"");
}

// One pass: text outside tags is copied in runs; an open tag starts at its '<'. An open tag
// that never closes, or that another '<' interrupts, was no tag: it is copied as text.
TStrW CTagMap::Expand(const wchar_t* text) const
{
    TStrW result;
    if (!text)
        return result;
    const wchar_t* literal = text;
    const wchar_t* open = nullptr;
    const wchar_t* p = text;
    for (; *p; ++p) {
        if (*p == L'<') {
            AppendRange(result, open ? open : literal, p);
            open = p;
        } else if (*p == L'>' && open) {
            if (p - open >= 2 && p[-1] == L'/')
                result += GetTag(TextRange(open + 1, p - 1));
            else
                AppendRange(result, open, p + 1);
            open = nullptr;
            literal = p + 1;
        }
    }
    AppendRange(result, open ? open : literal, p);
    return result;
}

void CTagMap::RemoveAll()
{
    m_keys.RemoveAll();
    m_values.RemoveAll();
}

} // namespace Velmorak
