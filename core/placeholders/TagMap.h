// CTagMap: named tags such as "<PRODUCTNAME/>" and the texts that replace them.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

// Keys and values in two parallel arrays; keys compare exactly (case-sensitive).
class CTagMap {
public:
    CTagMap();
    CTagMap(const wchar_t* key, const wchar_t* value);
    CTagMap(const wchar_t* key1, const wchar_t* value1, const wchar_t* key2, const wchar_t* value2);

    // Replaces the value of a present key, else appends the pair.
    void SetTag(const wchar_t* key, const wchar_t* value);
    // SetTag for every pair of the other map, in its order: a present key keeps its place.
    void SetTags(const CTagMap& other);
    // SetTag with the decimal text of the number.
    void SetTagNumber(const wchar_t* key, int number);
    // The key's value; else the default when one is given; else "<key/>".
    TStrW GetTag(const wchar_t* key, const wchar_t* defaultText = nullptr) const;
    [[nodiscard]] int GetCount() const { return m_keys.GetCount(); }
    // The key and the value at a position of the insertion order (0 ... GetCount() - 1).
    const TStrW& GetKeyAt(int index) const { return m_keys[index]; }
    const TStrW& GetValueAt(int index) const { return m_values[index]; }

    // Replaces every "<key/>" by GetTag(key). Other markup ("<b>", a lone '>') and unclosed
    // tags ("a < b") are copied as they are.
    TStrW Expand(const wchar_t* text) const;
    TStrW ExpandText(const wchar_t* text) const { return Expand(text); }

    // Wipes and frees keys and values.
    void RemoveAll();

private:
    TArray<TStrW> m_keys;
    TArray<TStrW> m_values;
};

} // namespace Velmorak
