// Memory wiping that the optimiser cannot drop, and a scratch buffer that wipes itself.
#pragma once
#include <cstddef>
#include <cstring>
#include <new>

namespace Velmorak {

// Overwrites n bytes with zeros through a volatile pointer, so the stores survive even when the
// memory is released right after.
inline void WipeMemory(void* p, size_t n)
{
    volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
    while (n--)
        *q++ = 0;
}

// A heap block of n elements of T that is zero-filled when it is created and wiped when it is
// released. Used for conversion scratch space, which may hold passwords on their way through.
template <class T>
class CWipedBuffer {
public:
    explicit CWipedBuffer(size_t n) : m_data(n ? new (std::nothrow) T[n]() : nullptr), m_size(m_data ? n : 0) {}
    ~CWipedBuffer() { Release(); }
    CWipedBuffer(const CWipedBuffer&) = delete;
    CWipedBuffer& operator=(const CWipedBuffer&) = delete;

    // Replaces the block by a new zero-filled one of n elements; false when memory ran out.
    bool Reset(size_t n)
    {
        Release();
        m_data = n ? new (std::nothrow) T[n]() : nullptr;
        m_size = m_data ? n : 0;
        return m_data != nullptr;
    }
    // Replaces the block by a larger zero-filled one of n elements that starts with the first
    // keep elements of the old one, which is wiped; false (the old block kept) when memory ran
    // out. A block of n or more elements stays as it is.
    bool Grow(size_t n, size_t keep)
    {
        if (n <= m_size)
            return true;
        T* grown = new (std::nothrow) T[n]();
        if (!grown)
            return false;
        for (size_t i = 0; i < keep && i < m_size; ++i)
            grown[i] = m_data[i];
        Release();
        m_data = grown;
        m_size = n;
        return true;
    }
    T* Get() const { return m_data; }
    size_t Size() const { return m_size; }
    void Release()
    {
        if (m_data) {
            WipeMemory(m_data, m_size * sizeof(T));
            delete[] m_data;
        }
        m_data = nullptr;
        m_size = 0;
    }

private:
    T* m_data;
    size_t m_size;
};

} // namespace Velmorak
