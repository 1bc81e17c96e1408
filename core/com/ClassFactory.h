// TClassFactory<T>: the class factory of one class of an in-process server. T supplies
//   static bool ServesInterface(REFIID iid);   the interfaces CreateInstance hands out
//   T* (constructible with new, born with count 0) implementing QueryInterface.
// A factory counts as a live object of the server (ServerCounts.h) from construction to
// destruction.
#pragma once
#include "core/com/ComPtr.h"
#include "core/com/ServerCounts.h"
#include <new>
#include <windows.h>
#include <unknwn.h>

namespace Velmorak::Com {

template <class T>
class TClassFactory : public IClassFactory {
public:
    TClassFactory() { AddServerObject(); }
    virtual ~TClassFactory() { RemoveServerObject(); }
    TClassFactory(const TClassFactory&) = delete;
    TClassFactory& operator=(const TClassFactory&) = delete;

    // A new factory answering QueryInterface for the interface; E_OUTOFMEMORY without memory.
    [[nodiscard]] static HRESULT Create(REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // the new factory's count starts at 0: the owner counts the one reference it holds
        const auto factory = TComPtr<TClassFactory>::Share(new (std::nothrow) TClassFactory());
        if (!factory)
            return E_OUTOFMEMORY;
        return factory->QueryInterface(iid, out);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_count)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG count = InterlockedDecrement(&m_count);
        if (count <= 0)
            delete this;
        return ULONG(count < 0 ? 0 : count);
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!T::ServesInterface(iid))
            return E_NOINTERFACE;
        T* object = nullptr;
        try {
            object = new (std::nothrow) T();
        } catch (...) {
            // no exception crosses the COM boundary
            object = nullptr;
        }
        if (!object)
            return E_OUTOFMEMORY;
        // born with count 0: the QueryInterface takes the first reference
        HRESULT result = object->QueryInterface(iid, out);
        if (FAILED(result))
            delete object;
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            Com::LockServer();
        else
            UnlockServer();
        return S_OK;
    }

private:
    volatile LONG m_count = 0;
};

} // namespace Velmorak::Com
