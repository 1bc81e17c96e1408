// CZipResources: the process's list of zip resource archives ("*.res" beside the program).
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

// A resource is addressed by an archive path 'res/<TYPE>/<NAME>.<ext>'. A loose file with that
// path in the list's folder overrides every archive; archives are searched from the front.
// Archives are not kept open between lookups, so no file stays locked.
class CZipResources {
public:
    class CZipResource;

    // The archives of the folder of the module that holds this code.
    CZipResources();
    // The archives of the given folder ('/' form, final '/'), for tools and tests.
    explicit CZipResources(const wchar_t* folder);
    ~CZipResources();
    CZipResources(const CZipResources&) = delete;
    CZipResources& operator=(const CZipResources&) = delete;

    // A movable global block with the bytes of the loose file or of the first archive entry
    // found (names ignore case); null when there is none. The caller frees it (GlobalFree).
    HGLOBAL Load(const wchar_t* path);
    // The same from the archives alone, loose files not asked.
    HGLOBAL LoadFromArchives(const wchar_t* path);
    // A temporary file holding the entry, from the first archive that has it; empty when none
    // has. The archive deletes its temporary files when it goes away.
    TStrW GetTempFile(const wchar_t* path);
    // Appends the file entries of every archive, archives in list order, entries in archive
    // order; directory entries are left out.
    void ListEntries(TArray<TStrW>& names);

    // At the product's start: keeps only the archives named in resourceNames (base names) and
    // the "channel" archives, publishes them to other processes under prefix + base name, then
    // puts in front the named archives that other processes published. 0 when every named
    // archive is present, else 1.
    [[nodiscard]] int Share(const wchar_t* prefix, const TArray<TStrW>& resourceNames);

    [[nodiscard]] int GetCount() const { return m_archives.GetCount(); }
    CZipResource* GetAt(int index) const { return m_archives[index]; }
    const TStrW& GetFolder() const { return m_folder; }

private:
    void Fill();

    TStrW m_folder;
    TArray<CZipResource*, CZipResource*> m_archives;
    TArray<TStrW> m_keys;
};

// The name of the shared block that publishes an archive under a sharing key.
TStrW MakeSharedArchiveName(const wchar_t* key);
// The part of a path between the last '/' and the last '.'; empty when either is missing.
TStrW GetArchiveBaseName(const wchar_t* path);

// The names of the archive entries 'res/<type>/<name>.<ext>' (exactly three steps, type compared
// exactly), without the extension, each once, in archive and entry order.
void ListResourceNames(CZipResources& archives, const wchar_t* type, TArray<TStrW>& names);

// The process's list, built from the program folder at start-up.
CZipResources& GetZipResources();

} // namespace Velmorak

#include "core/resources/ZipResource.h"
