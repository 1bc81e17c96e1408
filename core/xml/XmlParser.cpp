// The XML scanner: one pass over the text, cutting names and values in place.
#include "core/xml/XmlParser.h"
#include <cwchar>

namespace Velmorak {
namespace XML {

namespace {

// The read position. A cut overwrites one character with 0 to end the text before it; the
// character is held so the scanner can still act on it (a '>' right after a name ends the tag).
class CCursor {
public:
    explicit CCursor(wchar_t* text) : m_p(text), m_held(0) {}
    wchar_t Get() const { return m_held ? m_held : *m_p; }
    wchar_t Peek() const { return m_held || *m_p ? m_p[1] : 0; }
    wchar_t* Position() const { return m_p; }
    bool AtEnd() const { return Get() == 0; }
    void Next()
    {
        m_held = 0;
        ++m_p;
    }
    void Skip(int n)
    {
        while (n-- > 0)
            Next();
    }
    void Cut()
    {
        m_held = *m_p;
        *m_p = 0;
    }
    // The loops below test the held character once and then run over the text itself.
    void SkipSpace()
    {
        if (m_held) {
            if (!IsXmlSpace(m_held))
                return;
            Next();
        }
        wchar_t* p = m_p;
        while (IsXmlSpace(*p))
            ++p;
        m_p = p;
    }
    void SkipNameChars()
    {
        if (m_held) {
            if (!IsXmlNameChar(m_held))
                return;
            Next();
        }
        wchar_t* p = m_p;
        while (IsXmlNameChar(*p))
            ++p;
        m_p = p;
    }
    // Stops at c (never 0), or at the end of the text (false).
    bool SkipTo(wchar_t c)
    {
        if (m_held) {
            if (m_held == c)
                return true;
            Next();
        }
        wchar_t* p = m_p;
        while (*p != c && *p)
            ++p;
        m_p = p;
        return *p == c;
    }
    // Stops at the start of the text, or at the end (false).
    bool SkipTo(const wchar_t* text)
    {
        if (m_held)
            Next();
        wchar_t* found = wcsstr(m_p, text);
        if (!found) {
            m_p += wcslen(m_p);
            return false;
        }
        m_p = found;
        return true;
    }
    // Steps over text when it follows letter by letter; else stops at the first difference.
    bool Expect(const wchar_t* text)
    {
        for (; *text; ++text, Next()) {
            if (Get() != *text)
                return false;
        }
        return true;
    }

private:
    wchar_t* m_p;
    wchar_t m_held;
};

enum class State { Search, Tag, Name, Attributes, Content, Stop };

class CXmlScanner {
public:
    CXmlScanner(xml_node_record* cursor, uint32_t growth, uint32_t options, CXmlRecordPool& pool)
        : m_cursor(cursor), m_growth(growth), m_options(options), m_pool(pool)
    {
    }
    wchar_t* Run(wchar_t* text);

private:
    State Search(CCursor& c);
    State Tag(CCursor& c);
    State Name(CCursor& c);
    State Attributes(CCursor& c);
    State AfterAttributes(CCursor& c);
    State Content(CCursor& c);
    State Comment(CCursor& c);
    State Section(CCursor& c);
    State Doctype(CCursor& c);
    State Declaration(CCursor& c);
    State EndTag(CCursor& c, State next);

    xml_node_record* Append(uint32_t type) { return AppendXmlChild(m_cursor, type, m_growth, &m_pool); }
    xml_attribute_record* AppendAttribute() { return AppendXmlAttribute(m_cursor, m_growth, &m_pool); }
    bool Open(uint32_t type);
    void Close() { m_cursor = m_cursor->parent; }
    bool Has(uint32_t bit) const { return (m_options & bit) != 0; }
    void Clean(wchar_t*& value, uint32_t trimBit) const;
    State Valued(xml_node_record* node, uint32_t bit, const wchar_t* end, CCursor& c);

    xml_node_record* m_cursor;
    uint32_t m_growth;
    uint32_t m_options;
    CXmlRecordPool& m_pool;
};

bool CXmlScanner::Open(uint32_t type)
{
    xml_node_record* node = Append(type);
    if (node)
        m_cursor = node;
    return node != nullptr;
}

void CXmlScanner::Clean(wchar_t*& value, uint32_t trimBit) const
{
    if (!Has(trimBit))
        return;
    if (Has(parse_normalize))
        NormalizeXmlText(value);
    else
        TrimXmlText(value);
}

wchar_t* CXmlScanner::Run(wchar_t* text)
{
    CCursor c(text);
    State state = State::Search;
    while (state != State::Stop) {
        switch (state) {
        case State::Search: state = Search(c); break;
        case State::Tag: state = Tag(c); break;
        case State::Name: state = Name(c); break;
        case State::Attributes: state = Attributes(c); break;
        case State::Content: state = Content(c); break;
        case State::Stop: break;
        }
    }
    return c.Position();
}

State CXmlScanner::Search(CCursor& c)
{
    if (!c.SkipTo(L'<'))
        return State::Stop;
    c.Next();
    return State::Tag;
}

// Skips to the next '>' and steps over it; next is where the scan goes on.
State CXmlScanner::EndTag(CCursor& c, State next)
{
    if (!c.SkipTo(L'>'))
        return State::Stop;
    c.Next();
    Close();
    return next;
}

State CXmlScanner::Tag(CCursor& c)
{
    wchar_t ch = c.Get();
    if (ch == L'?') {
        if (!IsXmlNameChar(c.Peek()) || !Has(parse_pi)) {
            c.SkipTo(L'>');
            return State::Search;
        }
        // The closing '?' becomes '/', which later ends the instruction like an empty element.
        if (wchar_t* q = wcschr(c.Position() + 1, L'?'))
            *q = L'/';
        c.Next();
        return Open(node_pi) ? State::Name : State::Stop;
    }
    if (ch == L'!') {
        c.Next();
        switch (c.Get()) {
        case L'-': return Comment(c);
        case L'[': return Section(c);
        case L'D': return Doctype(c);
        default: return IsXmlNameChar(c.Get()) ? Declaration(c) : State::Search;
        }
    }
    if (ch == L'/')
        return EndTag(c, State::Search);
    if (IsXmlNameChar(ch))
        return Open(node_element) ? State::Name : State::Stop;
    return ch ? State::Search : State::Stop;
}

// Appends a node of the type whose value runs from the cursor to the text end, which is cut.
State CXmlScanner::Valued(xml_node_record* node, uint32_t trimBit, const wchar_t* end, CCursor& c)
{
    wchar_t* value = c.Position();
    bool closed = c.SkipTo(end);
    if (node) {
        node->value = value;
        node->value_insitu = 1;
    }
    if (!closed)
        return State::Stop;
    c.Cut();
    if (node)
        Clean(node->value, trimBit);
    c.Skip(int(wcslen(end)));
    return State::Content;
}

State CXmlScanner::Comment(CCursor& c)
{
    c.Next();
    if (c.Get() != L'-') {
        if (!c.SkipTo(L"-->"))
            return State::Stop;
        c.Skip(3);
        return State::Content;
    }
    c.Next();
    xml_node_record* node = nullptr;
    if (Has(parse_comments) && !(node = Append(node_comment)))
        return State::Stop;
    return Valued(node, parse_trim_comments, L"-->", c);
}

State CXmlScanner::Section(CCursor& c)
{
    c.Next();
    bool cdata = c.Get() == L'C';
    if (!cdata && c.Get() != L'I')
        return State::Search;
    if (!c.Expect(cdata ? L"CDATA[" : L"INCLUDE["))
        return State::Search;
    uint32_t type = cdata ? node_cdata : node_include;
    xml_node_record* node = nullptr;
    if (Has(cdata ? parse_cdata : parse_doctype) && !(node = Append(type)))
        return State::Stop;
    return Valued(node, parse_trim_cdata, L"]]>", c);
}

State CXmlScanner::Doctype(CCursor& c)
{
    c.Next();
    if (!c.Expect(L"OCTYPE"))
        return State::Search;
    c.SkipSpace();
    if (!Has(parse_doctype)) {
        int depth = 0;
        for (; c.Get() && !(depth == 0 && c.Get() == L'>'); c.Next())
            depth += c.Get() == L'[' ? 1 : c.Get() == L']' ? -1 : 0;
        return State::Search;
    }
    if (!Open(node_doctype))
        return State::Stop;
    // The name and further name tokens become attributes named and valued by themselves; a
    // quoted string becomes an attribute with only a value.
    while (c.Get()) {
        wchar_t* start = c.Position();
        wchar_t quote = c.Get();
        bool quoted = quote == L'"' || quote == L'\'';
        if (quoted) {
            c.Next();
            start = c.Position();
            if (!c.SkipTo(quote))
                return State::Stop;
        } else if (IsXmlNameChar(quote)) {
            c.SkipNameChars();
        } else {
            break;
        }
        c.Cut();
        xml_attribute_record* a = AppendAttribute();
        if (!a)
            return State::Stop;
        a->name = quoted ? nullptr : start;
        a->name_insitu = 1;
        a->value = start;
        a->value_insitu = 1;
        if (quoted)
            c.Next();
        c.SkipSpace();
    }
    if (c.Get() != L'[') {
        Close();
        return State::Search;
    }
    c.Next();
    wchar_t* subset = c.Position();
    for (int depth = 1; c.Get(); c.Next()) {
        depth += c.Get() == L'[' ? 1 : c.Get() == L']' ? -1 : 0;
        if (depth == 0)
            break;
    }
    bool closed = c.Get() == L']';
    if (closed)
        c.Cut();
    xml_node_record* doctype = m_cursor;
    doctype->value = subset;
    doctype->value_insitu = 1;
    if (Has(parse_subset))
        CXmlScanner(doctype, m_growth, m_options, m_pool).Run(subset);
    else
        Clean(doctype->value, parse_trim_subset);
    if (!closed || Has(parse_stop_after_subset))
        return State::Stop;
    Close();
    return State::Search;
}

State CXmlScanner::Declaration(CCursor& c)
{
    wchar_t* keyword = c.Position();
    c.SkipNameChars();
    c.Cut();
    uint32_t type = wcscmp(keyword, L"ATTLIST") == 0    ? node_dtd_attlist
                    : wcscmp(keyword, L"ELEMENT") == 0  ? node_dtd_element
                    : wcscmp(keyword, L"NOTATION") == 0 ? node_dtd_notation
                                                        : node_dtd_entity;
    if (!Open(type))
        return State::Stop;
    xml_node_record* node = m_cursor;
    Close();
    if (!IsXmlSpace(c.Get()))
        return State::Search;
    c.SkipSpace();
    wchar_t* name = nullptr;
    if (c.Get() == L'%') {
        // '% name' declares a parameter entity: the '%' moves up to the name, giving '%name'.
        c.Next();
        c.SkipSpace();
        if (IsXmlNameChar(c.Get())) {
            name = c.Position() - 1;
            *name = L'%';
        }
    } else if (IsXmlNameChar(c.Get())) {
        name = c.Position();
    }
    if (!name)
        return State::Search;
    c.SkipNameChars();
    c.Cut();
    node->name = name;
    node->name_insitu = 1;
    if (!IsXmlSpace(c.Get()))
        return State::Search;
    c.SkipSpace();
    node->value = c.Position();
    node->value_insitu = 1;
    // An entity's value may hold a quoted '>'.
    wchar_t quote = 0;
    for (; c.Get(); c.Next()) {
        wchar_t ch = c.Get();
        if (type == node_dtd_entity && (ch == L'"' || ch == L'\''))
            quote = quote == ch ? 0 : quote ? quote : ch;
        else if (ch == L'>' && !quote)
            break;
    }
    if (!c.Get())
        return State::Stop;
    c.Cut();
    Clean(node->value, parse_trim_declarations);
    c.Next();
    return State::Search;
}

State CXmlScanner::Name(CCursor& c)
{
    m_cursor->name = c.Position();
    m_cursor->name_insitu = 1;
    c.SkipNameChars();
    wchar_t t = c.Get();
    if (!t)
        return State::Stop;
    c.Cut();
    if (t == L'/')
        return EndTag(c, State::Search);
    c.Next();
    if (IsXmlSpace(t)) {
        c.SkipSpace();
        return State::Attributes;
    }
    return State::Content;
}

State CXmlScanner::Attributes(CCursor& c)
{
    while (IsXmlNameChar(c.Get())) {
        xml_attribute_record* a = AppendAttribute();
        if (!a)
            return State::Stop;
        a->name = c.Position();
        a->name_insitu = 1;
        c.SkipNameChars();
        wchar_t u = c.Get();
        if (!u)
            return State::Stop;
        c.Cut();
        bool equals = u == L'=';
        if (IsXmlSpace(u) || equals) {
            c.Next();
            if (IsXmlSpace(u))
                c.SkipSpace();
            if (!equals && c.Get() == L'=') {
                equals = true;
                c.Next();
            } else if (equals && c.Get() == L'=') {
                c.Next();
            }
        }
        if (!equals)
            continue;
        c.SkipSpace();
        wchar_t quote = c.Get();
        if (quote != L'"' && quote != L'\'')
            continue;   // an unquoted value is no value: it starts the next attribute name
        c.Next();
        a->value = c.Position();
        a->value_insitu = 1;
        if (!c.SkipTo(quote))
            return State::Stop;
        c.Cut();
        Clean(a->value, parse_trim_attributes);
        c.Next();
        wchar_t after = c.Get();
        if (after == L'>') {
            c.Next();
            return State::Content;
        }
        if (after == L'/') {
            Close();
            c.Next();
            c.SkipSpace();
            if (c.Get() == L'>')
                c.Next();
            return State::Content;
        }
        c.SkipSpace();
    }
    return AfterAttributes(c);
}

// The current character is no name character.
State CXmlScanner::AfterAttributes(CCursor& c)
{
    if (m_cursor->type == node_pi) {
        if (!c.SkipTo(L'/'))
            return State::Stop;
        c.Next();
        c.SkipSpace();
        if (c.Get() == L'>')
            c.Next();
        Close();
        return State::Content;
    }
    wchar_t ch = c.Get();
    if (ch == L'>') {
        c.Next();
        return State::Content;
    }
    if (ch == L'/' && c.Peek() == L'>') {
        Close();
        c.Skip(2);
        return State::Search;
    }
    return ch ? State::Search : State::Stop;
}

State CXmlScanner::Content(CCursor& c)
{
    wchar_t* start = c.Position();
    c.SkipSpace();
    if (c.AtEnd())
        return State::Stop;
    if (c.Get() == L'<') {
        c.Next();
        if (c.Get() == L'/')
            return EndTag(c, State::Search);
        return State::Tag;
    }
    xml_node_record* text = Append(node_pcdata);
    if (!text)
        return State::Stop;
    text->value = start;
    text->value_insitu = 1;
    if (!c.SkipTo(L'<'))
        return State::Stop;
    c.Cut();
    Clean(text->value, parse_trim_pcdata);
    c.Next();
    if (c.Get() == L'/')
        return EndTag(c, State::Content);
    return c.AtEnd() ? State::Stop : State::Tag;
}

} // namespace

wchar_t* xml_parser::Parse(wchar_t* text, uint32_t options)
{
    if (!text)
        return nullptr;
    Free();
    m_document = NewXmlNodeRecord(node_document, nullptr, &m_pool);
    if (options != parse_keep_options)
        m_options = options;
    if (!m_document)
        return text;
    return CXmlScanner(m_document, m_growth, m_options, m_pool).Run(text);
}

} // namespace XML
} // namespace Velmorak
