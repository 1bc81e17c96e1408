// The error dialog's message, apart from the dialog, so that both forms are tested without a
// window.
#include "product/ui/ErrorMessage.h"
#include "core/base/ResultNames.h"
#include "core/placeholders/Placeholder.h"
#include "core/registry/DeveloperConfig.h"
#include "core/text/FormatChecked.h"

namespace Velmorak {

TStrW ConvertPrintfToPlaceholders(const wchar_t* text)
{
    TStrW out;
    if (!text)
        return out;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%') {
            wchar_t one[2] = {*p, 0};
            out += one;
            continue;
        }
        const wchar_t next = p[1];
        if (!next)
            break;
        ++p;
        if (next == L'%')
            out += L"%";
        else if (next == L'i' || next == L's')
            out += L"{0}";
    }
    return out;
}

bool IsShowErrorString()
{
    return IsShowErrorString(GetDeveloperConfig());
}

bool IsShowErrorString(CDeveloperConfig& config)
{
    return config.IsShowErrorString();
}

TStrW ComposeErrorMessage(const wchar_t* text, int code, const wchar_t* codeLine, bool developerForm)
{
    TStrW message(text ? text : L"");
    if (code == 0)
        return message;
    TStrW line;
    if (developerForm) {
        TArray<TStrW> name;
        name.Add(TStrW(GetResultName(static_cast<unsigned int>(code))));
        line = FormatText(ConvertPrintfToPlaceholders(codeLine), name);
    } else {
        line = FormatChecked(codeLine, {code});
    }
    return message + L"\n\n" + line;
}

} // namespace Velmorak
