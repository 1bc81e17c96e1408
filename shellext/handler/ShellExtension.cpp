// The context-menu handler's COM side: selection, menu insertion and command dispatch.
#include "shellext/handler/ShellExtension.h"
#include "core/com/ServerCounts.h"
#include "shellext/handler/SelectionKind.h"
#include <shellapi.h>
#include <string>
#include <vector>

namespace Velmorak {

bool CShellExtension::ServesInterface(REFIID iid)
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellExtInit) || IsEqualIID(iid, IID_IContextMenu);
}

CShellExtension::CShellExtension()
{
    Com::AddServerObject();
}

CShellExtension::~CShellExtension()
{
    Com::RemoveServerObject();
}

STDMETHODIMP CShellExtension::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellExtInit)) {
        *out = static_cast<IShellExtInit*>(this);
    } else if (IsEqualIID(iid, IID_IContextMenu)) {
        *out = static_cast<IContextMenu*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CShellExtension::AddRef()
{
    return ULONG(InterlockedIncrement(&m_count));
}

STDMETHODIMP_(ULONG) CShellExtension::Release()
{
    LONG count = InterlockedDecrement(&m_count);
    if (count <= 0)
        delete this;
    return ULONG(count < 0 ? 0 : count);
}

void CShellExtension::ReadSelection(IDataObject* data)
{
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (!data || FAILED(data->GetData(&format, &medium)))
        return;
    std::vector<std::wstring> names;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        // the block is read once from its start: asking DragQueryFileW for the i-th name walks
        // the list from its head each time, and a fixed buffer would cut a long name to another
        if (const void* block = GlobalLock(medium.hGlobal)) {
            (void)ReadDroppedNames(block, GlobalSize(medium.hGlobal), names);   // none when refused
            GlobalUnlock(medium.hGlobal);
        }
    }
    ReleaseStgMedium(&medium);
    bool seen[256] = {};
    for (const std::wstring& name : names)
        AddSelectedName(m_selection, name.c_str(), seen);
}

STDMETHODIMP CShellExtension::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY)
{
    try {
        m_selection = CShellSelection();
        ReadSelection(data);
        m_selection.m_count =
            m_selection.m_files.GetCount() + m_selection.m_folders.GetCount() + m_selection.m_driveRoots.GetCount();
        m_kind = ClassifySelection(m_selection);
        m_menuItems.RemoveAll();
        return BuildMenuItems() == 0 ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

STDMETHODIMP CShellExtension::QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT flags)
{
    if (flags & (CMF_NOVERBS | CMF_DEFAULTONLY | CMF_INCLUDESTATIC | CMF_VERBSONLY))
        return E_FAIL;
    try {
        UINT next = first;
        int inserted = 0;
        for (int i = 0; i < m_menuItems.GetCount(); ++i) {
            CShellMenuEntry& entry = m_menuItems[i];
            entry.verbIndex = -1;
            if (!IsShownForSelection(entry.item, m_kind))
                continue;
            if (entry.item.m_askFeature && CanExecuteItem(entry.command) == 0)
                continue;
            if (entry.item.m_text.IsEmpty())
                continue;
            const UINT position = index + (next - first);
            if (!InsertMenuW(menu, position, MF_BYPOSITION | MF_STRING, next, entry.item.m_text))
                continue;
            if (entry.item.m_bitmap)
                SetMenuItemBitmaps(menu, position, MF_BYPOSITION, entry.item.m_bitmap, entry.item.m_checkedBitmap);
            entry.verbIndex = inserted++;
            entry.menuId = next++;
        }
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, USHORT(next - first + 1));
    } catch (...) {
        return E_FAIL;
    }
}

STDMETHODIMP CShellExtension::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    // A verb given as text names none of the entries: only offsets are ours.
    if (!info || !IS_INTRESOURCE(info->lpVerb))
        return S_OK;
    const int verb = LOWORD(reinterpret_cast<ULONG_PTR>(info->lpVerb));
    try {
        for (int i = 0; i < m_menuItems.GetCount(); ++i) {
            if (m_menuItems[i].verbIndex == verb) {
                (void)ExecuteItem(m_menuItems[i].command);  // the feature told the user how it went
                break;
            }
        }
    } catch (...) {
        // no exception crosses into Explorer
    }
    return S_OK;
}

STDMETHODIMP CShellExtension::GetCommandString(UINT_PTR, UINT, UINT*, CHAR*, UINT)
{
    return S_FALSE;
}

} // namespace Velmorak
