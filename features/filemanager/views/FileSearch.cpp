// The folder walk of the file lists: CFindFile over folder + pattern, exclusions by name and path.
#include "features/filemanager/views/FileSearch.h"
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include <shlwapi.h>

namespace Velmorak {
namespace FileManager {

namespace {

// '\' form with exactly one trailing '\', so "C:\a" and "C:\a\" compare alike.
TStrW FolderForm(const wchar_t* path)
{
    TStrW form = MakeBackslashPath(path);
    while (form.GetLength() > 0 && form[form.GetLength() - 1] == L'\\')
        form = form.Left(form.GetLength() - 1);
    form += L"\\";
    return form;
}

bool IsDotEntry(const wchar_t* name)
{
    return !wcscmp(name, L".") || !wcscmp(name, L"..");
}

} // namespace

void CFileSearch::PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // the program is ending: the walk stops, and the loop the quit belongs to still sees it
        if (msg.message == WM_QUIT) {
            m_running = 0;
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool CFileSearch::MatchesName(const wchar_t* name) const
{
    for (int i = 0; i < m_exclusions.GetCount(); ++i)
        if (PathMatchSpecW(name, m_exclusions[i]))
            return true;
    return false;
}

bool CFileSearch::MatchesFolder(const wchar_t* path) const
{
    const TStrW folder = FolderForm(path);
    for (int i = 0; i < m_exclusions.GetCount(); ++i)
        if (PathMatchSpecW(folder, FolderForm(m_exclusions[i])))
            return true;
    return false;
}

int CFileSearch::Search(const wchar_t* folder, const wchar_t* pattern, int recursive)
{
    m_files = 0;
    m_folders = 0;
    if (!folder || !*folder)
        return 0;
    const TStrW start = FolderForm(folder);
    if (!IsDirectory(MakeSlashDirectoryPath(folder)) || MatchesFolder(start))
        return 0;
    return SearchFolder(start, pattern && *pattern ? pattern : L"*.*", recursive);
}

int CFileSearch::SearchFolder(const TStrW& folder, const wchar_t* pattern, int recursive)
{
    CFindFile find;
    WIN32_FIND_DATAW data = {};
    int found = 0;
    for (bool more = find.FindFirst(folder + pattern, data); more && m_running; more = find.FindNext(data)) {
        if (IsDotEntry(data.cFileName))
            continue;
        m_current = data;
        const TStrW path = folder + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (MatchesFolder(path) || MatchesName(data.cFileName))
                continue;
            OnFolder(data, path);
            ++m_folders;
            if (recursive)
                found += SearchFolder(path + L"\\", pattern, recursive);
        } else {
            if (MatchesName(data.cFileName))
                continue;
            OnFile(data, path);
            ++found;
            ++m_files;
            PumpMessages();
        }
    }
    return found;
}

} // namespace FileManager
} // namespace Velmorak
