// The OLE drop target of the file manager window: which offered formats it takes, the drop
// effect by the keys held, the shell's drag image, and the dropped file list handed to the
// window as paths.
#pragma once
#include "core/com/ComPtr.h"
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <ole2.h>
#include <shlobj.h>

namespace Velmorak {
namespace FileManager {

class CIDropTarget : public IDropTarget {
public:
    explicit CIDropTarget(HWND target);
    virtual ~CIDropTarget();
    CIDropTarget(const CIDropTarget&) = delete;
    CIDropTarget& operator=(const CIDropTarget&) = delete;

    bool AddSupportedFormat(const FORMATETC& format);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // The last release ends the object.
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    // Always ends with DROPEFFECT_NONE, so that the source never deletes what was dropped.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    // True when the medium is the caller's to release.
    virtual bool OnDrop(const FORMATETC& format, STGMEDIUM& medium, DWORD* effect) = 0;

protected:
    bool QueryDrop(DWORD keys, DWORD* effect) const;

private:
    LONG m_refs = 0;
    bool m_allowDrop = false;
    Com::TComPtr<IDropTargetHelper> m_dragImage;
    TArray<FORMATETC> m_formats;
    int m_accepted = -1;
    HWND m_target;
};

// The file manager's target: a dropped file list goes to the owner as WM_USER+101 with the
// existing files and folders (folders ending in '/'); shortcuts, and a move or a link, add
// nothing.
class CDropTargetFileBrowser : public CIDropTarget {
public:
    CDropTargetFileBrowser(HWND target, HWND owner) : CIDropTarget(target), m_owner(owner) {}
    bool OnDrop(const FORMATETC& format, STGMEDIUM& medium, DWORD* effect) override;

private:
    HWND m_owner;
};

} // namespace FileManager
} // namespace Velmorak
