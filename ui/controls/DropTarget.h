// Velmorak::CDropTargetImpl: an IDropTarget that lives inside a window object.
#pragma once
#include <windows.h>
#include <ole2.h>
#include "core/com/ComPtr.h"

namespace Velmorak {

// The drop target part of a window object T. Its lifetime is the object's, so it counts no
// references. T supplies:
//   bool AcceptsFormat(CLIPFORMAT format);
//   void OnDragOverPoint(int x, int y);                       (screen coordinates)
//   DWORD OnDropData(CLIPFORMAT format, int x, int y, const void* data, SIZE_T bytes);
//   void OnDropStarting();
// The chosen format (the first the data object offers that T accepts) is kept from the
// moment the drag enters to the drop.
template <class T>
class CDropTargetImpl : public IDropTarget {
public:
    CDropTargetImpl() : m_format{} {}
    virtual ~CDropTargetImpl() = default;
    CDropTargetImpl(const CDropTargetImpl&) = delete;
    CDropTargetImpl& operator=(const CDropTargetImpl&) = delete;

    // The part is reached only through the object's own pointer (RegisterDragDrop, the
    // drag-and-drop loop), never through an interface query.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        if (effect)
            *effect = ChooseFormat(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD*) override
    {
        Self()->OnDragOverPoint(point.x, point.y);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override;

    const FORMATETC& GetChosenFormat() const { return m_format; }

private:
    T* Self() { return static_cast<T*>(this); }
    // Stores the first offered format that T accepts; false when there is none.
    bool ChooseFormat(IDataObject* data);

    FORMATETC m_format;
};

template <class T>
bool CDropTargetImpl<T>::ChooseFormat(IDataObject* data)
{
    Com::TComPtr<IEnumFORMATETC> formats;
    if (!data || FAILED(data->EnumFormatEtc(DATADIR_GET, formats.Receive())) || !formats)
        return false;
    bool found = false;
    formats->Reset();
    FORMATETC format;
    while (!found && formats->Next(1, &format, nullptr) == S_OK) {
        if (Self()->AcceptsFormat(format.cfFormat)) {
            m_format = format;
            found = true;
        }
        if (format.ptd)
            CoTaskMemFree(format.ptd);
    }
    m_format.ptd = nullptr;
    return found;
}

template <class T>
HRESULT CDropTargetImpl<T>::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect)
{
    DWORD result = ChooseFormat(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    STGMEDIUM medium = {};
    if (result == DROPEFFECT_NONE || FAILED(data->GetData(&m_format, &medium))) {
        Self()->OnDropStarting();
        if (effect)
            *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        // the dropped block is outside input: it is read no further than its size
        if (const void* bytes = GlobalLock(medium.hGlobal)) {
            Self()->OnDropStarting();
            result = Self()->OnDropData(m_format.cfFormat, point.x, point.y, bytes, GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
        }
    } else {
        result = DROPEFFECT_NONE;
    }
    // the receiver owns the medium: the block is freed (or its owner released) here
    ReleaseStgMedium(&medium);
    if (effect)
        *effect = result;
    return S_OK;
}

} // namespace Velmorak
