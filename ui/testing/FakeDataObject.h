// A data object that offers one block of bytes in one clipboard format, as a drag source
// would: drop targets are tested with it, since a real OLE drag needs input from the X server.
#pragma once
#include <objidl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace Velmorak::TestWindows {

class CFakeDataObject : public IDataObject {
public:
    CFakeDataObject(CLIPFORMAT format, const void* bytes, size_t size)
        : m_format(format), m_bytes(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size)
    {
    }
    // A file list (CF_HDROP, wide names) as Explorer offers it.
    static CFakeDataObject Files(const std::vector<std::wstring>& names)
    {
        std::vector<unsigned char> bytes(sizeof(DROPFILES));
        auto* header = reinterpret_cast<DROPFILES*>(bytes.data());
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        for (const auto& name : names) {
            const auto* first = reinterpret_cast<const unsigned char*>(name.c_str());
            bytes.insert(bytes.end(), first, first + (name.size() + 1) * sizeof(wchar_t));
        }
        bytes.insert(bytes.end(), sizeof(wchar_t), 0);
        return CFakeDataObject(CF_HDROP, bytes.data(), bytes.size());
    }

    // Lives on the test's stack: the counts are not kept.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        ++m_getDataCalls;
        if (QueryGetData(format) != S_OK || m_failGetData)
            return DV_E_FORMATETC;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_bytes.size());
        memcpy(GlobalLock(block), m_bytes.data(), m_bytes.size());
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == m_format && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override
    {
        FORMATETC format = {m_format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    int m_getDataCalls = 0;
    bool m_failGetData = false;

private:
    CLIPFORMAT m_format;
    std::vector<unsigned char> m_bytes;
};

} // namespace Velmorak::TestWindows
