// The document holder of the product and channel loaders.
#include "core/xml/XmlDocument.h"
#include "core/base/Result.h"
#include <cstring>

namespace Velmorak {
namespace XML {

int CXMLDocument::Load(const wchar_t* text, const wchar_t* path)
{
    Release();
    size_t length = text ? wcslen(text) : 0;
    if (!length || !m_text.Reset(length + 1))
        return RESULT_ERROR;
    memcpy(m_text.Get(), text, length * sizeof(wchar_t));
    m_parser.Parse(m_text.Get(), parse_keep_options);
    m_element = m_parser.GetDocument().FindElementByPath(path, L"/");
    return m_element.IsEmpty() ? RESULT_ERROR : RESULT_SUCCESS;
}

void CXMLDocument::Release()
{
    m_element = xml_node();
    m_parser.Free();
    m_text.Release();
}

} // namespace XML
} // namespace Velmorak
