// Velmorak::CDataObject.
#include "features/passwordmanager/dragdrop/DataObject.h"
#include "features/passwordmanager/dragdrop/DragText.h"
#include "features/passwordmanager/dragdrop/EnumFormatEtc.h"
#include <new>

namespace Velmorak {

namespace {

void FreeMedia(const STGMEDIUM* media, int count)
{
    for (int i = 0; i < count; ++i)
        if (media[i].tymed == TYMED_HGLOBAL)
            WipeAndFreeGlobal(media[i].hGlobal);
}

} // namespace

HRESULT CDataObject::Create(const FORMATETC* formats, const STGMEDIUM* media, int count, IDataObject** out)
{
    if (out)
        *out = nullptr;
    if (!formats || !media || count <= 0 || !out) {
        if (media && count > 0)
            FreeMedia(media, count);
        return E_INVALIDARG;
    }
    CDataObject* object = new (std::nothrow) CDataObject;
    FORMATETC* copiedFormats = object ? new (std::nothrow) FORMATETC[count] : nullptr;
    STGMEDIUM* copiedMedia = copiedFormats ? new (std::nothrow) STGMEDIUM[count] : nullptr;
    if (!copiedMedia) {
        delete[] copiedFormats;
        delete object;
        FreeMedia(media, count);
        return E_OUTOFMEMORY;
    }
    for (int i = 0; i < count; ++i) {
        copiedFormats[i] = formats[i];
        copiedMedia[i] = media[i];
    }
    object->m_count = count;
    object->m_formats = copiedFormats;
    object->m_media = copiedMedia;
    *out = object;
    return S_OK;
}

CDataObject::~CDataObject()
{
    FreeMedia(m_media, m_count);
    delete[] m_media;
    delete[] m_formats;
}

int CDataObject::FindFormat(const FORMATETC* format) const
{
    if (!format)
        return -1;
    for (int i = 0; i < m_count; ++i)
        if ((m_formats[i].tymed & format->tymed) && m_formats[i].cfFormat == format->cfFormat &&
            m_formats[i].dwAspect == format->dwAspect)
            return i;
    return -1;
}

HRESULT CDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    const int index = FindFormat(format);
    if (index < 0 || !medium)
        return DV_E_FORMATETC;
    medium->tymed = m_media[index].tymed;
    medium->pUnkForRelease = nullptr;
    if (m_media[index].tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    medium->hGlobal = CopyGlobalBlock(m_media[index].hGlobal);
    return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDataObject::QueryGetData(FORMATETC* format)
{
    return FindFormat(format) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT CDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out)
{
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    return CEnumFormatEtc::Create(m_count, m_formats, out);
}

} // namespace Velmorak
