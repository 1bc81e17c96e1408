// CGlobalBlock: a movable global memory block owned by a stack object, and its lock.
#pragma once
#include <windows.h>

namespace Velmorak {

// Resources travel as movable global blocks (the caller frees them with GlobalFree); this
// owner frees a block on every early return until Detach hands it on.
class CGlobalBlock {
public:
    CGlobalBlock() : m_block(nullptr) {}
    explicit CGlobalBlock(HGLOBAL block) : m_block(block) {}
    ~CGlobalBlock() { Free(); }
    CGlobalBlock(const CGlobalBlock&) = delete;
    CGlobalBlock& operator=(const CGlobalBlock&) = delete;

    // A zero-filled block (GMEM_MOVEABLE | GMEM_ZEROINIT); false when memory ran out.
    bool Allocate(SIZE_T bytes)
    {
        Free();
        m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        return m_block != nullptr;
    }
    void Free()
    {
        if (m_block)
            GlobalFree(m_block);
        m_block = nullptr;
    }
    void Attach(HGLOBAL block)
    {
        Free();
        m_block = block;
    }
    HGLOBAL Detach()
    {
        HGLOBAL block = m_block;
        m_block = nullptr;
        return block;
    }
    HGLOBAL Get() const { return m_block; }
    SIZE_T Size() const { return m_block ? GlobalSize(m_block) : 0; }

private:
    HGLOBAL m_block;
};

// The block locked for the lifetime of this object; Data() is null for an empty block.
class CGlobalLock {
public:
    explicit CGlobalLock(HGLOBAL block) : m_block(block), m_data(block ? GlobalLock(block) : nullptr) {}
    ~CGlobalLock()
    {
        if (m_data)
            GlobalUnlock(m_block);
    }
    CGlobalLock(const CGlobalLock&) = delete;
    CGlobalLock& operator=(const CGlobalLock&) = delete;
    void* Data() const { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data;
};

} // namespace Velmorak
