#include "ui/xmldialog/XmlElement.h"
#include "core/system/Guid.h"
#include "core/placeholders/TagMap.h"
#include "ui/xmldialog/XmlCondition.h"
#include <cwchar>

namespace Velmorak {

using XML::xml_attribute;
using XML::xml_node;

namespace {

int FindExactAttribute(const xml_node& element, const wchar_t* name)
{
    int count = static_cast<int>(element.GetAttributeCount());
    for (int i = 0; i < count; ++i)
        if (wcscmp(element.GetAttribute(i).GetName(), name) == 0)
            return i;
    return -1;
}

} // namespace

const wchar_t* GetAttributeText(const xml_node& element, const wchar_t* name)
{
    int index = FindExactAttribute(element, name);
    const wchar_t* value = index < 0 ? nullptr : element.GetAttribute(index).GetValue();
    return value ? value : L"";
}

bool HasAttributeNamed(const xml_node& element, const wchar_t* name)
{
    return FindExactAttribute(element, name) >= 0;
}

bool IsElementNamed(const xml_node& element, const wchar_t* name)
{
    return element.GetType() == XML::node_element && wcscmp(element.GetName(), name) == 0;
}

const wchar_t* GetElementText(const xml_node& element)
{
    return element.GetChildCount() ? element.GetChild(0).GetValue() : L"";
}

TStrW EnsureElementName(xml_node& element)
{
    TStrW name(GetAttributeText(element, L"name"));
    if (!name.IsEmpty())
        return name;
    name = NewGuidString(true);
    int index = FindExactAttribute(element, L"name");
    if (index >= 0)
        element.GetAttribute(index).SetValue(name);
    else
        element.AppendAttribute(L"name", name);
    return name;
}

void ApplyClassAttributes(xml_node& element, const xml_node& classElement)
{
    int count = static_cast<int>(classElement.GetAttributeCount());
    for (int i = 0; i < count; ++i) {
        xml_attribute attribute = classElement.GetAttribute(i);
        const wchar_t* name = attribute.GetName();
        if (wcscmp(name, L"name") == 0 || HasAttributeNamed(element, name))
            continue;
        const wchar_t* value = attribute.GetValue();
        element.AppendAttribute(name, value ? value : L"");
    }
}

bool IsConditionMet(const xml_node& ifElement, const CTagMap& tags, const wchar_t* uiLanguage)
{
    TStrW item = ResolveConditionItem(tags.Expand(GetAttributeText(ifElement, L"item")), uiLanguage);
    return EvaluateCondition(item, GetAttributeText(ifElement, L"is"), GetAttributeText(ifElement, L"with"));
}

xml_node SelectConditionBranch(const xml_node& ifElement, bool conditionMet)
{
    if (!conditionMet)
        return ifElement.FindDescendant(L"else");
    xml_node branch = ifElement.FindDescendant(L"then");
    return branch.IsEmpty() ? ifElement : branch;
}

} // namespace Velmorak
