// The payload of an encrypted file made from a working folder.
#include "crypto/format/EncryptedFilePayload.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/base/ProgressScope.h"
#include <cstdlib>
#include <ctime>

namespace Velmorak {
namespace Encryption {

namespace {

// "~" + a number + ".tmp" that no file of the folder holds; empty when the folder is missing.
TStrW UniqueNameBeside(const wchar_t* path)
{
    const TStrW folder = GetFileObjectPathComponent(path);
    if (folder.IsEmpty() || !IsDirectory(folder))
        return TStrW();
    srand(unsigned(time(nullptr)));
    TStrW name;
    do
        name.Format(L"~%d.tmp", rand());
    while (IsFile(folder + name));
    return name;
}

struct PayloadWalk {
    CVariantContainer* files;
    ICBFX* sink;
};

int AddEntry(const wchar_t*, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
             uintptr_t user)
{
    PayloadWalk& walk = *reinterpret_cast<PayloadWalk*>(user);
    CFileObject file;
    file.Init(relative, name, isFolder ? FILEOBJECT_DIRECTORY : FILEOBJECT_FILE);
    walk.files->AddFileObject(file);
    return NotifyCBFX(walk.sink, CBFX_POSITION, 0.0);
}

} // namespace

bool CanMakeTempNameBeside(const wchar_t* path)
{
    return !UniqueNameBeside(path).IsEmpty();
}

bool IsFileReplaceable(const wchar_t* path)
{
    const TStrW unique = UniqueNameBeside(path);
    if (unique.IsEmpty())
        return false;
    {
        // whether this open succeeds does not decide: the renames below do
        CFile probe;
        (void)probe.Open(path, FILE_OPEN_READ | FILE_OPEN_WRITE | FILE_OPEN_OPEN_EXISTING);
    }
    if (RenameFileInFolder(path, unique) != RESULT_SUCCESS)
        return false;
    // a file that could not get its name back would be missing from the payload
    return RenameFileInFolder(GetFileObjectPathComponent(path) + unique, GetFileNameComponent(path)) == RESULT_SUCCESS;
}

int BuildPayload(const wchar_t* folder, CVariantContainer& files, CBFXCONTEXT* sink)
{
    (void)files.Reset();
    int result = RESULT_SUCCESS;
    {
        ProgressStep step(sink, 30.0);
        ProgressScope scope(sink);
        if (IsFile(folder)) {
            CFileObject file;
            file.Init(L"", GetFileNameComponent(folder), FILEOBJECT_FILE);
            files.AddFileObject(file);
        } else {
            PayloadWalk walk{&files, sink};
            result = EnumerateFilesRecursive(folder, L"", AddEntry, 0, 0, 0, reinterpret_cast<uintptr_t>(&walk));
        }
    }
    if (result != RESULT_SUCCESS)
        return result;
    ProgressStep step(sink, 70.0);
    ProgressScope scope(sink);
    const TStrW base = IsFile(folder) ? GetFileObjectPathComponent(folder) : TStrW(folder);
    const int count = files.GetCount();
    for (int i = 0; i < count; ++i) {
        CVariant child = files.GetAt(i);
        CFileObject* file = child.GetFileObject();
        if (file && !file->IsFolderEntry()) {
            const TStrW path = base + file->GetString(FILEOBJECT_FOLDER, L"") + file->GetString(FILEOBJECT_NAME, L"");
            if (!IsFileReplaceable(path))
                return RESULT_FILE_ACCESSDENIED;
        }
        (void)scope.SetPosition(double(i + 1) * 100 / count);
    }
    return RESULT_SUCCESS;
}

} // namespace Encryption
} // namespace Velmorak
