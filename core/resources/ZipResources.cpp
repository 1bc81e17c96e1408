// The process's list of zip resource archives and its sharing between processes.
#include "core/resources/ZipResources.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/system/ProcessObjects.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_ZIP_RESOURCES)
TProcessObject<CZipResources, PROCESS_OBJECT_ZIP_RESOURCES> s_zipResources;

int CollectFile(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t user)
{
    if (!isFolder && name && *name)
        reinterpret_cast<TArray<TStrW>*>(user)->Add(TStrW(root) + relative + name);
    return RESULT_SUCCESS;
}

// A loose file's bytes in a movable block; null when it cannot be read (the archives are
// asked then).
HGLOBAL ReadLooseFile(const TStrW& path)
{
    uint64_t size = GetFileSizeByPath(path);
    if (size > 0x7FFFFFFF)
        return nullptr;
    CFile file;
    if (!file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return nullptr;
    CGlobalBlock block;
    if (!block.Allocate(SIZE_T(size)))
        return nullptr;
    if (size) {
        CGlobalLock lock(block.Get());
        DWORD read = 0;
        if (!lock.Data() || !file.Read(lock.Data(), DWORD(size), &read, nullptr) || read != size)
            return nullptr;
    }
    return block.Detach();
}

} // namespace

CZipResources& GetZipResources()
{
    return s_zipResources.Get();
}

TStrW MakeSharedArchiveName(const wchar_t* key)
{
    return TStrW(L"FD73466D-5E7D-48CB-9D53-C236A2FDED6B-") + (key ? key : L"");
}

TStrW GetArchiveBaseName(const wchar_t* path)
{
    TStrW s(path ? path : L"");
    int slash = s.ReverseFind(L'/');
    int dot = s.ReverseFind(L'.');
    if (slash < 0 || dot < 0 || dot < slash)
        return TStrW();
    return s.Mid(slash + 1, dot - slash - 1);
}

CZipResources::CZipResources() : m_folder(GetModuleDir())
{
    m_keys.SetCompareFunction(CompareStringElements);
    Fill();
}

CZipResources::CZipResources(const wchar_t* folder) : m_folder(MakeSlashDirectoryPath(folder))
{
    m_keys.SetCompareFunction(CompareStringElements);
    Fill();
}

CZipResources::~CZipResources()
{
    // Released here rather than left behind, so their temporary files go with them.
    for (CZipResource* archive : m_archives)
        archive->Release();
    m_archives.RemoveAll();
}

void CZipResources::Fill()
{
    if (m_folder.IsEmpty())
        return;
    TArray<TStrW> files;
    // an unreadable folder has no archives
    (void)EnumerateFilesRecursive(m_folder, L"", CollectFile, 0, 0, WALK_NO_FOLDERS | WALK_NO_RECURSION,
                                  reinterpret_cast<uintptr_t>(&files));
    // Descending by name, ignoring case: later archives ("b.res") are searched first.
    files.SortAscending();
    for (int i = files.GetCount() - 1; i >= 0; --i) {
        if (GetFileExtension(files[i]).Compare(L"res") != 0)
            continue;
        CZipResource* archive = new CZipResource(files[i]);
        if (m_archives.Add(archive) < 0)
            archive->Release();
    }
}

HGLOBAL CZipResources::Load(const wchar_t* path)
{
    if (!path)
        return nullptr;
    TStrW loose = m_folder + path;
    if (IsFile(loose)) {
        if (HGLOBAL block = ReadLooseFile(loose))
            return block;
    }
    return LoadFromArchives(path);
}

HGLOBAL CZipResources::LoadFromArchives(const wchar_t* path)
{
    if (!path)
        return nullptr;
    for (CZipResource* archive : m_archives) {
        if (HGLOBAL block = archive->Load(path))
            return block;
    }
    return nullptr;
}

TStrW CZipResources::GetTempFile(const wchar_t* path)
{
    for (CZipResource* archive : m_archives) {
        TStrW file = archive->GetTempFile(path);
        if (!file.IsEmpty())
            return file;
    }
    return TStrW();
}

void CZipResources::ListEntries(TArray<TStrW>& names)
{
    for (CZipResource* archive : m_archives)
        archive->ListEntries(names);
}

void ListResourceNames(CZipResources& archives, const wchar_t* type, TArray<TStrW>& names)
{
    names.SetCompareFunction(CompareStringElements);
    TArray<TStrW> entries;
    archives.ListEntries(entries);
    TStrW prefix = TStrW(L"res/") + (type ? type : L"") + L"/";
    for (const TStrW& entry : entries) {
        if (!entry.StartsWith(prefix))
            continue;
        TStrW name = entry.Mid(prefix.GetLength());
        if (name.Find(L"/") >= 0)
            continue;
        int dot = name.ReverseFind(L'.');
        if (dot >= 0)
            name = name.Left(dot);
        if (names.Find(name) < 0)
            names.Add(name);
    }
}

int CZipResources::Share(const wchar_t* prefix, const TArray<TStrW>& resourceNames)
{
    TStrW keyPrefix(prefix ? prefix : L"");
    TArray<TStrW> names(resourceNames);
    names.SetCompareFunction(CompareStringElements);
    for (int i = 0; i < m_archives.GetCount();) {
        CZipResource* archive = m_archives[i];
        TStrW base = GetArchiveBaseName(archive->GetPath());
        TStrW lower(base);
        lower.MakeLower();
        if (names.Find(base) < 0 && !lower.StartsWith(TStrW(L"channel"))) {
            // Not released: a caller may still hold it.
            m_archives.RemoveAt(i);
            continue;
        }
        TStrW key = keyPrefix + base;
        if (!archive->HasSharedBlock())
            (void)archive->PublishSharedBlock(MakeSharedArchiveName(key)); // unpublished, it still serves this process
        if (m_keys.Find(key) < 0)
            m_keys.Add(key);
        ++i;
    }
    int result = RESULT_SUCCESS;
    names.SortAscending();
    for (const TStrW& name : names) {
        TStrW key = keyPrefix + name;
        if (m_keys.Find(key) >= 0)
            continue;
        CZipResource* archive = new CZipResource(L"");
        if (archive->AttachSharedBlock(MakeSharedArchiveName(key)) != RESULT_SUCCESS ||
            !m_archives.InsertAt(0, archive)) {
            archive->Release();
            result = RESULT_ERROR;
            continue;
        }
        m_keys.InsertAt(0, key);
    }
    return result;
}

} // namespace Velmorak
