// CFileSearch: a walk over one folder (and, when asked, its subfolders) that hands every file and
// folder to its owner, skipping what the exclusion patterns name.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace FileManager {

class CFileSearch {
public:
    CFileSearch() = default;
    virtual ~CFileSearch() = default;
    CFileSearch(const CFileSearch&) = delete;
    CFileSearch& operator=(const CFileSearch&) = delete;

    // The number of files found (folders are handed on but not counted here); 0 for a missing
    // folder or one that an exclusion names. folder in '/' or '\' form.
    [[nodiscard]] int Search(const wchar_t* folder, const wchar_t* pattern, int recursive);

    // A pattern skips a file or folder whose name matches it (PathMatchSpecW), and a folder whose
    // full path matches it as a folder ("C:\Temp" excludes "C:\Temp\" and everything below).
    void AddExclusion(const wchar_t* pattern) { m_exclusions.Add(TStrW(pattern)); }
    void ClearExclusions() { m_exclusions.RemoveAll(); }
    // Clearing it (from a callback or the messages pumped between files) ends the search.
    void SetRunning(int running) { m_running = running ? 1 : 0; }
    [[nodiscard]] int GetFileCount() const { return m_files; }
    [[nodiscard]] int GetFolderCount() const { return m_folders; }
    // The hit being handed on; its cFileName is the entry's name, path its full path ('\' form).
    const WIN32_FIND_DATAW& GetCurrent() const { return m_current; }

protected:
    virtual void OnFile(const WIN32_FIND_DATAW& found, const wchar_t* path)
    {
        (void)found;   // the default takes no files
        (void)path;   // see above
    }
    virtual void OnFolder(const WIN32_FIND_DATAW& found, const wchar_t* path)
    {
        (void)found;   // the default takes no folders
        (void)path;   // see above
    }
    // Between files: the window repaints during long listings. Tests and walks without a window
    // override it.
    virtual void PumpMessages();

private:
    [[nodiscard]] int SearchFolder(const TStrW& folder, const wchar_t* pattern, int recursive);
    bool MatchesName(const wchar_t* name) const;
    bool MatchesFolder(const wchar_t* path) const;

    TArray<TStrW> m_exclusions;
    WIN32_FIND_DATAW m_current = {};
    int m_running = 1;
    int m_files = 0;
    int m_folders = 0;
};

} // namespace FileManager
} // namespace Velmorak
