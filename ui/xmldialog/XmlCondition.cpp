#include "ui/xmldialog/XmlCondition.h"
#include <cwchar>

namespace Velmorak {

namespace {

const wchar_t* Safe(const wchar_t* text)
{
    return text ? text : L"";
}

bool IsInList(const wchar_t* item, const wchar_t* list)
{
    size_t itemLength = wcslen(item);
    for (const wchar_t* piece = list;;) {
        const wchar_t* end = wcschr(piece, L'|');
        size_t length = end ? size_t(end - piece) : wcslen(piece);
        if (length == itemLength && wcsncmp(piece, item, length) == 0)
            return true;
        if (!end)
            return false;
        piece = end + 1;
    }
}

} // namespace

TStrW ResolveConditionItem(const wchar_t* expandedItem, const wchar_t* uiLanguage)
{
    const wchar_t* item = Safe(expandedItem);
    if (wcscmp(item, L"language") == 0)
        return TStrW(Safe(uiLanguage)).ToLower();
    if (wcscmp(item, L"debug") == 0)
        return TStrW(L"false");
    return TStrW(item);
}

bool EvaluateCondition(const wchar_t* item, const wchar_t* op, const wchar_t* with)
{
    item = Safe(item);
    op = Safe(op);
    with = Safe(with);
    if (wcscmp(op, L"!=") == 0)
        return wcscmp(item, with) != 0;
    if (wcscmp(op, L"in") == 0)
        return IsInList(item, with);
    if (wcscmp(op, L"!in") == 0)
        return !IsInList(item, with);
    return wcscmp(item, with) == 0;
}

} // namespace Velmorak
