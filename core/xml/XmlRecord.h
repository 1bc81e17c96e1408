// The node and attribute records of a parsed XML tree, the one heap they come from, and the
// in-place text clean-up the scanner applies to values.
#pragma once
#include <cstdint>
#include <cwchar>

namespace Velmorak {
namespace XML {

enum xml_node_type : uint32_t {
    node_null = 0,          // the private record of an empty handle
    node_document = 1,
    node_element = 2,
    node_pcdata = 3,
    node_cdata = 4,
    node_comment = 5,
    node_pi = 6,
    node_include = 7,
    node_doctype = 8,
    node_dtd_entity = 9,    // any declaration keyword but the three below
    node_dtd_attlist = 10,
    node_dtd_element = 11,
    node_dtd_notation = 12,
};

// "In place" texts point into the caller's parsed text and are never freed with the tree.
struct xml_attribute_record {
    wchar_t* name;
    unsigned name_insitu : 1;
    wchar_t* value;             // null for an attribute written without a value
    unsigned value_insitu : 1;
};

struct xml_node_record {
    xml_node_record* parent;    // the document record is its own parent
    wchar_t* name;
    unsigned name_insitu : 1;
    uint32_t type;
    uint32_t attribute_count;
    uint32_t attribute_space;
    xml_attribute_record** attributes;
    uint32_t child_count;
    uint32_t child_space;
    xml_node_record** children;
    wchar_t* value;
    unsigned value_insitu : 1;
};

// The heap shared by the parser, the editing operations and the release.
void* XmlAlloc(size_t bytes);
void* XmlRealloc(void* block, size_t bytes);
void XmlFree(void* block);
// A heap copy of a text; null when the text is null or memory ran out.
wchar_t* XmlStrDup(const wchar_t* text);

// A new zeroed record of the type with the parser's starting room (one attribute and one child
// for elements and document type declarations, one child for the document, one attribute for
// processing instructions and declarations); null when memory ran out.
xml_node_record* NewXmlNodeRecord(uint32_t type, xml_node_record* parent);
// Appends a new record of the type as the last child, growing a full child array by growth
// slots; null when memory ran out (the parent is unchanged then).
xml_node_record* AppendXmlChild(xml_node_record* parent, uint32_t type, uint32_t growth);
// Appends a zeroed attribute record, growing a full array by growth slots; null on exhaustion.
xml_attribute_record* AppendXmlAttribute(xml_node_record* node, uint32_t growth);
// Frees a record and everything below it, children before parents and without recursion, so a
// deeply nested tree cannot exhaust the stack.
void FreeXmlNodeTree(xml_node_record* record);

inline bool IsXmlSpace(wchar_t c) { return c >= 1 && c <= 32; }
bool IsXmlNameChar(wchar_t c);

// Skips leading whitespace by moving the start, turns every inner run of whitespace into one
// blank and drops trailing whitespace, all in place.
void NormalizeXmlText(wchar_t*& text);
// Only the leading and trailing whitespace, in place.
void TrimXmlText(wchar_t*& text);

} // namespace XML
} // namespace Velmorak
