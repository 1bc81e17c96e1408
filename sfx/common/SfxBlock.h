// A memory block of the stub for a number of elements, wiped over its whole size and freed
// when it goes.
#pragma once
#include "sfx/common/SfxString.h"
#include "core/base/Wipe.h"
#include <cstddef>

namespace Velmorak {
namespace Sfx {

template <class T>
class CSfxBlock {
public:
    // Get() is null when the block cannot be had.
    explicit CSfxBlock(size_t count) : m_data(static_cast<T*>(SfxAlloc(count * sizeof(T)))), m_count(m_data ? count : 0) {}
    ~CSfxBlock()
    {
        if (m_data)
            WipeMemory(m_data, m_count * sizeof(T));
        SfxFree(m_data);
    }
    CSfxBlock(const CSfxBlock&) = delete;
    CSfxBlock& operator=(const CSfxBlock&) = delete;
    T* Get() const { return m_data; }

private:
    T* m_data;
    size_t m_count;
};

} // namespace Sfx
} // namespace Velmorak
