// TUnknownImpl: the IUnknown part of the drag's COM objects: one interface and IUnknown, and an
// interlocked reference count that starts at 1 and deletes the object at 0 (the target of a drop
// may take and drop references from its own code).
#pragma once
#include <objbase.h>

namespace Velmorak {

template <class I, const IID* INTERFACE_ID>
class TUnknownImpl : public I {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, *INTERFACE_ID) || IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG count = InterlockedDecrement(&m_references);
        if (count == 0)
            delete this;
        return ULONG(count);
    }

protected:
    TUnknownImpl() = default;
    virtual ~TUnknownImpl() = default;
    TUnknownImpl(const TUnknownImpl&) = delete;
    TUnknownImpl& operator=(const TUnknownImpl&) = delete;

private:
    volatile LONG m_references = 1;
};

} // namespace Velmorak
