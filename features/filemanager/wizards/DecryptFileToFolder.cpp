// The content of an encrypted file or carrier into a folder, through a working copy of its own.
#include "features/filemanager/wizards/DecryptFileToFolder.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/fileops/Shredder.h"
#include "features/filemanager/core/FileManCore.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/FileManNames.h"
#include "features/filemanager/window/FileManWin.h"

namespace Velmorak::FileManager {

namespace {

class CProgressCore : public CFileManCoreImpl {
public:
    explicit CProgressCore(IProgressView* progress) : m_progress(progress) {}
    int OnProgress(int, int percentage, int) override
    {
        if (m_progress)
            m_progress->ShowProgress(percentage);
        return RESULT_SUCCESS;
    }

private:
    IProgressView* m_progress;
};

// The entries directly in folder, as container paths ("/name", "/name/" for a folder).
void ListTopItems(const TStrW& folder, TArray<TStrW>& items)
{
    WIN32_FIND_DATAW found = {};
    HANDLE find = FindFirstFileW(MakeBackslashPath(MakeSlashDirectoryPath(folder) + L"*"), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0)
            continue;
        TStrW item = TStrW(L"/") + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            item += L"/";
        items.Add(item);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

} // namespace

int DecryptFileToFolder(const wchar_t* path, const CPassword& password, const wchar_t* targetFolder,
                        IProgressView* progress)
{
    if (!path || !IsFile(path))
        return RESULT_FILE_NOTFOUND;
    TStrW target = MakeSlashDirectoryPath(targetFolder);
    if (target.IsEmpty()) {
        CFileManItem item;
        item.SetPath(path);
        target = GetDecryptTargetFolder(item, false);
    }
    CProgressCore core(progress);
    int result = core.Open(path, password);
    if (result != RESULT_SUCCESS) {
        (void)core.Close(0, 0);   // the open's failure is the one to report
        return result;
    }
    const bool existed = IsDirectory(target);
    if (!existed && CreateDirectoryTree(target) != RESULT_SUCCESS) {
        (void)core.Close(0, 0);   // the folder's failure is the one to report
        return RESULT_DIRECTORY_NOTFOUND;
    }
    // item by item, so that a folder that is there already takes the content beside what it
    // holds, and a name taken there fails rather than being replaced
    TArray<TStrW> items;
    ListTopItems(core.GetWorkFolder(), items);
    result = items.GetCount() ? core.Extract(&items, target, 0) : RESULT_SUCCESS;
    (void)core.Close(0, 0);   // nothing to save: the copy only read
    // only a folder this call made goes; one that was there holds the user's files too. What
    // it took of the content is plain text: it is shredded, never merely deleted.
    if (result != RESULT_SUCCESS && !existed)
        (void)ShredFolderTree(nullptr, target, 0, 0);   // the extraction's failure is the one to report
    return result;
}

} // namespace Velmorak::FileManager
