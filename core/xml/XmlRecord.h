// The node and attribute records of a parsed XML tree, the heap and the block pool they come
// from, and the in-place text clean-up the scanner applies to values.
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
// "Pooled" records and arrays lie in the block pool of the parser that built them and go with
// the pool; all others are heap blocks of their own. Pointers first, then the counts, then the
// flags in one word: a large document's cost is mostly the memory its records fill.
struct xml_attribute_record {
    wchar_t* name;
    wchar_t* value;             // null for an attribute written without a value
    unsigned name_insitu : 1;
    unsigned value_insitu : 1;
    unsigned pooled : 1;
};

struct xml_node_record {
    xml_node_record* parent;    // the document record is its own parent
    wchar_t* name;
    xml_attribute_record** attributes;
    xml_node_record** children;
    wchar_t* value;
    uint32_t type;
    uint32_t attribute_count;
    uint32_t attribute_space;
    uint32_t child_count;
    uint32_t child_space;
    unsigned name_insitu : 1;
    unsigned value_insitu : 1;
    unsigned pooled : 1;
    unsigned attributes_pooled : 1;
    unsigned children_pooled : 1;
};

// The heap shared by the editing operations, the release and the pools' blocks.
void* XmlAlloc(size_t bytes);
void* XmlRealloc(void* block, size_t bytes);
void XmlFree(void* block);
// A heap copy of a text; null when the text is null or memory ran out.
wchar_t* XmlStrDup(const wchar_t* text);

// The blocks a parser carves its records, attribute records and their arrays from: a tree of
// many small records then costs a few large allocations, and its records lie side by side. The
// pool frees everything at once when it is released, after the tree's own walk has freed what
// edits put on the heap. Texts never come from a pool.
class CXmlRecordPool {
public:
    CXmlRecordPool() : m_first(nullptr), m_last(nullptr), m_next(nullptr), m_end(nullptr), m_blockBytes(0) {}
    ~CXmlRecordPool() { Release(); }
    CXmlRecordPool(const CXmlRecordPool&) = delete;
    CXmlRecordPool& operator=(const CXmlRecordPool&) = delete;

    // Aligned for pointers, not zeroed; null when memory ran out.
    void* Allocate(size_t bytes)
    {
        size_t rounded = (bytes + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
        if (rounded < bytes || size_t(m_end - m_next) < rounded)
            return AllocateInNewBlock(bytes);
        void* p = m_next;
        m_next += rounded;
        return p;
    }
    void Release();

private:
    void* AllocateInNewBlock(size_t bytes);

    void* m_first;      // the oldest block; each begins with a pointer to the next one
    void* m_last;
    char* m_next;
    char* m_end;
    size_t m_blockBytes;
};

// A new zeroed record of the type with the parser's starting room (one attribute and one child
// for elements and document type declarations, one child for the document, one attribute for
// processing instructions and declarations); null when memory ran out. With a pool the record
// and its arrays are carved from it.
xml_node_record* NewXmlNodeRecord(uint32_t type, xml_node_record* parent, CXmlRecordPool* pool = nullptr);
// Appends a new record of the type as the last child, growing a full child array by growth
// slots; null when memory ran out (the parent is unchanged then).
xml_node_record* AppendXmlChild(xml_node_record* parent, uint32_t type, uint32_t growth,
                                CXmlRecordPool* pool = nullptr);
// Appends a zeroed attribute record, growing a full array by growth slots; null on exhaustion.
xml_attribute_record* AppendXmlAttribute(xml_node_record* node, uint32_t growth, CXmlRecordPool* pool = nullptr);
// Frees a record and everything below it, children before parents and without recursion, so a
// deeply nested tree cannot exhaust the stack. Pooled parts stay for their pool's release.
void FreeXmlNodeTree(xml_node_record* record);

inline bool IsXmlSpace(wchar_t c) { return c >= 1 && c <= 32; }
// Letters and digits by the platform's classification, '-', '.', ':' and '_'.
bool IsXmlNameCharBeyondAscii(wchar_t c);
extern const bool g_xmlAsciiNameChars[128];
inline bool IsXmlNameChar(wchar_t c)
{
    return unsigned(c) < 128 ? g_xmlAsciiNameChars[unsigned(c)] : IsXmlNameCharBeyondAscii(c);
}

// Skips leading whitespace by moving the start, turns every inner run of whitespace into one
// blank and drops trailing whitespace, all in place.
void NormalizeXmlText(wchar_t*& text);
// Only the leading and trailing whitespace, in place.
void TrimXmlText(wchar_t*& text);

} // namespace XML
} // namespace Velmorak
