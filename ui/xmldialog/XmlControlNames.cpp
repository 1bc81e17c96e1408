#include "ui/xmldialog/XmlControlNames.h"
#include "ui/form/Form.h"

namespace Velmorak {

int CXmlControlNames::GetControlId(IForm& form, const wchar_t* name, bool lookupOnly)
{
    if (!name || !*name)
        return lookupOnly ? -1 : form.AllocateControlId();
    auto found = m_ids.find(name);
    if (found != m_ids.end())
        return found->second;
    if (lookupOnly)
        return -1;
    int id = form.AllocateControlId();
    m_ids.emplace(name, id);
    m_held.insert(id);
    return id;
}

void CXmlControlNames::SetControlId(const wchar_t* name, int id)
{
    if (name && *name && m_ids.emplace(name, id).second)
        m_held.insert(id);
}

CXmlControlNames::CIdGroup& CXmlControlNames::GetGroup(const wchar_t* name)
{
    return m_groups[name ? name : L""];
}

} // namespace Velmorak
