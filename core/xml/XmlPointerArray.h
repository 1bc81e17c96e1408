// The growable pointer array that holds the segments of an XML path search.
#pragma once
#include <cstdint>

namespace Velmorak {
namespace XML {

class pointer_array {
public:
    explicit pointer_array(int32_t growth = 4);
    virtual ~pointer_array();
    pointer_array(const pointer_array&) = delete;
    pointer_array& operator=(const pointer_array&) = delete;

    // The new element's index; -1 when there is no element array or it cannot grow.
    int32_t Append(void* element);
    int32_t GetCount() const { return m_count; }
    // Out of range: a reference to one spare slot shared by all arrays, so a careless caller
    // writes somewhere harmless instead of past the array.
    virtual void*& At(int32_t index);
    // Out of range: null.
    virtual void* Get(int32_t index) const;

private:
    int32_t m_count;
    int32_t m_capacity;
    void** m_elements;
    int32_t m_growth;
};

} // namespace XML
} // namespace Velmorak
