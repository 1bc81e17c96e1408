// The file manager window's drop target.
#include "features/filemanager/window/DropTarget.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "features/filemanager/window/FileManCtrl.h"
#include <shellapi.h>
#include <shlwapi.h>

namespace Velmorak {
namespace FileManager {

namespace {

// The shell's drag-image object, named here so that no GUID library is needed.
const CLSID kDragDropHelper = {0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
const IID kDropTargetHelper = {0x4657278B, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

} // namespace

CIDropTarget::CIDropTarget(HWND target) : m_target(target)
{
    // without the shell's object the drop works without drag images
    if (FAILED(CoCreateInstance(kDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kDropTargetHelper,
                                m_dragImage.ReceiveVoid())))
        m_dragImage.Detach();   // a failed call left no reference in the slot: forget it, never release
}

CIDropTarget::~CIDropTarget() = default;

bool CIDropTarget::AddSupportedFormat(const FORMATETC& format)
{
    m_formats.Add(format);
    return true;
}

HRESULT CIDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CIDropTarget::AddRef()
{
    return ULONG(InterlockedIncrement(&m_refs));
}

ULONG CIDropTarget::Release()
{
    const LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0)
        delete this;
    return ULONG(refs);
}

bool CIDropTarget::QueryDrop(DWORD keys, DWORD* effect) const
{
    const DWORD allowed = *effect;
    if (!m_allowDrop) {
        *effect = DROPEFFECT_NONE;
        return false;
    }
    DWORD wanted = DROPEFFECT_NONE;
    if ((keys & MK_CONTROL) && (keys & MK_SHIFT))
        wanted = DROPEFFECT_LINK;
    else if (keys & MK_CONTROL)
        wanted = DROPEFFECT_COPY;
    else if (keys & MK_SHIFT)
        wanted = DROPEFFECT_MOVE;
    if (wanted != DROPEFFECT_NONE)
        *effect = (allowed & wanted) ? wanted : DROPEFFECT_NONE;
    else if (allowed & DROPEFFECT_COPY)
        *effect = DROPEFFECT_COPY;
    else if (allowed & DROPEFFECT_MOVE)
        *effect = DROPEFFECT_MOVE;
    else if (allowed & DROPEFFECT_LINK)
        *effect = DROPEFFECT_LINK;
    else
        *effect = DROPEFFECT_NONE;
    return *effect != DROPEFFECT_NONE;
}

HRESULT CIDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    POINT at = {point.x, point.y};
    if (m_dragImage)
        m_dragImage->DragEnter(m_target, data, &at, *effect);
    m_accepted = -1;
    for (int i = 0; data && i < m_formats.GetCount(); ++i) {
        m_allowDrop = data->QueryGetData(&m_formats[i]) == S_OK;
        if (m_allowDrop) {
            m_accepted = i;
            break;
        }
    }
    QueryDrop(keys, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragOver(DWORD keys, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    POINT at = {point.x, point.y};
    if (m_dragImage)
        m_dragImage->DragOver(&at, *effect);
    QueryDrop(keys, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragLeave()
{
    if (m_dragImage)
        m_dragImage->DragLeave();
    m_allowDrop = false;
    m_accepted = -1;
    return S_OK;
}

HRESULT CIDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect)
{
    if (!data || !effect)
        return E_INVALIDARG;
    POINT at = {point.x, point.y};
    if (m_dragImage)
        m_dragImage->Drop(data, &at, *effect);
    if (QueryDrop(keys, effect) && m_accepted >= 0) {
        STGMEDIUM medium = {};
        if (data->GetData(&m_formats[m_accepted], &medium) == S_OK && OnDrop(m_formats[m_accepted], medium, effect))
            ReleaseStgMedium(&medium);
    }
    // the source never deletes what was dropped, even for a move
    m_allowDrop = false;
    *effect = DROPEFFECT_NONE;
    m_accepted = -1;
    return S_OK;
}

bool CDropTargetFileBrowser::OnDrop(const FORMATETC& format, STGMEDIUM& medium, DWORD* effect)
{
    if (format.cfFormat != CF_HDROP || medium.tymed != TYMED_HGLOBAL)
        return true;
    HDROP drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (!drop)
        return true;
    TArray<TStrW> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count && (*effect & DROPEFFECT_COPY); ++i) {
        wchar_t name[MAX_PATH] = {};
        DragQueryFileW(drop, i, name, MAX_PATH);
        TStrW path = MakeSlashPath(name);
        if (IsFile(path)) {
            if (lstrcmpiW(PathFindExtensionW(name), L".lnk") != 0)
                paths.Add(path);
            continue;
        }
        path = MakeSlashDirectoryPath(path);
        if (IsDirectory(path))
            paths.Add(path);
    }
    if (paths.GetCount() > 0)
        SendMessageW(m_owner, WM_FM_ITEMSDROPPED, 0, reinterpret_cast<LPARAM>(&paths));
    GlobalUnlock(medium.hGlobal);
    return true;
}

} // namespace FileManager
} // namespace Velmorak
