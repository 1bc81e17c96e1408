// CXMLDocument: an XML text, its parsed tree and the element the loader looked for.
#pragma once
#include "core/base/Wipe.h"
#include "core/xml/XmlParser.h"

namespace Velmorak {
namespace XML {

// Holds its own copy of the text, which the tree points into; the copy is wiped when the
// document is released (descriptions may carry keys and passwords).
class CXMLDocument {
public:
    CXMLDocument() : m_text(0) {}
    ~CXMLDocument() { Release(); }
    CXMLDocument(const CXMLDocument&) = delete;
    CXMLDocument& operator=(const CXMLDocument&) = delete;

    // Parses a copy of the text and finds the element of the '/' path ("/productframework/
    // product"). 0 when the element exists; RESULT_ERROR for an empty text or a missing element.
    [[nodiscard]] int Load(const wchar_t* text, const wchar_t* path);
    // Forgets the element, frees the tree, wipes and frees the text.
    void Release();

    const xml_node& GetElement() const { return m_element; }
    xml_node GetDocument() const { return m_parser.GetDocument(); }

private:
    CWipedBuffer<wchar_t> m_text;
    xml_parser m_parser;
    xml_node m_element;
};

} // namespace XML
} // namespace Velmorak
