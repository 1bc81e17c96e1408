// The wipes over the encrypted-file code's overwrite-once engine, with the link rules and the
// plain-deletion fall-back that every engine behind these calls must keep.
#include "features/tracedestructor/servants/Wipe.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/fileops/Shredder.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include <windows.h>

namespace Velmorak {

namespace {

// The engine's file wipe with the rules of the trace destructor around it. The folder wipe of
// the base class calls ShredFile for every file, so the rules hold inside folders too.
class CTraceWipeEngine : public COverwriteOnceShredder {
public:
    int ShredFile(const wchar_t* path, ICBFX* sink) override
    {
        const TStrW system = MakeBackslashPath(path);
        const DWORD attributes = GetFileAttributesW(system);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return RESULT_SUCCESS;
        // a file symbolic link: its target belongs to somebody else
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return DeleteFileW(system) ? RESULT_SUCCESS : RESULT_FILE_DELETE_ERROR;
        // The other names keep the data; clearing the read-only flag would change theirs too.
        if (GetHardLinkCount(path) > 1)
            return DeleteFileW(system) ? RESULT_FILE_DELETED_WITHOUT_OVERWRITE : RESULT_FILE_DELETE_ERROR;
        const int wiped = COverwriteOnceShredder::ShredFile(path, sink);
        if (wiped == RESULT_SUCCESS || wiped == RESULT_USER_CANCELED)
            return wiped;
        if (!m_engineCode)
            m_engineCode = wiped;
        if (!IsFile(path))
            return RESULT_FILE_DELETED_WITHOUT_OVERWRITE;
        return DeleteFileObject(path) == RESULT_SUCCESS ? RESULT_FILE_DELETED_WITHOUT_OVERWRITE
                                                        : RESULT_FILE_DELETE_ERROR;
    }

    int EngineCode() const { return m_engineCode; }

private:
    int m_engineCode = 0;
};

// Files only; links among them deleted as links. Folder links are neither reported nor entered.
int WipeEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int, uintptr_t sink, uintptr_t,
              uintptr_t user)
{
    CTraceWipeEngine& engine = *reinterpret_cast<CTraceWipeEngine*>(user);
    return engine.ShredFile(TStrW(root) + relative + name, reinterpret_cast<ICBFX*>(sink));
}

void ReportEngineCode(const CTraceWipeEngine& engine, int* engineCode)
{
    if (engineCode)
        *engineCode = engine.EngineCode();
}

} // namespace

int kwz_WipeFile(const wchar_t* path, uint8_t, ICBFX* sink, int* engineCode)
{
    CTraceWipeEngine engine;
    const int result = engine.ShredFile(path, sink);
    ReportEngineCode(engine, engineCode);
    return result;
}

int kwz_WipeFolder(const wchar_t* folder, uint8_t scheme, ICBFX* sink, int32_t keepFolders, int* engineCode)
{
    CTraceWipeEngine engine;
    ReportEngineCode(engine, engineCode);
    const TStrW path = MakeSlashDirectoryPath(folder);
    if (!IsDirectory(path))
        return RESULT_DIRECTORY_NOTFOUND;
    if (IsLinkEntry(path)) {
        if (keepFolders == 1)
            return RESULT_SUCCESS;
        return RemoveDirectoryW(MakeBackslashPath(RemoveTrailingSlash(path))) ? RESULT_SUCCESS
                                                                                : RESULT_DIRECTORY_DELETE_ERROR;
    }
    int result;
    if (keepFolders == 1)
        result = EnumerateFilesRecursive(path, L"", WipeEntry, reinterpret_cast<uintptr_t>(sink), 0,
                                         WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS | WALK_CONTINUE_ON_ERROR,
                                         reinterpret_cast<uintptr_t>(&engine));
    else
        result = engine.ShredFolderTree(sink, path, scheme, 0);
    ReportEngineCode(engine, engineCode);
    return result;
}

} // namespace Velmorak
