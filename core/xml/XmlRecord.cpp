// XML record allocation, release and in-place value clean-up.
#include "core/xml/XmlRecord.h"
#include "core/base/Wipe.h"
#include <cstdlib>
#include <cstring>
#include <cstdint>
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

void CXmlRecordPool::Release()
{
    // Oldest first, the order of allocation: freeing the newest first made the heap under Wine
    // give memory back to the system block by block, twenty times slower for a large tree.
    while (m_first) {
        void* next = *static_cast<void**>(m_first);
        XmlFree(m_first);
        m_first = next;
    }
    m_last = nullptr;
    m_next = m_end = nullptr;
    m_blockBytes = 0;
}

void* CXmlRecordPool::AllocateInNewBlock(size_t bytes)
{
    // Blocks double from 8 KB to 64 KB: a small description costs one block, and the blocks of
    // a large document are of the size the heap keeps for reuse after the tree is gone. A
    // request of more than half a block (a long child array) gets a block of its own, and
    // carving goes on in the current one.
    const size_t firstBlock = 8 * 1024, largestBlock = 64 * 1024, header = sizeof(void*);
    if (bytes > SIZE_MAX / 2)
        return nullptr;
    bytes = (bytes + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
    bool own = bytes + header > largestBlock / 2;
    size_t blockBytes = m_blockBytes ? (m_blockBytes < largestBlock ? m_blockBytes * 2 : largestBlock) : firstBlock;
    size_t size = own ? bytes + header : blockBytes;
    char* block = static_cast<char*>(XmlAlloc(size));
    if (!block)
        return nullptr;
    *reinterpret_cast<void**>(block) = nullptr;
    if (m_last)
        *static_cast<void**>(m_last) = block;
    else
        m_first = block;
    m_last = block;
    if (!own) {
        m_blockBytes = blockBytes;
        m_next = block + header + bytes;
        m_end = block + size;
    }
    return block + header;
}

namespace {

// The slots behind a pooled array of the capacity. Up to 16 they are exactly the capacity, as
// most elements have a few attributes and children; beyond, the capacity rounded up to a power
// of two, so that a parser growing a long list by four slots at a time copies it only at each
// doubling and not at every step, while the record shows the capacity the steps gave. (The
// function of the capacity alone, so a pooled array grows in place while it stays the same.)
uint64_t PooledSlots(uint32_t space)
{
    if (space <= 16)
        return space;
    uint64_t slots = 32;
    while (slots < space)
        slots <<= 1;
    return slots;
}

template <class T>
bool GrowArray(T**& items, uint32_t count, uint32_t& space, uint32_t growth, bool& pooled, CXmlRecordPool* pool)
{
    if (count < space)
        return true;
    uint64_t wanted = uint64_t(space) + (growth ? growth : 1);
    if (wanted > 0xFFFFFFFFu)
        return false;
    if (pooled && wanted <= PooledSlots(space)) {
        space = uint32_t(wanted);
        return true;
    }
    uint64_t slots = pool ? PooledSlots(uint32_t(wanted)) : wanted;
    if (slots > SIZE_MAX / sizeof(T*))
        return false;
    size_t bytes = size_t(slots) * sizeof(T*);
    T** grown;
    if (pool || pooled) {
        // Out of a pool, or out of it onto the heap when an edit outgrows a pooled array.
        grown = static_cast<T**>(pool ? pool->Allocate(bytes) : XmlAlloc(bytes));
        if (!grown)
            return false;
        if (count)
            memcpy(grown, items, count * sizeof(T*));
        if (!pooled)
            XmlFree(items);
        pooled = pool != nullptr;
    } else {
        grown = static_cast<T**>(XmlRealloc(items, bytes));
        if (!grown)
            return false;
    }
    items = grown;
    space = uint32_t(wanted);
    return true;
}

void* AllocateFrom(CXmlRecordPool* pool, size_t bytes)
{
    return pool ? pool->Allocate(bytes) : XmlAlloc(bytes);
}

bool Reserve(xml_node_record* r, uint32_t attributes, uint32_t children, CXmlRecordPool* pool)
{
    if (attributes) {
        size_t slots = pool ? size_t(PooledSlots(attributes)) : attributes;
        r->attributes = static_cast<xml_attribute_record**>(AllocateFrom(pool, slots * sizeof(void*)));
        if (!r->attributes)
            return false;
        r->attribute_space = attributes;
        r->attributes_pooled = pool != nullptr;
    }
    if (children) {
        size_t slots = pool ? size_t(PooledSlots(children)) : children;
        r->children = static_cast<xml_node_record**>(AllocateFrom(pool, slots * sizeof(void*)));
        if (!r->children)
            return false;
        r->child_space = children;
        r->children_pooled = pool != nullptr;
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
        if (!a->pooled)
            XmlFree(a);
    }
    if (!r->attributes_pooled)
        XmlFree(r->attributes);
    if (!r->children_pooled)
        XmlFree(r->children);
    FreeText(r->name, r->name_insitu);
    FreeText(r->value, r->value_insitu);
    if (!r->pooled)
        XmlFree(r);
}

} // namespace

xml_node_record* NewXmlNodeRecord(uint32_t type, xml_node_record* parent, CXmlRecordPool* pool)
{
    xml_node_record* r = static_cast<xml_node_record*>(AllocateFrom(pool, sizeof(xml_node_record)));
    if (!r)
        return nullptr;
    memset(r, 0, sizeof(*r));
    r->pooled = pool != nullptr;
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
    if (!Reserve(r, attributes, children, pool)) {
        FreeRecord(r);
        return nullptr;
    }
    return r;
}

xml_node_record* AppendXmlChild(xml_node_record* parent, uint32_t type, uint32_t growth, CXmlRecordPool* pool)
{
    bool pooled = parent->children_pooled;
    bool grown = GrowArray(parent->children, parent->child_count, parent->child_space, growth, pooled, pool);
    parent->children_pooled = pooled;
    if (!grown)
        return nullptr;
    xml_node_record* child = NewXmlNodeRecord(type, parent, pool);
    if (child)
        parent->children[parent->child_count++] = child;
    return child;
}

xml_attribute_record* AppendXmlAttribute(xml_node_record* node, uint32_t growth, CXmlRecordPool* pool)
{
    bool pooled = node->attributes_pooled;
    bool grown = GrowArray(node->attributes, node->attribute_count, node->attribute_space, growth, pooled, pool);
    node->attributes_pooled = pooled;
    if (!grown)
        return nullptr;
    xml_attribute_record* a = static_cast<xml_attribute_record*>(AllocateFrom(pool, sizeof(xml_attribute_record)));
    if (!a)
        return nullptr;
    memset(a, 0, sizeof(*a));
    a->pooled = pool != nullptr;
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

// The name characters below 128: digits, letters, '-', '.', ':' and '_'.
const bool g_xmlAsciiNameChars[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
};

bool IsXmlNameCharBeyondAscii(wchar_t c)
{
    return iswalnum(c) != 0;
}

void NormalizeXmlText(wchar_t*& text)
{
    if (!text)
        return;
    while (IsXmlSpace(*text))
        ++text;
    // Most values need no change: nothing is written up to the first whitespace that is not a
    // single blank between two other characters.
    wchar_t* p = text;
    for (;;) {
        while (*p && !IsXmlSpace(*p))
            ++p;
        if (!*p)
            return;
        if (*p != L' ' || !p[1] || IsXmlSpace(p[1]))
            break;
        ++p;
    }
    wchar_t* out = p;
    for (const wchar_t* in = p; *in;) {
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
