// The content of an encrypted file or carrier into a folder, through a working copy of its own.
#include "features/filemanager/wizards/DecryptFileToFolder.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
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
        (void)core.Close(0, 0);
        return RESULT_DIRECTORY_NOTFOUND;
    }
    result = core.Extract(nullptr, target, 0);
    (void)core.Close(0, 0);   // nothing to save: the copy only read
    // only a folder this call made goes; one that was there holds the user's files too
    if (result != RESULT_SUCCESS && !existed)
        (void)DeleteDirectoryTree(target);
    return result;
}

} // namespace Velmorak::FileManager
