#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

CEZMenuItem::CEZMenuItem(int command, const wchar_t* text, HICON icon16, HICON icon32, int value)
    : m_command(command), m_text(text ? text : L""), m_icon16(icon16), m_icon32(icon32), m_value(value),
      m_separator(0)
{
}

CEZMenuItem& CEZMenuItem::operator=(const CEZMenuItem& other)
{
    if (this == &other)
        return *this;
    m_owner = other.m_owner;
    m_command = other.m_command;
    m_text = other.m_text;
    m_text2 = other.m_text2;
    m_icon16 = other.m_icon16;
    m_icon32 = other.m_icon32;
    m_value = other.m_value;
    m_separator = other.m_separator;
    return *this;
}

int CEZMenuItemArray::AddItem(int command, const wchar_t* text, HICON icon16, HICON icon32, int value)
{
    return Add(CEZMenuItem(command, text, icon16, icon32, value));
}

int CEZMenuItemArray::AddSeparator()
{
    return Add(CEZMenuItem());
}

void CEZMenuItemArray::SetOwner(IFeatureHost* owner)
{
    for (CEZMenuItem& item : *this)
        item.m_owner = owner;
}

} // namespace Velmorak
