// CFolderTree: the left pane, the container's folders as a tree under one root that carries the
// container's name. Children are listed when an item is first expanded.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "ui/controls/ListCtrls.h"
#include <commctrl.h>

namespace Velmorak {
namespace FileManager {

const UINT kFolderTreeId = 1003;

class CFolderTree : public Zuli::CTreeViewCtrl {
public:
    CFolderTree() = default;
    ZULI_DECLARE_CTRL_CLASS()

    // The tree over rect in parent (an existing tree is destroyed first), with the root named
    // name (rootIcon: the container file whose icon it shows, null for an untitled container)
    // standing for folder. Null on failure.
    HWND CreateTree(HWND parent, const RECT& rect, const wchar_t* folder, const wchar_t* name, const wchar_t* rootIcon);
    void Destroy();

    // TVN_ITEMEXPANDINGW: lists the item's subfolders when it opens, drops them when it closes.
    void OnItemExpanding(const NMTREEVIEWW& notify);
    // The folder an item stands for ('/' form, final '/'); empty for none.
    TStrW GetItemFolder(HTREEITEM item) const;
    TStrW GetSelectedFolder() const;
    HTREEITEM GetRoot() const { return m_root; }

private:
    HTREEITEM AddItem(HTREEITEM parent, const wchar_t* text, const TStrW& folder, int image, int selectedImage);
    void AddChildren(HTREEITEM item);

    TArray<TStrW> m_folders;   // item data - 1 indexes it
    HTREEITEM m_root = nullptr;
};

// Whether the folder holds at least one subfolder ('.' and '..' aside).
bool HasSubfolders(const wchar_t* folder);

} // namespace FileManager
} // namespace Velmorak
