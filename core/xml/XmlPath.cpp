// Finding an element by a path of name patterns.
#include "core/xml/XmlNode.h"
#include "core/xml/XmlMatch.h"
#include "core/xml/XmlPointerArray.h"
#include <cwchar>

namespace Velmorak {
namespace XML {

namespace {

// Splits the writable copy in place at every delimiter character; runs of delimiters count as
// one, so no segment is empty.
void SplitPath(wchar_t* text, const wchar_t* delimiter, pointer_array& segments)
{
    wchar_t* start = nullptr;
    for (wchar_t* p = text;; ++p) {
        bool end = *p == 0;
        if (end || wcschr(delimiter, *p)) {
            if (start && segments.Append(start) < 0)
                return;
            start = nullptr;
            if (end)
                return;
            *p = 0;
        } else if (!start) {
            start = p;
        }
    }
}

xml_node_record* FirstChildNamed(xml_node_record* r, const wchar_t* pattern)
{
    for (uint32_t i = 0; i < r->child_count; ++i) {
        if (XmlStringsDiffer(pattern, r->children[i]->name) == 0)
            return r->children[i];
    }
    return nullptr;
}

// A later sibling that carries the record's own name: the path retries there, so '/a/b/c'
// reaches a c below the second of two b elements.
xml_node_record* NextNamesake(xml_node_record* r)
{
    xml_node node(r);
    return r->name && node.MoveToNextSibling(r->name) ? node.GetRecord() : nullptr;
}

bool IsDocumentRecord(const xml_node_record* r) { return r->type == node_document || r->parent == r; }

} // namespace

xml_node xml_node::FindElementByPath(const wchar_t* path, const wchar_t* delimiter) const
{
    if (!path || !delimiter || !*delimiter || IsEmpty())
        return xml_node();
    wchar_t* copy = XmlStrDup(path);
    if (!copy)
        return xml_node();
    pointer_array segments;
    SplitPath(copy, delimiter, segments);
    int32_t count = segments.GetCount();

    xml_node_record* current = m_record;
    if (path[0] == delimiter[0]) {
        xml_node root(*this);
        root.MoveToRoot();
        current = root.GetRecord();
    }
    bool failed = count == 0;
    for (int32_t i = 0; !failed && i < count; ++i) {
        const wchar_t* segment = static_cast<const wchar_t*>(segments.Get(i));
        if (segment[0] == L'.') {
            if (wcscmp(segment, L"..") != 0)
                continue;
            if (!IsDocumentRecord(current) && current->type != node_null)
                current = current->parent;
        } else if (xml_node_record* child = FirstChildNamed(current, segment)) {
            current = child;
        } else if (xml_node_record* sibling = NextNamesake(current)) {
            current = sibling;
            --i;
            continue;
        } else {
            if (IsDocumentRecord(current) || IsDocumentRecord(current->parent)) {
                failed = true;
                break;
            }
            current = current->parent;
            i = i > 0 ? i - 1 : 0;
            if (xml_node_record* uncle = NextNamesake(current)) {
                current = uncle;
                i = i > 0 ? i - 1 : 0;
            }
        }
        failed = IsDocumentRecord(current);
    }
    XmlFree(copy);
    return failed ? xml_node() : xml_node(current);
}

} // namespace XML
} // namespace Velmorak
