// The file manager's file dialog and folder browser.
#include "features/filemanager/window/FileDialogs.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include <commdlg.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace Velmorak {
namespace FileManager {

namespace {

// Room for a multiple selection of many long names.
const DWORD kFileBufferChars = 52000;

// Display text and pattern of each filter, each followed by a zero, and a final zero; the
// identifier is not the dialog's business.
std::wstring FilterText(const TArray<TStrW>& filters)
{
    std::wstring text;
    for (int i = 0; i + 1 < filters.GetCount(); i += 3) {
        text += static_cast<const wchar_t*>(filters[i]);
        text += L'\0';
        text += static_cast<const wchar_t*>(filters[i + 1]);
        text += L'\0';
    }
    text += L'\0';
    return text;
}

struct CBrowseStart {
    const wchar_t* title;
    const wchar_t* folder;
};

int CALLBACK OnBrowseEvent(HWND dialog, UINT message, LPARAM parameter, LPARAM data)
{
    const auto* start = reinterpret_cast<const CBrowseStart*>(data);
    if (message == BFFM_INITIALIZED) {
        if (start->folder && *start->folder)
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start->folder));
        if (start->title && *start->title)
            SetWindowTextW(dialog, start->title);
    }
    (void)parameter;   // no message of the dialog's uses it
    // a name typed that is no folder keeps the dialog open
    return message == BFFM_VALIDATEFAILEDW ? 1 : 0;
}

} // namespace

int ShowFileDialog(const CFileDialogRequest& request, TArray<TStrW>& paths, TStrW& folder)
{
    paths.RemoveAll();
    folder.Empty();
    std::vector<wchar_t> buffer(kFileBufferChars, 0);
    const TStrW name = MakeBackslashPath(GetFileNameComponent(MakeSlashPath(request.initialPath)));
    if (name.GetLength() < int(kFileBufferChars))
        wcscpy(buffer.data(), name);
    TStrW startFolder = GetFileObjectPathComponent(MakeSlashPath(request.initialPath));
    if (startFolder.IsEmpty() || !IsDirectory(startFolder))
        startFolder = MakeSlashDirectoryPath(MakeSlashPath(request.initialFolder));
    const TStrW shownFolder = MakeBackslashPath(RemoveTrailingSlash(startFolder));
    const std::wstring filter = FilterText(request.filters);

    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = request.owner;
    ofn.hInstance = GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kFileBufferChars;
    ofn.lpstrInitialDir = !startFolder.IsEmpty() && IsDirectory(startFolder) ? static_cast<const wchar_t*>(shownFolder)
                                                                              : nullptr;
    ofn.lpstrTitle = request.title.IsEmpty() ? nullptr : static_cast<const wchar_t*>(request.title);
    ofn.lpstrDefExt = request.defaultExtension.IsEmpty() ? nullptr : static_cast<const wchar_t*>(request.defaultExtension);
    ofn.Flags = OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_LONGNAMES;
    if (request.mustExist)
        ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (request.multiSelect)
        ofn.Flags |= OFN_ALLOWMULTISELECT;
    // a chosen shortcut stays the file chosen: what is opened here is encrypted, moved or
    // destroyed, never the shortcut's target in its place
    if (request.open)
        ofn.Flags |= OFN_HIDEREADONLY | OFN_NODEREFERENCELINKS;
    if (request.overwritePrompt)
        ofn.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL chosen = request.open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!chosen)
        return RESULT_USER_CANCELED;

    // one name: the whole path; several: the folder, then the names, each ending with a zero
    const wchar_t* first = buffer.data();
    const wchar_t* next = first + wcslen(first) + 1;
    if (!request.multiSelect || !*next) {
        const TStrW path = MakeSlashPath(first);
        paths.Add(path);
        folder = GetFileObjectPathComponent(path);
        return RESULT_SUCCESS;
    }
    folder = MakeSlashDirectoryPath(first);
    for (; *next; next += wcslen(next) + 1) {
        const TStrW path = folder + MakeSlashPath(next);
        if (IsFile(path))
            paths.Add(path);
        else if (IsDirectory(MakeSlashDirectoryPath(path)))
            paths.Add(MakeSlashDirectoryPath(path));
    }
    return RESULT_SUCCESS;
}

int BrowseForFolder(HWND owner, const wchar_t* title, const wchar_t* prompt, const wchar_t* initialFolder,
                    bool newFolderButton, TStrW& folder)
{
    folder.Empty();
    const TStrW start = MakeBackslashPath(RemoveTrailingSlash(MakeSlashPath(initialFolder)));
    CBrowseStart data = {title, start};
    BROWSEINFOW info = {};
    info.hwndOwner = owner ? owner : GetActiveWindow();
    info.lpszTitle = prompt;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE | (newFolderButton ? 0 : BIF_NONEWFOLDERBUTTON);
    info.lpfn = OnBrowseEvent;
    info.lParam = reinterpret_cast<LPARAM>(&data);
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    if (!list)
        return RESULT_USER_CANCELED;
    wchar_t path[MAX_PATH] = {};
    const BOOL named = SHGetPathFromIDListW(list, path);
    CoTaskMemFree(list);
    const TStrW chosen = named ? MakeSlashDirectoryPath(path) : TStrW();
    if (chosen.IsEmpty() || !IsDirectory(chosen))
        return RESULT_DIRECTORY_NOTFOUND;
    folder = chosen;
    return RESULT_SUCCESS;
}

TStrW MenuTextAsTitle(const wchar_t* text)
{
    TStrW title(text ? text : L"");
    title.Replace(L"&", L"");
    title.Replace(L"...", L"");
    return title;
}

} // namespace FileManager
} // namespace Velmorak
