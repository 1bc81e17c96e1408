// The payload of an encrypted file made from a working folder.
#include "crypto/format/EncryptedFilePayload.h"
#include "core/system/KernelHandle.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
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

// The question is whether the file could be renamed within its folder, that is whether no
// other program holds it open without letting others delete it. Opening it for deletion with
// every kind of sharing gets the system's answer to exactly that, without touching the name:
// renaming every file of the tree away and back left a file under a temporary name when the
// second rename failed, and each rename looks up a name that does not exist yet, which some
// file systems answer by reading through the whole folder, so a tree of many files took time
// growing with the square of their number.
bool IsFileReplaceable(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    const CKernelHandle probe(CreateFileW(MakeBackslashPath(path), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                          FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return bool(probe);
}

int BuildPayload(const wchar_t* folder, CVariantContainer& files, CBFXCONTEXT* sink, int check)
{
    (void)files.Reset(); // Reset answers the emptied variant itself
    int result = RESULT_SUCCESS;
    {
        ProgressStep step(sink, check == PAYLOAD_CHECK_WHEN_PACKED ? 100.0 : 30.0);
        ProgressScope scope(sink);
        if (IsFile(folder)) {
            CFileObject file;
            file.Init(L"", GetFileNameComponent(folder), FILEOBJECT_FILE);
            files.AddFileObject(file);
        } else {
            // every folder of the user's tree, also one that happens to be named like a recycle bin
            PayloadWalk walk{&files, sink};
            result = EnumerateFilesRecursive(folder, L"", AddEntry, 0, 0, WALK_SPECIAL_FOLDERS,
                                             reinterpret_cast<uintptr_t>(&walk));
        }
    }
    if (result != RESULT_SUCCESS || check == PAYLOAD_CHECK_WHEN_PACKED)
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
        (void)scope.SetPosition(double(i + 1) * 100 / count); // an abort is seen at the next file
    }
    return RESULT_SUCCESS;
}

} // namespace Encryption
} // namespace Velmorak
