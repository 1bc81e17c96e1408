// The XML parser: cuts the caller's text in place and owns the tree of records built over it.
#pragma once
#include "core/xml/XmlNode.h"

namespace Velmorak {
namespace XML {

// Bits of the option mask; the default 0xFFFF sets them all.
enum : uint32_t {
    parse_pi = 0x0002,                  // processing instructions are stored
    parse_doctype = 0x0004,             // document type declarations and INCLUDE sections stored
    parse_comments = 0x0008,
    parse_cdata = 0x0010,
    parse_trim_pcdata = 0x0040,
    parse_trim_attributes = 0x0080,
    parse_trim_cdata = 0x0100,
    parse_trim_declarations = 0x0200,
    parse_trim_subset = 0x0400,         // an internal subset that is not parsed
    parse_trim_comments = 0x0800,
    parse_normalize = 0x1000,           // trimming also collapses inner whitespace
    parse_subset = 0x2000,              // the internal subset is parsed as declarations
    parse_stop_after_subset = 0x4000,
    parse_default = 0xFFFF,
    parse_keep_options = 0x80000000,    // Parse keeps the parser's current mask
};

// Validates nothing and reports nothing: malformed input gives the tree built before the
// scanner ran out of text, and callers notice the element they miss. The text must stay alive
// and unmoved while the tree is used; the parse writes zeros (and a '/' over the '?' that ends a
// processing instruction) into it.
class xml_parser {
public:
    xml_parser() : m_document(nullptr), m_growth(4), m_options(parse_default) {}
    virtual ~xml_parser() { Free(); }
    xml_parser(const xml_parser&) = delete;
    xml_parser& operator=(const xml_parser&) = delete;

    // The position where scanning stopped; null (and nothing changed) for a null text.
    wchar_t* Parse(wchar_t* text, uint32_t options = parse_keep_options);
    xml_node GetDocument() const { return xml_node(m_document); }
    // Frees the tree; the document is an empty handle until the next parse.
    void Free()
    {
        FreeXmlNodeTree(m_document);
        m_document = nullptr;
        m_pool.Release();
    }

private:
    xml_node_record* m_document;
    uint32_t m_growth;
    uint32_t m_options;
    CXmlRecordPool m_pool;     // the records of the tree; edits add heap blocks of their own

};

} // namespace XML
} // namespace Velmorak
