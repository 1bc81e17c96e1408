// XML record allocation, release and in-place value clean-up.
#include "core/xml/XmlRecord.h"
#include "core/base/Wipe.h"
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace Velmorak {
namespace XML {

void* XmlAlloc(size_t bytes) { return malloc(bytes); }
void* XmlRealloc(void* block, size_t bytes) { return realloc(block, bytes); }
void XmlFree(void* block) { free(block); }

wchar_t* XmlStrDup(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    wchar_t* copy = static_cast<wchar_t*>(XmlAlloc(bytes));
    if (copy)
        memcpy(copy, text, bytes);
    return copy;
}

namespace {

template <class T>
bool GrowArray(T**& items, uint32_t count, uint32_t& space, uint32_t growth)
{
    if (count < space)
        return true;
    uint32_t wanted = space + (growth ? growth : 1);
    T** grown = static_cast<T**>(XmlRealloc(items, size_t(wanted) * sizeof(T*)));
    if (!grown)
        return false;
    items = grown;
    space = wanted;
    return true;
}

bool Reserve(xml_node_record* r, uint32_t attributes, uint32_t children)
{
    if (attributes) {
        r->attributes = static_cast<xml_attribute_record**>(XmlAlloc(attributes * sizeof(void*)));
        if (!r->attributes)
            return false;
        r->attribute_space = attributes;
    }
    if (children) {
        r->children = static_cast<xml_node_record**>(XmlAlloc(children * sizeof(void*)));
        if (!r->children)
            return false;
        r->child_space = children;
    }
    return true;
}

// Heap copies are wiped: edited values may be passwords (the key-device file). Texts in place
// belong to the caller, who wipes the whole parsed text.
void FreeText(wchar_t* text, unsigned insitu)
{
    if (!text || insitu)
        return;
    WipeMemory(text, wcslen(text) * sizeof(wchar_t));
    XmlFree(text);
}

void FreeRecord(xml_node_record* r)
{
    for (uint32_t i = 0; i < r->attribute_count; ++i) {
        xml_attribute_record* a = r->attributes[i];
        FreeText(a->name, a->name_insitu);
        FreeText(a->value, a->value_insitu);
        XmlFree(a);
    }
    XmlFree(r->attributes);
    XmlFree(r->children);
    FreeText(r->name, r->name_insitu);
    FreeText(r->value, r->value_insitu);
    XmlFree(r);
}

} // namespace

xml_node_record* NewXmlNodeRecord(uint32_t type, xml_node_record* parent)
{
    xml_node_record* r = static_cast<xml_node_record*>(XmlAlloc(sizeof(xml_node_record)));
    if (!r)
        return nullptr;
    memset(r, 0, sizeof(*r));
    r->type = type;
    r->parent = parent ? parent : r;
    uint32_t attributes = 0, children = 0;
    switch (type) {
    case node_element:
    case node_doctype: attributes = 1; children = 1; break;
    case node_document: children = 1; break;
    case node_pi:
    case node_dtd_entity:
    case node_dtd_attlist:
    case node_dtd_element:
    case node_dtd_notation: attributes = 1; break;
    default: break;
    }
    if (!Reserve(r, attributes, children)) {
        FreeRecord(r);
        return nullptr;
    }
    return r;
}

xml_node_record* AppendXmlChild(xml_node_record* parent, uint32_t type, uint32_t growth)
{
    if (!GrowArray(parent->children, parent->child_count, parent->child_space, growth))
        return nullptr;
    xml_node_record* child = NewXmlNodeRecord(type, parent);
    if (child)
        parent->children[parent->child_count++] = child;
    return child;
}

xml_attribute_record* AppendXmlAttribute(xml_node_record* node, uint32_t growth)
{
    if (!GrowArray(node->attributes, node->attribute_count, node->attribute_space, growth))
        return nullptr;
    xml_attribute_record* a = static_cast<xml_attribute_record*>(XmlAlloc(sizeof(xml_attribute_record)));
    if (!a)
        return nullptr;
    memset(a, 0, sizeof(*a));
    node->attributes[node->attribute_count++] = a;
    return a;
}

void FreeXmlNodeTree(xml_node_record* root)
{
    if (!root)
        return;
    // Each record's child count serves as the cursor: the last child is taken until none is left.
    xml_node_record* current = root;
    for (;;) {
        if (current->child_count > 0) {
            xml_node_record* last = current->children[current->child_count - 1];
            if (last->child_count > 0) {
                current = last;
                continue;
            }
            FreeRecord(last);
            --current->child_count;
            continue;
        }
        if (current == root) {
            FreeRecord(current);
            return;
        }
        xml_node_record* parent = current->parent;
        FreeRecord(current);
        --parent->child_count;
        current = parent;
    }
}

bool IsXmlNameChar(wchar_t c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == ':' || c == '_';
    return iswalnum(c) != 0;
}

void NormalizeXmlText(wchar_t*& text)
{
    if (!text)
        return;
    while (IsXmlSpace(*text))
        ++text;
    wchar_t* out = text;
    for (const wchar_t* in = text; *in;) {
        if (IsXmlSpace(*in)) {
            while (IsXmlSpace(*in))
                ++in;
            if (*in)
                *out++ = L' ';
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

void TrimXmlText(wchar_t*& text)
{
    if (!text)
        return;
    while (IsXmlSpace(*text))
        ++text;
    size_t n = wcslen(text);
    while (n > 0 && IsXmlSpace(text[n - 1]))
        text[--n] = 0;
}

} // namespace XML
} // namespace Velmorak
