#include "ui/xmldialog/DialogName.h"
#include <cwctype>

namespace Velmorak {

TStrW MakeDialogName(const wchar_t* qualifiedClassName)
{
    TStrW name(L"DLG_");
    for (const wchar_t* p = qualifiedClassName; p && *p; ++p) {
        if (p[0] == L':' && p[1] == L':') {
            name += L"_";
            ++p;
            continue;
        }
        wchar_t c[2] = {static_cast<wchar_t>(towupper(*p)), 0};
        name += c;
    }
    return name;
}

} // namespace Velmorak
