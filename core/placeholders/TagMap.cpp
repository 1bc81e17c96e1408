// The tag map and the tag expansion.
#include "core/placeholders/TagMap.h"
#include "core/placeholders/TextRange.h"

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

void CTagMap::SetTags(const CTagMap& other)
{
    for (int i = 0; i < other.GetCount(); ++i)
        SetTag(other.m_keys[i], other.m_values[i]);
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

// An open tag that never closes, or that another '<' interrupts, was no tag ("a < b"): it is
// kept as text.
TStrW CTagMap::Expand(const wchar_t* text) const
{
    return ExpandMarkers(text, L'<', L'>', true, [&](const wchar_t* first, const wchar_t* last, TStrW& out) {
        if (last - first >= 2 && last[-1] == L'/')
            out += GetTag(TextRange(first + 1, last - 1));
        else
            AppendRange(out, first, last + 1);
    });
}

void CTagMap::RemoveAll()
{
    m_keys.RemoveAll();
    m_values.RemoveAll();
}

} // namespace Velmorak
