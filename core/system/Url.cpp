// OpenUrl and the check of the addresses it accepts.
#include "core/system/Url.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include <shellapi.h>
#include <initializer_list>

namespace Velmorak {

int MakeOpenableUrl(const wchar_t* text, TStrW& url)
{
    url = text ? text : L"";
    int colon = url.Find(L":");
    if (colon < 0) {
        url = L"http://" + url;
        return RESULT_SUCCESS;
    }
    TStrW scheme = url.Left(colon);
    for (const wchar_t* allowed : {L"http", L"https", L"ftp", L"mailto"})
        if (CompareNoCase(scheme, allowed) == 0)
            return RESULT_SUCCESS;
    url.Empty();
    return RESULT_PARAMETER_INVALID;
}

int OpenUrl(const wchar_t* text)
{
    TStrW url;
    int result = MakeOpenableUrl(text, url);
    if (result != RESULT_SUCCESS)
        return result;
    HINSTANCE shell = ShellExecuteW(nullptr, L"open", url, L"", nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success as a value above 32
    return reinterpret_cast<INT_PTR>(shell) > 32 ? RESULT_SUCCESS : RESULT_EXECUTE_FAILED;
}

} // namespace Velmorak
