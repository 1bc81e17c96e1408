// An owner of one reference to a COM object.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace Velmorak::Com {

// Releases its reference when destroyed or given another; no copying (AddRef is always spelled
// out by the caller, through Share), hands its reference over by moving or Detach.
template <class I>
class TComPtr {
public:
    TComPtr() = default;
    // Takes over a reference the caller already counted.
    explicit TComPtr(I* object) : m_object(object) {}
    ~TComPtr() { Reset(); }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : m_object(other.Detach()) {}
    TComPtr& operator=(TComPtr&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    // A new reference to object (AddRef), for keeping a pointer that was only lent.
    static TComPtr Share(I* object)
    {
        if (object)
            object->AddRef();
        return TComPtr(object);
    }

    // Takes over a counted reference and releases the one held.
    void Reset(I* object = nullptr)
    {
        I* old = m_object;
        m_object = object;
        if (old)
            (void)old->Release(); // the remaining count is the object's business
    }
    // Lets go of the reference without releasing it.
    I* Detach()
    {
        I* object = m_object;
        m_object = nullptr;
        return object;
    }
    // For out-parameters: releases what is held and gives the slot.
    I** Receive()
    {
        Reset();
        return &m_object;
    }
    // For QueryInterface-style out-parameters typed void**.
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    // Asks the object for another interface; the answer of QueryInterface, out empty on failure.
    template <class J>
    [[nodiscard]] HRESULT Query(REFIID iid, TComPtr<J>& out) const
    {
        out.Reset();
        if (!m_object)
            return E_POINTER;
        const HRESULT hr = m_object->QueryInterface(iid, out.ReceiveVoid());
        if (FAILED(hr))
            out.Detach(); // what a failing object left in the slot is no reference: forget, never release
        else if (!out)
            return E_NOINTERFACE;
        return hr;
    }

    I* Get() const { return m_object; }
    I* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    I* m_object = nullptr;
};

} // namespace Velmorak::Com
