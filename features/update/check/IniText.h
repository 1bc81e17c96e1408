// CIniText: the text of an INI file parsed in memory, read as the system's profile functions
// read a file, so that bytes checked once are the bytes every later question is answered from.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <string>
#include <vector>

namespace Velmorak {

class CIniText {
public:
    CIniText() = default;
    // The file's bytes: UTF-16LE with its byte-order mark, UTF-8 with its mark, or ANSI text of
    // the system's code page. Replaces what was parsed before.
    void Parse(const std::string& bytes);
    void Clear() { m_entries.clear(); }

    // As CIniFile::GetString: the first value of the key in the first section of that name
    // (names compared without regard to case), cut at 8191 characters; the default (empty
    // without one) when the key is missing or its value empty.
    TStrW GetString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText = nullptr) const;
    // As CIniFile::GetKeyNames: the section's key names in file order, a name twice listed
    // twice; the count.
    [[nodiscard]] int GetKeyNames(const wchar_t* section, TArray<TStrW>& names) const;

private:
    struct Entry {
        int sectionIndex;   // sections counted in file order
        std::wstring section;
        std::wstring key;
        std::wstring value;
    };
    // The index of the first section of the name, -1 when there is none.
    [[nodiscard]] int FirstSection(const wchar_t* section) const;

    std::vector<Entry> m_entries;
};

} // namespace Velmorak
