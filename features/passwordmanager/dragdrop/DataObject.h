// Velmorak::CDataObject: the data of one drag, offered in the formats it was made with. It owns
// the memory blocks of its media and wipes them when it deletes itself.
#pragma once
#include "features/passwordmanager/dragdrop/UnknownImpl.h"
#include <objidl.h>

namespace Velmorak {

class CDataObject : public TUnknownImpl<IDataObject, &IID_IDataObject> {
public:
    // Copies both arrays; the media's blocks pass to the object (also on failure, when they
    // are wiped and freed). E_INVALIDARG for no format or a null pointer, E_OUTOFMEMORY.
    [[nodiscard]] static HRESULT Create(const FORMATETC* formats, const STGMEDIUM* media, int count, IDataObject** out);

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    CDataObject() = default;
    ~CDataObject() override;
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;
    // The index of the first stored format that matches, or -1.
    [[nodiscard]] int FindFormat(const FORMATETC* format) const;

    int m_count = 0;
    FORMATETC* m_formats = nullptr;
    STGMEDIUM* m_media = nullptr;
};

} // namespace Velmorak
