// The INI parser over bytes in memory.
#include "features/update/check/IniText.h"
#include <windows.h>
#include <cwctype>

namespace Velmorak {

namespace {

// GetPrivateProfileString hands back at most this many characters of a value.
const size_t kMaxValueCharacters = 8191;

std::wstring Decode(const std::string& bytes)
{
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        std::wstring text;
        text.reserve((bytes.size() - 2) / 2);
        // explicit little-endian pairs: the file's layout, whatever the machine's
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += wchar_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        return text;
    }
    UINT codePage = CP_ACP;
    size_t start = 0;
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF) {
        codePage = CP_UTF8;
        start = 3;
    }
    if (bytes.size() <= start)
        return std::wstring();
    const int length = MultiByteToWideChar(codePage, 0, bytes.data() + start, int(bytes.size() - start), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring text(size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data() + start, int(bytes.size() - start), &text[0], length);
    return text;
}

std::wstring Trim(const std::wstring& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && iswspace(text[begin]))
        ++begin;
    while (end > begin && iswspace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool SameName(const std::wstring& a, const wchar_t* b)
{
    return b && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), int(a.size()), b, -1) == CSTR_EQUAL;
}

} // namespace

void CIniText::Parse(const std::string& bytes)
{
    m_entries.clear();
    const std::wstring text = Decode(bytes);
    std::wstring section;
    int sectionIndex = -1;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find_first_of(L"\r\n", position);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = Trim(text.substr(position, end - position));
        position = end + 1;
        if (line.empty() || line[0] == L';')
            continue;
        if (line[0] == L'[') {
            const size_t close = line.find(L']');
            section = Trim(line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            ++sectionIndex;
            continue;
        }
        if (sectionIndex < 0)
            continue;
        const size_t equals = line.find(L'=');
        Entry entry;
        entry.sectionIndex = sectionIndex;
        entry.section = section;
        entry.key = Trim(line.substr(0, equals));
        if (equals != std::wstring::npos) {
            std::wstring value = Trim(line.substr(equals + 1));
            // the profile functions take the text between a pair of enclosing quotes
            if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            entry.value = value.substr(0, kMaxValueCharacters);
        }
        m_entries.push_back(entry);
    }
}

TStrW CIniText::GetString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText) const
{
    const int index = FirstSection(section);
    for (const Entry& entry : m_entries) {
        if (entry.sectionIndex == index && SameName(entry.key, key))
            return entry.value.empty() ? TStrW(defaultText ? defaultText : L"") : TStrW(entry.value.c_str());
    }
    return TStrW(defaultText ? defaultText : L"");
}

int CIniText::GetKeyNames(const wchar_t* section, TArray<TStrW>& names) const
{
    names.RemoveAll();
    const int index = FirstSection(section);
    for (const Entry& entry : m_entries)
        if (entry.sectionIndex == index && !entry.key.empty())
            names.Add(TStrW(entry.key.c_str()));
    return names.GetCount();
}

int CIniText::FirstSection(const wchar_t* section) const
{
    // the first section of the name is the one the system reads
    for (const Entry& entry : m_entries)
        if (SameName(entry.section, section))
            return entry.sectionIndex;
    return -1;
}

} // namespace Velmorak
