// Writing XML trees as indented text.
#include "core/xml/XmlWriter.h"
#include "core/base/Wipe.h"
#include "core/xml/XmlNode.h"
#include <cstring>
#include <vector>

namespace Velmorak {
namespace XML {

CXmlTextStream::~CXmlTextStream()
{
    if (m_text) {
        WipeMemory(m_text, m_capacity * sizeof(wchar_t));
        XmlFree(m_text);
    }
}

void CXmlTextStream::Write(const wchar_t* text)
{
    if (text)
        Write(text, wcslen(text));
}

void CXmlTextStream::Write(const wchar_t* text, size_t length)
{
    if (m_failed || !length)
        return;
    if (m_length + length + 1 > m_capacity) {
        size_t wanted = m_capacity ? m_capacity * 2 : 256;
        while (wanted < m_length + length + 1)
            wanted *= 2;
        // No realloc: the old block is wiped before it goes back to the heap.
        wchar_t* grown = static_cast<wchar_t*>(XmlAlloc(wanted * sizeof(wchar_t)));
        if (!grown) {
            m_failed = true;
            return;
        }
        if (m_text) {
            memcpy(grown, m_text, m_length * sizeof(wchar_t));
            WipeMemory(m_text, m_capacity * sizeof(wchar_t));
            XmlFree(m_text);
        }
        m_text = grown;
        m_capacity = wanted;
    }
    memcpy(m_text + m_length, text, length * sizeof(wchar_t));
    m_length += length;
    m_text[m_length] = 0;
}

void indent_stack::Push(wchar_t c)
{
    if (m_depth + 2 > m_capacity) {
        size_t wanted = m_capacity ? m_capacity * 2 : 16;
        wchar_t* grown = static_cast<wchar_t*>(XmlRealloc(m_text, wanted * sizeof(wchar_t)));
        if (!grown)
            return;
        m_text = grown;
        m_capacity = wanted;
    }
    m_text[m_depth++] = c;
    m_text[m_depth] = 0;
}

void indent_stack::Pop()
{
    if (m_depth)
        m_text[--m_depth] = 0;
}

namespace {

bool IsDeclaration(uint32_t type) { return type >= node_dtd_entity && type <= node_dtd_notation; }

class CTreeWriter {
public:
    CTreeWriter(CXmlTextStream& out, indent_stack& indent, wchar_t indentChar, bool lineBreaks)
        : m_out(out), m_indent(indent), m_indentChar(indentChar), m_lineBreaks(lineBreaks)
    {
    }
    void Write(const xml_node_record* root);

private:
    struct Frame {
        const xml_node_record* record;
        uint32_t next;
    };
    // Writes the node's opening; true when its children follow in a frame of their own.
    bool Open(const xml_node_record* r);
    void Finish(const xml_node_record* r);
    void Tag(const xml_node_record* r, const wchar_t* start);
    void Declaration(const xml_node_record* r);
    void Doctype(const xml_node_record* r);
    void LineBreak() { if (m_lineBreaks) m_out.Write(L'\n'); }
    void Wrapped(const wchar_t* before, const wchar_t* text, const wchar_t* after);

    CXmlTextStream& m_out;
    indent_stack& m_indent;
    wchar_t m_indentChar;
    bool m_lineBreaks;
};

// Deep trees come from files others wrote, so the walk keeps its own stack.
void CTreeWriter::Write(const xml_node_record* root)
{
    std::vector<Frame> stack;
    if (root->type != node_document) {
        if (!Open(root))
            return;
    }
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        const xml_node_record* r = top.record;
        if (top.next >= r->child_count) {
            stack.pop_back();
            if (r != root || r->type != node_document)
                Finish(r);
            continue;
        }
        const xml_node_record* child = r->children[top.next++];
        if (r->type == node_doctype && !IsDeclaration(child->type))
            continue;
        if (Open(child))
            stack.push_back({child, 0});
    }
}

void CTreeWriter::Wrapped(const wchar_t* before, const wchar_t* text, const wchar_t* after)
{
    m_out.Write(before);
    m_out.Write(text);
    m_out.Write(after);
    LineBreak();
}

void CTreeWriter::Tag(const xml_node_record* r, const wchar_t* start)
{
    m_out.Write(start);
    m_out.Write(r->name ? r->name : L"anonymous");
    for (uint32_t i = 0; i < r->attribute_count; ++i) {
        const xml_attribute_record* a = r->attributes[i];
        m_out.Write(L' ');
        m_out.Write(a->name);
        if (a->value) {
            m_out.Write(L"=\"");
            m_out.Write(a->value);
            m_out.Write(L'"');
        }
    }
}

bool CTreeWriter::Open(const xml_node_record* r)
{
    if (r->type < node_element || r->type > node_dtd_notation)
        return false;
    m_out.Write(m_indent.Get());
    switch (r->type) {
    case node_element:
        Tag(r, L"<");
        if (!r->child_count) {
            m_out.Write(L"/>");
            LineBreak();
            return false;
        }
        m_out.Write(L'>');
        if (r->child_count == 1 && r->children[0]->type == node_pcdata) {
            m_out.Write(r->children[0]->value);
            Wrapped(L"</", r->name ? r->name : L"anonymous", L">");
            return false;
        }
        LineBreak();
        m_indent.Push(m_indentChar);
        return true;
    case node_pi:
        Tag(r, L"<?");
        m_out.Write(L"?>");
        LineBreak();
        return false;
    case node_pcdata: Wrapped(L"", r->value, L""); return false;
    case node_cdata: Wrapped(L"<![CDATA[", r->value, L"]]>"); return false;
    case node_comment: Wrapped(L"<!--", r->value, L"-->"); return false;
    case node_include: Wrapped(L"<![INCLUDE[", r->value, L"]]>"); return false;
    case node_doctype: Doctype(r); return r->child_count > 0;
    case node_dtd_entity:
    case node_dtd_attlist:
    case node_dtd_element:
    case node_dtd_notation: Declaration(r); return false;
    default: return false;
    }
}

void CTreeWriter::Finish(const xml_node_record* r)
{
    m_indent.Pop();
    if (r->type == node_doctype) {
        m_out.Write(L"]>");
        LineBreak();
        return;
    }
    m_out.Write(m_indent.Get());
    Wrapped(L"</", r->name ? r->name : L"anonymous", L">");
}

void CTreeWriter::Doctype(const xml_node_record* r)
{
    m_out.Write(L"<!DOCTYPE");
    for (uint32_t i = 0; i < r->attribute_count; ++i) {
        const xml_attribute_record* a = r->attributes[i];
        m_out.Write(L' ');
        if (a->name) {
            m_out.Write(a->name);
        } else {
            m_out.Write(L'"');
            m_out.Write(a->value);
            m_out.Write(L'"');
        }
    }
    const wchar_t* gap = m_lineBreaks ? L"\n" : L" ";
    if (r->child_count) {
        m_out.Write(gap);
        m_out.Write(L'[');
        m_out.Write(gap);
        m_indent.Push(m_indentChar);
        return;
    }
    if (r->value) {
        m_out.Write(L" [");
        m_out.Write(r->value);
        m_out.Write(L']');
    }
    m_out.Write(L'>');
    LineBreak();
}

void CTreeWriter::Declaration(const xml_node_record* r)
{
    static const wchar_t* const keywords[] = {L"<!ENTITY ", L"<!ATTLIST ", L"<!ELEMENT ", L"<!NOTATION "};
    m_out.Write(keywords[r->type - node_dtd_entity]);
    m_out.Write(r->name);
    if (r->value) {
        m_out.Write(L' ');
        m_out.Write(r->value);
    }
    m_out.Write(L'>');
    LineBreak();
}

} // namespace

void WriteXmlNode(CXmlTextStream& out, const xml_node_record* record, indent_stack& indent, wchar_t indentChar,
                  bool lineBreaks)
{
    if (record)
        CTreeWriter(out, indent, indentChar, lineBreaks).Write(record);
}

void xml_node::WriteTree(CXmlTextStream& out, wchar_t indent, bool lineBreaks) const
{
    if (IsEmpty())
        return;
    indent_stack stack;
    WriteXmlNode(out, m_record, stack, indent, lineBreaks);
}

} // namespace XML
} // namespace Velmorak
