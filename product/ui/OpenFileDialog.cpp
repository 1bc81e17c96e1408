// The system's open-file dialog and folder browser.
#include "product/ui/OpenFileDialog.h"
#include "core/base/Result.h"
#include <commdlg.h>
#include <shlobj.h>
#include <vector>

namespace Velmorak {

namespace {

class CSystemOpenFileDialog : public IOpenFileDialog {
public:
    int ShowOpenFileDialog(HWND owner, const wchar_t* filter, int multiSelect, TArray<TStrW>& files) override
    {
        // a multiple selection gives the folder and the names, each ending with a 0
        const DWORD size = 32768;
        std::vector<wchar_t> buffer(size, 0);
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = &buffer[0];
        ofn.nMaxFile = size;
        // a chosen shortcut is the file chosen: the files picked here are shredded, encrypted or
        // moved, and must never be replaced by what a shortcut points to
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NODEREFERENCELINKS |
                    (multiSelect ? OFN_ALLOWMULTISELECT : 0);
        if (!GetOpenFileNameW(&ofn))
            return RESULT_USER_CANCELED;
        const wchar_t* first = &buffer[0];
        const wchar_t* name = first + wcslen(first) + 1;
        if (!*name) {
            files.Add(TStrW(first));
            return 0;
        }
        for (; *name; name += wcslen(name) + 1) {
            TStrW path(first);
            path += L"\\";
            path += name;
            files.Add(path);
        }
        return 0;
    }
    int BrowseForFolder(HWND owner, const wchar_t* title, TStrW& folder) override
    {
        BROWSEINFOW info = {};
        info.hwndOwner = owner;
        info.lpszTitle = title;
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        LPITEMIDLIST list = SHBrowseForFolderW(&info);
        if (!list)
            return RESULT_USER_CANCELED;
        wchar_t path[MAX_PATH] = {};
        const BOOL ok = SHGetPathFromIDListW(list, path);
        CoTaskMemFree(list);
        if (!ok)
            return RESULT_USER_CANCELED;
        folder = path;
        return 0;
    }
};

CSystemOpenFileDialog s_system;
IOpenFileDialog* s_dialog = &s_system;

} // namespace

IOpenFileDialog& GetOpenFileDialog()
{
    return *s_dialog;
}

IOpenFileDialog* SetOpenFileDialog(IOpenFileDialog* dialog)
{
    IOpenFileDialog* previous = s_dialog == &s_system ? nullptr : s_dialog;
    s_dialog = dialog ? dialog : &s_system;
    return previous;
}

} // namespace Velmorak
