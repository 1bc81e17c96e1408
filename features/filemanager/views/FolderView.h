// The own file lists: CFileListView (files with the folder they lie in, for searches) and
// CFolderView, the simple list of one folder's entries that stands in for the shell's view.
#pragma once
#include "core/text/Str.h"
#include "features/filemanager/views/FileSearch.h"
#include "features/filemanager/views/ViewSettings.h"
#include "ui/controls/ListCtrls.h"
#include <map>
#include <string>
#include <windows.h>

namespace Velmorak {
namespace FileManager {

const UINT kFolderListId = 1006;

class CFileListView : public Zuli::CListViewCtrl {
public:
    CFileListView() = default;
    ZULI_DECLARE_CTRL_CLASS()

    // A list child of parent over rect with the system's image lists; null on failure.
    HWND CreateList(HWND parent, const RECT& rect, UINT id, DWORD style);
    // "IDS_FILENAME" over a third of the width, "IDS_IN_FOLDER" over the rest.
    void InsertFileColumns();
    const TStrW& GetFolder() const { return m_folder; }

protected:
    // Appends a left-aligned column after those there; width 0 sets none.
    void AppendColumn(const wchar_t* text, int width);

    TStrW m_folder;
    RECT m_rect = {};
    HIMAGELIST m_largeImages = nullptr;
    HIMAGELIST m_smallImages = nullptr;
};

// Messages of the list that the file manager window sees as well: keys (Delete), notifications
// and insertions before the list handles them, the context menu instead of the list. Ctrl+A
// selects every row.
class CFolderView : public CFileListView, public CFileSearch {
public:
    static const UINT_PTR kRefreshTimer = 1;
    static const UINT kRefreshMs = 2000;

    // The list of folder (in '/' or '\' form) as a child of parent over its client area; notify
    // receives the forwarded messages. Starts the refresh timer.
    HWND Create(HWND parent, HWND notify, const wchar_t* folder, const CFolderSettings& settings);
    void Destroy();
    // Refills the list from the folder, keeping the selected indices marked.
    void Refresh();
    // The next timer tick refreshes the list.
    void SetRefreshPending() { m_refreshPending = 1; }
    bool IsRefreshPending() const { return m_refreshPending != 0; }
    // The names of the selected rows, in index order; rows without a name are left out.
    TArray<TStrW> GetSelectedNames() const;

    ZULI_BEGIN_MSG_MAP(CFileListView)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
    ZULI_MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ZULI_MESSAGE_HANDLER(WM_NOTIFY, OnForward)
    ZULI_MESSAGE_HANDLER(LVM_INSERTITEMW, OnForward)
    ZULI_END_MSG_MAP()

    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnContextMenu(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnForward(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    void OnFile(const WIN32_FIND_DATAW& found, const wchar_t* path) override { AddRow(found, path); }
    void OnFolder(const WIN32_FIND_DATAW& found, const wchar_t* path) override { AddRow(found, path); }

private:
    // A row's icon and type name, as the shell gives them for its file or folder.
    struct CShellLook {
        int m_icon = 0;
        std::wstring m_type;
    };
    void InsertFolderColumns();
    void AddRow(const WIN32_FIND_DATAW& found, const wchar_t* path);
    const CShellLook& LookOf(const WIN32_FIND_DATAW& found, const wchar_t* path);

    HWND m_notify = nullptr;
    int m_refreshPending = 0;
    std::map<std::wstring, CShellLook> m_looks;   // by lower-case extension, for one refresh
    CShellLook m_single;
};

// Ctrl+A (without Alt or Shift) pressed on a list selects its every row; whether the key was
// that. The shell's view in Wine leaves the key to its host.
bool SelectAllOnCtrlA(HWND list, WPARAM key);

// "short date time" of a file time in the user's local time, without seconds.
TStrW FormatFileTime(const FILETIME& utc);

} // namespace FileManager
} // namespace Velmorak
