// The growable pointer array of XML path searches.
#include "core/xml/XmlPointerArray.h"
#include "core/xml/XmlRecord.h"

namespace Velmorak {
namespace XML {

namespace {
void* g_spareSlot = nullptr;
}

pointer_array::pointer_array(int32_t growth)
    : m_count(0), m_capacity(0), m_elements(nullptr), m_growth(growth > 0 ? growth : 1)
{
    m_elements = static_cast<void**>(XmlAlloc(size_t(m_growth) * sizeof(void*)));
    if (m_elements)
        m_capacity = m_growth;
}

pointer_array::~pointer_array()
{
    XmlFree(m_elements);
}

int32_t pointer_array::Append(void* element)
{
    if (!m_elements)
        return -1;
    if (m_count == m_capacity) {
        void** grown = static_cast<void**>(XmlRealloc(m_elements, size_t(m_capacity + m_growth) * sizeof(void*)));
        if (!grown)
            return -1;
        m_elements = grown;
        m_capacity += m_growth;
    }
    m_elements[m_count] = element;
    return m_count++;
}

void*& pointer_array::At(int32_t index)
{
    if (index < 0 || index >= m_count) {
        g_spareSlot = nullptr;
        return g_spareSlot;
    }
    return m_elements[index];
}

void* pointer_array::Get(int32_t index) const
{
    return index < 0 || index >= m_count ? nullptr : m_elements[index];
}

} // namespace XML
} // namespace Velmorak
