// An owner of one reference to a 3D component object.
#pragma once
#include "QormInterfaces.h"

namespace Velmorak::SecureSurfing {

template <class I>
class TQormPtr {
public:
    TQormPtr() = default;
    ~TQormPtr() { Reset(); }
    TQormPtr(const TQormPtr&) = delete;
    TQormPtr& operator=(const TQormPtr&) = delete;
    TQormPtr(TQormPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    TQormPtr& operator=(TQormPtr&& other) noexcept
    {
        if (this != &other) {
            Reset(other.m_object);
            other.m_object = nullptr;
        }
        return *this;
    }

    // Takes over a reference (releases the one held).
    void Reset(I* object = nullptr)
    {
        I* old = m_object;
        m_object = object;
        if (old)
            (void)old->Release(); // the remaining count is the library's business
    }
    I* Get() const { return m_object; }
    I* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For out-parameters: releases what is held and gives the slot.
    I** Receive()
    {
        Reset();
        return &m_object;
    }

private:
    I* m_object = nullptr;
};

} // namespace Velmorak::SecureSurfing
