// The page styles by their names in dialog descriptions.
#include "product/task/XMLTask.h"
#include <cwchar>

namespace Velmorak {

int ParseTaskStyle(const wchar_t* name, int otherwise)
{
    static const struct {
        const wchar_t* m_name;
        int m_style;
    } styles[] = {
        {L"cover", TASK_STYLE_COVER},       {L"interior", TASK_STYLE_INTERIOR}, {L"thankyou", TASK_STYLE_THANKYOU},
        {L"custom", TASK_STYLE_CUSTOM},     {L"none", TASK_STYLE_NONE},
    };
    for (const auto& style : styles) {
        if (name && wcscmp(name, style.m_name) == 0)
            return style.m_style;
    }
    return otherwise;
}

} // namespace Velmorak
