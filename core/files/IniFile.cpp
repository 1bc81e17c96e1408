// Reading Windows INI files, and lists of strings each ended by a zero, the list by a second.
#include "core/files/IniFile.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include <cstring>
#include <cwchar>
#include <new>

namespace Velmorak {

namespace {
// Characters of the profile functions' buffers; values and name lists beyond are cut.
const DWORD kProfileBuffer = 8192;
}

CMultiString::CMultiString(const wchar_t* list) : m_copy(nullptr)
{
    size_t units = 0;
    if (list) {
        while (list[units])
            units += wcslen(list + units) + 1;
    }
    // the strings with their zeros, and the closing one
    m_copy = new (std::nothrow) wchar_t[units + 1];
    if (!m_copy)
        return;
    if (units)
        memcpy(m_copy, list, units * sizeof(wchar_t));
    m_copy[units] = 0;
}

CMultiString::~CMultiString()
{
    delete[] m_copy;
}

int CMultiString::ToArray(TArray<TStrW>& array) const
{
    array.RemoveAll();
    for (const wchar_t* p = m_copy; p && *p; p += wcslen(p) + 1)
        array.Add(TStrW(p));
    return array.GetCount();
}

TStrW CIniFile::GetString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText) const
{
    TStrW value;
    wchar_t* buffer = value.GetBuffer(int(kProfileBuffer));
    if (!buffer)
        return TStrW(defaultText ? defaultText : L"");
    DWORD count = GetPrivateProfileStringW(section, key, defaultText ? defaultText : L"", buffer, kProfileBuffer,
                                           MakeBackslashPath(m_path));
    if (!count)
        return TStrW(defaultText ? defaultText : L"");
    return TStrW(buffer);
}

int CIniFile::GetKeyNames(const wchar_t* section, TArray<TStrW>& names) const
{
    TStrW list;
    wchar_t* buffer = list.GetBuffer(int(kProfileBuffer));
    if (!buffer)
        return 0;
    memset(buffer, 0, kProfileBuffer * sizeof(wchar_t));
    GetPrivateProfileStringW(section, nullptr, nullptr, buffer, kProfileBuffer, MakeBackslashPath(m_path));
    return CMultiString(buffer).ToArray(names);
}

int CIniFile::GetSection(const wchar_t* section, CTagMap& map) const
{
    TArray<TStrW> names;
    int count = GetKeyNames(section, names);
    for (const TStrW& name : names)
        map.SetTag(name, GetString(section, name));
    return count;
}

int CIniFile::WriteValue(const wchar_t* section, const wchar_t* key, const wchar_t* value) const
{
    if (!WritePrivateProfileStringW(section, key, value ? value : L"", MakeBackslashPath(m_path)))
        return RESULT_FILE_WRITE_ERROR;
    return RESULT_SUCCESS;
}

int CIniFile::WriteList(const wchar_t* section, const TArray<TStrW>& list) const
{
    int result = WriteValue(section, L"Count", TStrW().Format(L"%d", list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) {
        int written = WriteValue(section, TStrW().Format(L"%d", i), list[i]);
        if (result == RESULT_SUCCESS)
            result = written;
    }
    return result;
}

int CIniFile::WriteMap(const wchar_t* section, const CTagMap& map) const
{
    int result = WriteValue(section, L"Count", TStrW().Format(L"%d", map.GetCount()));
    for (int i = 0; i < map.GetCount(); ++i) {
        for (int written : {WriteValue(section, TStrW().Format(L"K%d", i), map.GetKeyAt(i)),
                            WriteValue(section, TStrW().Format(L"V%d", i), map.GetValueAt(i))})
            if (result == RESULT_SUCCESS)
                result = written;
    }
    return result;
}

} // namespace Velmorak
