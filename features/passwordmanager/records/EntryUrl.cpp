// The web address of a password record.
#include "features/passwordmanager/records/EntryUrl.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include "features/passwordmanager/records/PasswordEntry.h"
#include <shellapi.h>
#include <initializer_list>

namespace Velmorak {
namespace PasswordManager {

namespace {

int ShellOpen(const wchar_t* url)
{
    HINSTANCE shell = ShellExecuteW(nullptr, L"open", url, L"", nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success as a value above 32
    return reinterpret_cast<INT_PTR>(shell) > 32 ? RESULT_SUCCESS : RESULT_EXECUTE_FAILED;
}

EntryUrlOpener g_opener = nullptr;

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool IsSchemeChar(wchar_t c, bool first)
{
    const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    if (first)
        return letter;
    return letter || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

// The length of the scheme before the first ':' when the text starts with one, else -1. A
// drive letter ("C:") counts as a scheme, so that it is refused.
int SchemeLength(const TStrW& text)
{
    const int colon = text.Find(L":");
    if (colon <= 0)
        return colon == 0 ? 0 : -1;
    for (int i = 0; i < colon; ++i)
        if (!IsSchemeChar(text[i], i == 0))
            return 0;
    return colon;
}

} // namespace

TStrW PercentEncode(const wchar_t* text)
{
    static const wchar_t HEX[] = L"0123456789ABCDEF";
    const TStrA utf8 = ToUTF8(text ? text : L"");
    TStrW encoded;
    const int length = utf8.GetLength();
    wchar_t* out = encoded.GetBuffer(length * 3 + 1);
    int used = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (IsUnreserved(c)) {
            out[used++] = wchar_t(c);
        } else {
            out[used++] = L'%';
            out[used++] = HEX[c >> 4];
            out[used++] = HEX[c & 15];
        }
    }
    out[used] = 0;
    return TStrW(out);
}

int MakeEntryUrl(const wchar_t* stored, const wchar_t* userName, const wchar_t* password, TStrW& url)
{
    url = stored ? stored : L"";
    if (url.IsEmpty())
        return RESULT_SUCCESS;
    const TStrW name = PercentEncode(userName);
    const TStrW secret = PercentEncode(password);
    url.Replace(L"*USERNAME*", name);
    url.Replace(L"*PIN*", secret);
    url.Replace(L"*PASSWORD*", secret);
    const int scheme = SchemeLength(url);
    if (scheme < 0) {
        url = L"http://" + url;
        return RESULT_SUCCESS;
    }
    const TStrW given = url.Left(scheme);
    for (const wchar_t* allowed : {L"http", L"https", L"ftp"})
        if (scheme > 0 && CompareNoCase(given, allowed) == 0)
            return RESULT_SUCCESS;
    url.Empty();
    return RESULT_PARAMETER_INVALID;
}

int MakeEntryUrl(CPasswordEntry& entry, TStrW& url)
{
    return MakeEntryUrl(entry.GetString(PWFIELD_URL, L""), entry.GetString(PWFIELD_USERNAME, L""),
                        entry.GetString(PWFIELD_PASSWORD, L""), url);
}

EntryUrlOpener SetEntryUrlOpener(EntryUrlOpener opener)
{
    EntryUrlOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

int OpenEntryUrl(CPasswordEntry& entry)
{
    TStrW url;
    const int result = MakeEntryUrl(entry, url);
    if (result != RESULT_SUCCESS || url.IsEmpty())
        return result;
    return (g_opener ? g_opener : &ShellOpen)(url);
}

} // namespace PasswordManager
} // namespace Velmorak
