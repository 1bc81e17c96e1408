// Reading, searching and editing XML nodes and attributes through their handles.
#include "core/xml/XmlNode.h"
#include "core/base/Wipe.h"
#include "core/xml/XmlMatch.h"
#include <cstring>
#include <utility>
#include <vector>

namespace Velmorak {
namespace XML {

namespace {

// Puts text into *slot: over the old text when it fits (the rest of the old text is wiped, as
// values may be passwords), else into a new heap block that is no longer in place.
bool ReplaceText(wchar_t*& slot, unsigned& insitu, const wchar_t* text)
{
    size_t length = wcslen(text);
    if (slot) {
        size_t old = wcslen(slot);
        if (length <= old) {
            memmove(slot, text, length * sizeof(wchar_t));
            WipeMemory(slot + length, (old - length + 1) * sizeof(wchar_t));
            return true;
        }
    }
    wchar_t* copy = XmlStrDup(text);
    if (!copy)
        return false;
    if (slot && !insitu) {
        WipeMemory(slot, wcslen(slot) * sizeof(wchar_t));
        XmlFree(slot);
    }
    slot = copy;
    insitu = 0;
    return true;
}

enum class Visit { Match, Skip, Descend };

// Depth first in document order below root, with an explicit stack so that deep trees cannot
// exhaust the thread's stack.
template <class F>
xml_node_record* SearchDepthFirst(xml_node_record* root, F visit)
{
    std::vector<std::pair<xml_node_record*, uint32_t>> stack;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second >= top.first->child_count) {
            stack.pop_back();
            continue;
        }
        xml_node_record* child = top.first->children[top.second++];
        Visit v = visit(child);
        if (v == Visit::Match)
            return child;
        if (v == Visit::Descend && child->child_count > 0)
            stack.emplace_back(child, 0);
    }
    return nullptr;
}

bool HasMatchingAttribute(const xml_node_record* r, const wchar_t* name, const wchar_t* value)
{
    for (uint32_t i = 0; i < r->attribute_count; ++i) {
        const xml_attribute_record* a = r->attributes[i];
        if (XmlStringsDiffer(name, a->name) == 0 && XmlStringsDiffer(value, a->value) == 0)
            return true;
    }
    return false;
}

} // namespace

const wchar_t* xml_attribute::GetName() const
{
    return m_record && m_record->name ? m_record->name : L"";
}

const wchar_t* xml_attribute::GetValue() const
{
    return m_record ? m_record->value : L"";
}

bool xml_attribute::SetValue(const wchar_t* text)
{
    if (!m_record || !text)
        return false;
    unsigned insitu = m_record->value_insitu;
    bool done = ReplaceText(m_record->value, insitu, text);
    m_record->value_insitu = insitu;
    return done;
}

xml_node::xml_node() : m_record(&m_null)
{
    memset(&m_null, 0, sizeof(m_null));
    m_null.parent = &m_null;
}

xml_node::xml_node(xml_node_record* record) : xml_node()
{
    if (record)
        m_record = record;
}

xml_node::xml_node(const xml_node& other) : xml_node()
{
    *this = other;
}

xml_node& xml_node::operator=(const xml_node& other)
{
    m_record = other.m_record == &other.m_null ? &m_null : other.m_record;
    return *this;
}

const wchar_t* xml_node::GetName() const
{
    return !IsEmpty() && m_record->name ? m_record->name : L"";
}

const wchar_t* xml_node::GetValue() const
{
    return !IsEmpty() && m_record->value ? m_record->value : L"";
}

bool xml_node::HasName(const wchar_t* pattern) const
{
    return !IsEmpty() && XmlStringsDiffer(pattern, m_record->name) == 0;
}

xml_node xml_node::GetParent() const
{
    return IsEmpty() ? xml_node() : xml_node(m_record->parent);
}

xml_node xml_node::GetChild(int32_t index) const
{
    if (IsEmpty() || uint32_t(index) >= m_record->child_count)
        return xml_node();
    return xml_node(m_record->children[index]);
}

xml_node::xml_node_iterator xml_node::ChildrenBegin() const
{
    return xml_node_iterator(GetRecord(), 0);
}

xml_node::xml_node_iterator xml_node::ChildrenEnd() const
{
    return xml_node_iterator(GetRecord(), int32_t(GetChildCount()));
}

xml_node& xml_node::xml_node_iterator::operator*() const
{
    xml_node& node = m_node.Get();
    node = IsOutOfRange() ? xml_node() : xml_node(m_record->children[m_position]);
    return node;
}

xml_attribute xml_node::GetAttribute(int32_t index) const
{
    if (IsEmpty() || uint32_t(index) >= m_record->attribute_count)
        return xml_attribute();
    return xml_attribute(m_record->attributes[index]);
}

int32_t xml_node::FindAttribute(const wchar_t* pattern) const
{
    if (IsEmpty() || !pattern)
        return -1;
    for (uint32_t i = 0; i < m_record->attribute_count; ++i) {
        if (XmlStringsDiffer(pattern, m_record->attributes[i]->name) == 0)
            return int32_t(i);
    }
    return -1;
}

xml_attribute xml_node::GetOrAddAttribute(const wchar_t* name)
{
    int32_t index = FindAttribute(name);
    if (index >= 0)
        return GetAttribute(index);
    return AppendAttribute(name, L"");
}

xml_attribute xml_node::AppendAttribute(const wchar_t* name, const wchar_t* value)
{
    if (IsEmpty() || !name || !value)
        return xml_attribute();
    wchar_t* nameCopy = XmlStrDup(name);
    wchar_t* valueCopy = XmlStrDup(value);
    xml_attribute_record* a = nameCopy && valueCopy ? AppendXmlAttribute(m_record, 1) : nullptr;
    if (!a) {
        XmlFree(nameCopy);
        XmlFree(valueCopy);
        return xml_attribute();
    }
    a->name = nameCopy;
    a->value = valueCopy;
    return xml_attribute(a);
}

xml_node::xml_attribute_iterator xml_node::AttributesBegin() const
{
    return xml_attribute_iterator(GetRecord(), 0);
}

xml_node::xml_attribute_iterator xml_node::AttributesEnd() const
{
    return xml_attribute_iterator(GetRecord(), int32_t(GetAttributeCount()));
}

xml_attribute& xml_node::xml_attribute_iterator::operator*() const
{
    xml_attribute& attribute = m_attribute.Get();
    attribute = IsOutOfRange() ? xml_attribute() : xml_attribute(m_record->attributes[m_position]);
    return attribute;
}

bool xml_node::MoveToRoot()
{
    if (IsEmpty())
        return false;
    while (m_record->parent != m_record && m_record->type != node_document)
        m_record = m_record->parent;
    return true;
}

bool xml_node::MoveToSibling(int32_t index)
{
    if (IsEmpty() || IsDocument())
        return false;
    xml_node_record* parent = m_record->parent;
    if (!parent || uint32_t(index) >= parent->child_count)
        return false;
    m_record = parent->children[index];
    return true;
}

bool xml_node::MoveToNextSibling(const wchar_t* pattern)
{
    if (IsEmpty() || IsDocument() || !pattern)
        return false;
    xml_node_record* parent = m_record->parent;
    if (!parent || parent == m_record)
        return false;
    uint32_t i = 0;
    while (i < parent->child_count && parent->children[i] != m_record)
        ++i;
    for (++i; i < parent->child_count; ++i) {
        xml_node_record* sibling = parent->children[i];
        if (XmlStringsDiffer(pattern, sibling->name) == 0) {
            m_record = sibling;
            return true;
        }
    }
    return false;
}

xml_node xml_node::FindDescendant(const wchar_t* pattern) const
{
    if (IsEmpty() || !pattern)
        return xml_node();
    return xml_node(SearchDepthFirst(m_record, [pattern](xml_node_record* r) {
        return XmlStringsDiffer(pattern, r->name) == 0 ? Visit::Match : Visit::Descend;
    }));
}

xml_node xml_node::FindElementWithAttribute(const wchar_t* name, const wchar_t* attributeName,
                                            const wchar_t* attributeValue) const
{
    if (IsEmpty() || !name || !attributeName || !attributeValue)
        return xml_node();
    return xml_node(SearchDepthFirst(m_record, [&](xml_node_record* r) {
        if (XmlStringsDiffer(name, r->name) != 0)
            return Visit::Descend;
        return HasMatchingAttribute(r, attributeName, attributeValue) ? Visit::Match : Visit::Skip;
    }));
}

xml_node xml_node::AppendChild(uint32_t type)
{
    if (IsEmpty() || (m_record->type != node_document && m_record->type != node_element))
        return xml_node();
    return xml_node(AppendXmlChild(m_record, type, 1));
}

bool xml_node::SetName(const wchar_t* name)
{
    if (IsEmpty() || !name || (m_record->type != node_element && m_record->type != node_pi))
        return false;
    unsigned insitu = m_record->name_insitu;
    bool done = ReplaceText(m_record->name, insitu, name);
    m_record->name_insitu = insitu;
    return done;
}

bool xml_node::RemoveChild(const xml_node& child)
{
    if (IsEmpty() || child.IsEmpty())
        return false;
    for (uint32_t i = 0; i < m_record->child_count; ++i) {
        if (m_record->children[i] != child.m_record)
            continue;
        for (uint32_t j = i + 1; j < m_record->child_count; ++j)
            m_record->children[j - 1] = m_record->children[j];
        --m_record->child_count;
        FreeXmlNodeTree(child.m_record);
        return true;
    }
    return false;
}

} // namespace XML
} // namespace Velmorak
