// Reading Windows INI files, and lists of strings each ended by a zero, the list by a second.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CTagMap;

// An owned copy of a double-zero-terminated list ("a\0bb\0\0").
class CMultiString {
public:
    // Copies the list up to its empty string; a null list is an empty one.
    explicit CMultiString(const wchar_t* list);
    ~CMultiString();
    CMultiString(const CMultiString&) = delete;
    CMultiString& operator=(const CMultiString&) = delete;

    // Empties the array and appends every string in order; the count.
    [[nodiscard]] int ToArray(TArray<TStrW>& array) const;

private:
    wchar_t* m_copy;
};

// An INI file read and written through the system's profile functions; the path may be in '/'
// form. A write replaces the key's value in place and leaves every other line of the file.
class CIniFile {
public:
    explicit CIniFile(const wchar_t* path) : m_path(path) {}

    // The value of the key (cut at 8191 characters); the default, or empty without one, when
    // the key is missing or its value empty.
    TStrW GetString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText = nullptr) const;
    // The names of the section's keys in file order (a name twice is listed twice); the count,
    // 0 for a missing section or file.
    [[nodiscard]] int GetKeyNames(const wchar_t* section, TArray<TStrW>& names) const;
    // Every key of the section with its value (a later equal name replaces the earlier
    // value); the number of names listed.
    [[nodiscard]] int GetSection(const wchar_t* section, CTagMap& map) const;

    // One value. 0, or RESULT_FILE_WRITE_ERROR when the file cannot be written.
    [[nodiscard]] int WriteValue(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;
    // "Count", then the keys "0", "1"... with the elements. Keys of a longer earlier list stay.
    // Every value is tried; the first failure is returned.
    [[nodiscard]] int WriteList(const wchar_t* section, const TArray<TStrW>& list) const;
    // "Count", then per pair i the keys "K<i>" and "V<i>"; as WriteList.
    [[nodiscard]] int WriteMap(const wchar_t* section, const CTagMap& map) const;

private:
    TStrW m_path;
};

} // namespace Velmorak
