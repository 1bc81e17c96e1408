// Iterators over the children and the attributes of an XML node.
#pragma once
#include "core/xml/XmlNode.h"

namespace Velmorak {
namespace XML {

// Owns one heap object created with it, so an iterator can hand out a reference.
template <class T>
class forward_class {
public:
    forward_class() : m_object(new T()) {}
    ~forward_class() { delete m_object; }
    forward_class(const forward_class&) : m_object(new T()) {}
    forward_class& operator=(const forward_class&) { return *this; }
    T& Get() const { return *m_object; }

private:
    T* m_object;
};

// A position over the children or attributes of one record; comparisons look at the position
// only, so iterators of different records must not be compared.
template <class T, class D, class P, class R>
class xml_iterator {
public:
    xml_iterator(xml_node_record* record, D position) : m_record(record), m_position(position) {}
    virtual ~xml_iterator() {}

    virtual bool IsValid() const = 0;
    virtual bool IsOutOfRange() const = 0;
    virtual void SetIndex(D position) { m_position = position; }
    virtual D GetIndex() const { return m_position; }
    virtual R operator*() const = 0;
    virtual P operator->() const = 0;

    bool operator==(const xml_iterator& other) const { return m_position == other.m_position; }
    bool operator!=(const xml_iterator& other) const { return m_position != other.m_position; }
    bool operator<(const xml_iterator& other) const { return m_position < other.m_position; }
    bool operator>(const xml_iterator& other) const { return m_position > other.m_position; }
    bool operator<=(const xml_iterator& other) const { return m_position <= other.m_position; }
    bool operator>=(const xml_iterator& other) const { return m_position >= other.m_position; }

protected:
    xml_node_record* m_record;
    D m_position;
};

// Visits every child, whatever its type.
class xml_node::xml_node_iterator : public xml_iterator<xml_node, int32_t, xml_node*, xml_node&> {
public:
    xml_node_iterator(xml_node_record* record, int32_t position) : xml_iterator(record, position) {}

    bool IsValid() const override { return m_record && m_record->children && m_record->child_count > 0; }
    bool IsOutOfRange() const override
    {
        return !IsValid() || m_position < 0 || uint32_t(m_position) >= m_record->child_count;
    }
    xml_node& operator*() const override;
    xml_node* operator->() const override { return &**this; }
    xml_node_iterator& operator++() { ++m_position; return *this; }
    xml_node_iterator& operator--() { --m_position; return *this; }

private:
    forward_class<xml_node> m_node;
};

class xml_node::xml_attribute_iterator
    : public xml_iterator<xml_attribute, int32_t, xml_attribute*, xml_attribute&> {
public:
    xml_attribute_iterator(xml_node_record* record, int32_t position) : xml_iterator(record, position) {}

    bool IsValid() const override
    {
        return m_record && m_record->attributes && m_record->attribute_count > 0;
    }
    bool IsOutOfRange() const override
    {
        return !IsValid() || m_position < 0 || uint32_t(m_position) >= m_record->attribute_count;
    }
    xml_attribute& operator*() const override;
    xml_attribute* operator->() const override { return &**this; }
    xml_attribute_iterator& operator++() { ++m_position; return *this; }
    xml_attribute_iterator& operator--() { --m_position; return *this; }

private:
    forward_class<xml_attribute> m_attribute;
};

} // namespace XML
} // namespace Velmorak
