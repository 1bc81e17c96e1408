// The folder tree: the root, children on demand, the folders behind the items.
#include "features/filemanager/views/FolderTree.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include "features/filemanager/views/FileSearch.h"
#include <shellapi.h>

namespace Velmorak {
namespace FileManager {

namespace {

// The image an untitled container's root shows.
const int kUntitledImage = 3;

class CSubfolderList : public CFileSearch {
public:
    TArray<TStrW> m_names;

protected:
    void OnFolder(const WIN32_FIND_DATAW& found, const wchar_t*) override { m_names.Add(TStrW(found.cFileName)); }
    void PumpMessages() override {}
};

int SmallIcon(const wchar_t* path, UINT flags)
{
    SHFILEINFOW info = {};
    SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | flags);
    return info.iIcon;
}

} // namespace

bool HasSubfolders(const wchar_t* folder)
{
    CSubfolderList list;
    (void)list.Search(folder, L"*", 0);   // an unreadable folder shows no subfolders
    return list.m_names.GetCount() > 0;
}

HWND CFolderTree::CreateTree(HWND parent, const RECT& rect, const wchar_t* folder, const wchar_t* name,
                             const wchar_t* rootIcon)
{
    Destroy();
    RECT r = rect;
    if (!Create(parent, &r, L"",
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_NOTOOLTIPS, 0,
                reinterpret_cast<HMENU>(UINT_PTR(kFolderTreeId))))
        return nullptr;
    SHFILEINFOW info = {};
    SetImageList(reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info),
                                                             SHGFI_SYSICONINDEX | SHGFI_SMALLICON)),
                 TVSIL_NORMAL);
    SendMessageW(m_hWnd, TVM_SETSCROLLTIME, 100, 0);
    const int image = rootIcon && *rootIcon ? SmallIcon(MakeBackslashPath(rootIcon), 0) : kUntitledImage;
    m_root = AddItem(TVI_ROOT, name, MakeSlashDirectoryPath(folder), image, image);
    SelectItem(m_root);
    SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root));
    return m_hWnd;
}

void CFolderTree::Destroy()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_root = nullptr;
    m_folders.RemoveAll();
}

HTREEITEM CFolderTree::AddItem(HTREEITEM parent, const wchar_t* text, const TStrW& folder, int image,
                               int selectedImage)
{
    m_folders.Add(folder);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = parent == TVI_ROOT ? TVI_LAST : TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = LPARAM(m_folders.GetCount());
    insert.item.cChildren = HasSubfolders(folder) ? 1 : 0;
    return InsertItem(insert);
}

void CFolderTree::AddChildren(HTREEITEM item)
{
    const TStrW folder = GetItemFolder(item);
    CSubfolderList list;
    (void)list.Search(folder, L"*", 0);   // an unreadable folder shows no children
    for (int i = 0; i < list.m_names.GetCount(); ++i) {
        const TStrW child = MakeSlashDirectoryPath(folder + list.m_names[i]);
        const TStrW shown = MakeBackslashPath(child);
        AddItem(item, list.m_names[i], child, SmallIcon(shown, 0), SmallIcon(shown, SHGFI_OPENICON));
    }
}

void CFolderTree::OnItemExpanding(const NMTREEVIEWW& notify)
{
    if (notify.action == TVE_COLLAPSE) {
        SendMessageW(m_hWnd, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                     reinterpret_cast<LPARAM>(notify.itemNew.hItem));
        return;
    }
    if (GetNextItem(notify.itemNew.hItem, TVGN_CHILD))
        return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    AddChildren(notify.itemNew.hItem);
    SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    SetCursor(previous);
}

TStrW CFolderTree::GetItemFolder(HTREEITEM item) const
{
    if (!item)
        return TStrW();
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!GetItem(data) || data.lParam < 1 || data.lParam > m_folders.GetCount())
        return TStrW();
    return m_folders[int(data.lParam) - 1];
}

TStrW CFolderTree::GetSelectedFolder() const
{
    return GetItemFolder(GetNextItem(nullptr, TVGN_CARET));
}

} // namespace FileManager
} // namespace Velmorak
