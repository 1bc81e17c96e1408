// Size texts of the builder's size page.
#include "features/portablesafe/builder/SizeText.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/resources/Language.h"
#include "core/text/FormatChecked.h"
#include <clocale>
#include <string>
#include <windows.h>

namespace Velmorak {
namespace PortableSafe {

namespace {

// The locale's decimal separator; empty when the system has none for it.
TStrW DecimalSeparatorOf(LCID locale)
{
    wchar_t separator[8] = {};
    return GetLocaleInfoW(locale, LOCALE_SDECIMAL, separator, 8) > 0 ? TStrW(separator) : TStrW();
}

} // namespace

TStrW ReplaceDecimalSeparator(const TStrW& text, const TStrW& from, const TStrW& to)
{
    std::wstring shown(text.GetBuffer() ? text.GetBuffer() : L"");
    const std::wstring old(from.GetBuffer() ? from.GetBuffer() : L"");
    const std::wstring replacement(to.GetBuffer() ? to.GetBuffer() : L"");
    if (old.empty() || old == replacement)
        return text;
    for (size_t at = shown.find(old); at != std::wstring::npos; at = shown.find(old, at + replacement.size()))
        shown.replace(at, old.size(), replacement);
    return TStrW(shown.c_str());
}

TStrW FormatShortSize(uint64_t bytes)
{
    const TStrW shell = FormatByteSize(bytes);
    LCID language = 0;
    // a language outside the table keeps the shell's text as it is
    if (GetLCIDFromLanguage(GetCurrentLanguage(), language) != RESULT_SUCCESS)
        return shell;
    const TStrW wanted = DecimalSeparatorOf(language);
    if (wanted.IsEmpty())
        return shell;
    return ReplaceDecimalSeparator(shell, DecimalSeparatorOf(LOCALE_USER_DEFAULT), wanted);
}

TStrW FormatSizeMB(uint64_t sizeMB)
{
    return FormatShortSize(sizeMB * 1048576);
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
