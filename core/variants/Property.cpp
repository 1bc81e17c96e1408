// CProperty: one named value of a property container, with its list of attribute strings.
#include "core/variants/Property.h"

namespace Velmorak {

CProperty::CProperty(const wchar_t* name) : m_key(MakeKey(name)), m_name(name ? name : L"")
{
    m_attributes.SetCompareFunction(CompareStringElements);
}

CProperty& CProperty::Copy(const CProperty& other)
{
    if (this != &other) {
        CVariant::Copy(other);
        m_key = other.m_key;
        m_name = other.m_name;
        m_attributes = other.m_attributes;
    }
    return *this;
}

int CProperty::GetKind() const
{
    return GetPropertyKindOf(GetType());
}

TStrW CProperty::MakeKey(const wchar_t* name)
{
    TStrW key(name ? name : L"");
    key.MakeLower();
    return key;
}

int GetPropertyKindOf(uint16_t valueType)
{
    switch (valueType) {
    case VARIANT_DWORD:
        return PROPERTY_DWORD;
    case VARIANT_ANSI:
    case VARIANT_UTF16:
        return PROPERTY_STRING;
    case VARIANT_LIST:
        return PROPERTY_LIST;
    default:
        return PROPERTY_OTHER;
    }
}

} // namespace Velmorak
