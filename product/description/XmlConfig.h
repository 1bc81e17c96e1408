// CXMLConfig: the reader of the product and channel descriptions. Every setting is an element of
// its own, read through its "value" attribute and chosen by its "language" attribute.
#pragma once
#include "core/containers/Array.h"
#include "core/xml/XmlDocument.h"

namespace Velmorak {

class CXMLConfig {
public:
    // Parses the text and selects the element at the '/' path. 0, or RESULT_ERROR for an empty
    // text or a missing element.
    [[nodiscard]] int Load(const wchar_t* text, const wchar_t* rootPath);
    bool IsLoaded() const { return !m_document.GetElement().IsEmpty(); }
    const XML::xml_node& GetRoot() const { return m_document.GetElement(); }

    // The child of base (the root when base is empty) named exactly name for the current UI
    // language: the first whose comma-separated "language" list holds the language (lower case,
    // no blanks trimmed); else the last one without the attribute, with an empty list or with
    // "int" in it. Empty when there is none.
    XML::xml_node FindElement(const wchar_t* name, const XML::xml_node& base = XML::xml_node()) const;
    // The "value" of the element; the default when element or attribute is missing.
    TStrW GetValue(const wchar_t* name, const wchar_t* defaultValue,
                   const XML::xml_node& base = XML::xml_node()) const;
    // "true" and "false" exactly, else a nonzero decimal number; the default for a missing or
    // empty value.
    bool GetBool(const wchar_t* name, bool defaultValue, const XML::xml_node& base = XML::xml_node()) const;
    // "0x" then hexadecimal digits (any other character counts 0), else decimal.
    [[nodiscard]] int GetInt(const wchar_t* name, int defaultValue, const XML::xml_node& base = XML::xml_node()) const;
    // Appends the "value" of every child named item of the element list, in document order.
    void GetList(const wchar_t* list, const wchar_t* item, TArray<TStrW>& out) const;

private:
    XML::CXMLDocument m_document;
};

// The attribute named exactly name; null when the node has none.
const wchar_t* GetXmlAttribute(const XML::xml_node& node, const wchar_t* name);
// A value in the descriptions' decimal form: optional '-', digits; 0 for text that is no number.
[[nodiscard]] int ParseDescriptionNumber(const wchar_t* text);
// Whether a description flag is yes-like: its first character is '1', 't', 'T', 'y' or 'Y'.
bool IsYesLike(const wchar_t* text);

} // namespace Velmorak
