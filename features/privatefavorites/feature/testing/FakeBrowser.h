// Test support: a browser object that answers only what a favourites panel asks of it, its
// page's address and title. Every other slot of the automation interface answers E_NOTIMPL.
#pragma once
#include <windows.h>
#include <exdisp.h>
#include <string>

namespace Velmorak {
namespace PrivateFavorites {

class CFakeBrowser {
public:
    CFakeBrowser(const wchar_t* url, const wchar_t* name) : m_url(url), m_name(name)
    {
        for (auto& slot : m_table)
            slot = reinterpret_cast<void*>(&NotImplemented);
        m_table[0] = reinterpret_cast<void*>(&QueryInterface);
        m_table[1] = reinterpret_cast<void*>(&AddRef);
        m_table[2] = reinterpret_cast<void*>(&Release);
        m_table[kLocationName] = reinterpret_cast<void*>(&GetLocationName);
        m_table[kLocationUrl] = reinterpret_cast<void*>(&GetLocationUrl);
        m_object.m_vtable = m_table;
        m_object.m_owner = this;
    }
    CFakeBrowser(const CFakeBrowser&) = delete;
    CFakeBrowser& operator=(const CFakeBrowser&) = delete;
    IWebBrowser2* Get() { return reinterpret_cast<IWebBrowser2*>(&m_object); }

private:
    // IUnknown 3, IDispatch 4, then IWebBrowser: get_LocationName and get_LocationURL.
    static constexpr int kLocationName = 29;
    static constexpr int kLocationUrl = 30;
    struct CObject {
        void** m_vtable;
        CFakeBrowser* m_owner;
    };
    static HRESULT STDMETHODCALLTYPE QueryInterface(CObject*, REFIID, void** out)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    static ULONG STDMETHODCALLTYPE AddRef(CObject*) { return 2; }
    static ULONG STDMETHODCALLTYPE Release(CObject*) { return 1; }
    static HRESULT STDMETHODCALLTYPE GetLocationName(CObject* self, BSTR* out)
    {
        *out = SysAllocString(self->m_owner->m_name.c_str());
        return S_OK;
    }
    static HRESULT STDMETHODCALLTYPE GetLocationUrl(CObject* self, BSTR* out)
    {
        *out = SysAllocString(self->m_owner->m_url.c_str());
        return S_OK;
    }
    static HRESULT STDMETHODCALLTYPE NotImplemented() { return E_NOTIMPL; }

    std::wstring m_url, m_name;
    void* m_table[80];
    CObject m_object;
};

} // namespace PrivateFavorites
} // namespace Velmorak
