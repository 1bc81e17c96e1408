// Writing an XML tree back to text: the text stream, the indentation and the node writer.
#pragma once
#include "core/text/Str.h"
#include "core/xml/XmlRecord.h"
#include <cstddef>

namespace Velmorak {
namespace XML {

// A growing wide text. Written trees may hold passwords (the key-device file), so every block
// it drops and its last block are wiped.
class CXmlTextStream {
public:
    CXmlTextStream() : m_text(nullptr), m_length(0), m_capacity(0), m_failed(false) {}
    ~CXmlTextStream();
    CXmlTextStream(const CXmlTextStream&) = delete;
    CXmlTextStream& operator=(const CXmlTextStream&) = delete;

    void Write(const wchar_t* text);
    void Write(const wchar_t* text, size_t length);
    void Write(wchar_t c) { Write(&c, 1); }
    // "" while nothing was written.
    const wchar_t* GetText() const { return m_text ? m_text : L""; }
    size_t GetLength() const { return m_length; }
    // True once memory ran out; the text is incomplete then.
    bool Failed() const { return m_failed; }
    TStrW ToString() const { return TStrW(GetText()); }

private:
    wchar_t* m_text;
    size_t m_length;
    size_t m_capacity;
    bool m_failed;
};

// The indentation of the line being written: one character per open level.
class indent_stack {
public:
    indent_stack() : m_text(nullptr), m_depth(0), m_capacity(0) {}
    ~indent_stack() { XmlFree(m_text); }
    indent_stack(const indent_stack&) = delete;
    indent_stack& operator=(const indent_stack&) = delete;

    void Push(wchar_t c);
    void Pop();
    const wchar_t* Get() const { return m_depth ? m_text : L""; }
    size_t GetDepth() const { return m_depth; }

private:
    wchar_t* m_text;
    size_t m_depth;
    size_t m_capacity;
};

// Writes the record and everything below it, each node on its own line when lineBreaks is set,
// one indent character per level. Nothing is escaped: values are written as they stand.
void WriteXmlNode(CXmlTextStream& out, const xml_node_record* record, indent_stack& indent, wchar_t indentChar,
                  bool lineBreaks);

} // namespace XML
} // namespace Velmorak
