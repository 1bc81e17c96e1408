// Handles on the nodes and attributes of a parsed XML tree; the tree itself belongs to its parser.
#pragma once
#include "core/xml/XmlRecord.h"

namespace Velmorak {
namespace XML {

class CXmlTextStream;

// A handle on one attribute record; never an owner.
class xml_attribute {
public:
    xml_attribute() : m_record(nullptr) {}
    explicit xml_attribute(xml_attribute_record* record) : m_record(record) {}
    virtual ~xml_attribute() {}

    bool IsEmpty() const { return !m_record; }
    // "" for an empty handle.
    const wchar_t* GetName() const;
    // "" for an empty handle; null for an attribute written without a value.
    const wchar_t* GetValue() const;
    // Copies the text over the old value when it fits, else into a new heap block. False for an
    // empty handle, a null text or when memory ran out.
    bool SetValue(const wchar_t* text);
    xml_attribute_record* GetRecord() const { return m_record; }

private:
    xml_attribute_record* m_record;
};

// A handle on one node record; never an owner. An empty handle points at a private record of
// type 0, so reading through it never needs a null test.
class xml_node {
public:
    class xml_node_iterator;
    class xml_attribute_iterator;

    xml_node();
    explicit xml_node(xml_node_record* record);
    xml_node(const xml_node& other);
    xml_node& operator=(const xml_node& other);
    virtual ~xml_node() {}

    bool IsEmpty() const { return !m_record || m_record->type == node_null; }
    uint32_t GetType() const { return m_record ? m_record->type : uint32_t(node_null); }
    xml_node_record* GetRecord() const { return IsEmpty() ? nullptr : m_record; }
    // "" when the handle is empty or the record has no name.
    const wchar_t* GetName() const;
    // The text of a text, CDATA, comment, INCLUDE or declaration node; "" when there is none.
    const wchar_t* GetValue() const;
    bool HasName(const wchar_t* pattern) const;
    xml_node GetParent() const;

    uint32_t GetChildCount() const { return m_record->child_count; }
    // The index is compared unsigned, so a negative one is out of range too.
    xml_node GetChild(int32_t index) const;
    xml_node_iterator ChildrenBegin() const;
    xml_node_iterator ChildrenEnd() const;

    uint32_t GetAttributeCount() const { return m_record->attribute_count; }
    xml_attribute GetAttribute(int32_t index) const;
    // Index of the first attribute whose name matches; -1 when none does.
    int32_t FindAttribute(const wchar_t* pattern) const;
    bool HasAttribute(const wchar_t* pattern) const { return FindAttribute(pattern) != -1; }
    // The first matching attribute; when there is none a new one with the empty value is
    // appended, so reading an attribute this way adds it to the tree.
    xml_attribute GetOrAddAttribute(const wchar_t* name);
    xml_attribute AppendAttribute(const wchar_t* name, const wchar_t* value);
    xml_attribute_iterator AttributesBegin() const;
    xml_attribute_iterator AttributesEnd() const;

    bool MoveToRoot();
    bool MoveToSibling(int32_t index);
    bool MoveToNextSibling(const wchar_t* pattern);
    xml_node FindElementByPath(const wchar_t* path, const wchar_t* delimiter) const;
    // The first node below this one, depth first in document order, whose name matches.
    xml_node FindDescendant(const wchar_t* pattern) const;
    // Depth first: a node named name is the answer when it has a matching attribute and is
    // skipped with its subtree when it has none; other nodes are searched into.
    xml_node FindElementWithAttribute(const wchar_t* name, const wchar_t* attributeName,
                                      const wchar_t* attributeValue) const;

    // Only on the document or an element: a new last child of the type.
    xml_node AppendChild(uint32_t type);
    // Only for an element or a processing instruction.
    bool SetName(const wchar_t* name);
    // Takes a direct child out of this node and frees it with its subtree; the handle and every
    // other handle on that subtree are dangling afterwards. False when child is not one.
    bool RemoveChild(const xml_node& child);
    // The element (for the document: each top-level child) as XML text.
    void WriteTree(CXmlTextStream& out, wchar_t indent, bool lineBreaks) const;

private:
    bool IsDocument() const { return m_record->type == node_document; }

    xml_node_record* m_record;
    xml_node_record m_null;
};

} // namespace XML
} // namespace Velmorak

#include "core/xml/XmlIterator.h"
