// The web address of a password record.
#include "features/passwordmanager/records/EntryUrl.h"
#include "core/base/Result.h"
#include "core/system/Url.h"
#include "core/text/TextConversion.h"
#include "features/passwordmanager/records/PasswordEntry.h"
#include <shellapi.h>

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
    // the one rule of the product for addresses handed to the shell
    const TStrW expanded = url;
    return MakeOpenableUrl(expanded, url);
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
