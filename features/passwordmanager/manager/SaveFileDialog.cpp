// ShowSaveFileDialog: the Windows save dialog for one file name.
#include "features/passwordmanager/manager/SaveFileDialog.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include <commdlg.h>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

DWORD GetSaveFileDialogFlags()
{
    return OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_LONGNAMES;
}

int ShowSaveFileDialog(HWND owner, const wchar_t* title, const TArray<TStrW>& filters, const wchar_t* initialFolder,
                       const wchar_t* defaultExtension, TStrW& name)
{
    std::vector<wchar_t> filterList;
    for (const TStrW& text : filters) {
        const wchar_t* chars = text.GetBuffer() ? text.GetBuffer() : L"";
        filterList.insert(filterList.end(), chars, chars + wcslen(chars) + 1);
    }
    filterList.push_back(0);
    filterList.push_back(0);
    wchar_t file[MAX_PATH] = {};
    const TStrW proposed = MakeBackslashPath(name);
    if (proposed.GetBuffer())
        lstrcpynW(file, proposed.GetBuffer(), MAX_PATH);
    const TStrW folder = initialFolder && *initialFolder && IsDirectory(initialFolder) ? MakeBackslashPath(initialFolder)
                                                                                       : TStrW();
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filterList.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetBuffer();
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = defaultExtension;
    ofn.Flags = GetSaveFileDialogFlags();
    if (!GetSaveFileNameW(&ofn)) {
        name.Empty();
        return RESULT_USER_CANCELED;
    }
    name = MakeSlashPath(file);
    return RESULT_SUCCESS;
}

} // namespace PasswordManager
} // namespace Velmorak
