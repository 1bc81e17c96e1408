// Size texts of the builder's size page.
#include "features/portablesafe/builder/SizeText.h"
#include "core/files/FileQuery.h"
#include "core/text/FormatChecked.h"
#include <clocale>
#include <string>
#include <windows.h>

namespace Velmorak {
namespace PortableSafe {

TStrW FormatSizeMB(uint64_t sizeMB)
{
    return FormatByteSize(sizeMB * 1048576);
}

uint64_t MediumByteCount(uint32_t sizeMB)
{
    if (sizeMB == 4482)
        return 4700000000ull;
    if (sizeMB == 8106)
        return 8500000000ull;
    return uint64_t(sizeMB) * 1048576;
}

TStrW GroupDigits(uint64_t value, wchar_t separator)
{
    const std::wstring digits = std::to_wstring(value);
    std::wstring grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return TStrW(grouped.c_str());
}

wchar_t GroupSeparator()
{
    const lconv* numbers = localeconv();
    return numbers && numbers->decimal_point && numbers->decimal_point[0] != '.' ? L'.' : L',';
}

TStrW LoadByteCountFormat()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ExpandEnvironmentStringsW(L"%SystemRoot%\\system32\\shlwapi.dll", path, MAX_PATH);
    if (!length || length > MAX_PATH)
        return TStrW();
    HMODULE library = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!library)
        return TStrW();
    wchar_t text[256] = {};
    const int copied = LoadStringW(library, 259, text, 256);
    FreeLibrary(library);
    return copied > 0 ? TStrW(text) : TStrW();
}

TStrW MakeSizeText(uint32_t sizeMB, const TStrW& byteCountFormat)
{
    const TStrW size = FormatSizeMB(sizeMB);
    const TStrW count = GroupDigits(MediumByteCount(sizeMB), GroupSeparator());
    // the format is the system's text: used only when it asks for exactly the one text we give
    if (byteCountFormat.IsEmpty() || !MatchesFormat(byteCountFormat, {count}))
        return size;
    return size + L" (" + FormatChecked(byteCountFormat, {count}) + L")";
}

} // namespace PortableSafe
} // namespace Velmorak
