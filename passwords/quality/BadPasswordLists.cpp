// CBadPasswordLists: finding the lists and looking a password up in them.
#include "passwords/quality/BadPasswordLists.h"
#include "passwords/quality/BadPasswordListMatcher.h"
#include "core/files/File.h"
#include "crypto/keys/Password.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Velmorak {

namespace {

const int kShortestLookedUp = 5;

TStrW ModuleFolder()
{
    wchar_t path[MAX_PATH] = L"";
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return TStrW();
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash)
        *slash = 0;
    return TStrW(path);
}

bool HasListExtension(const wchar_t* name)
{
    const wchar_t* dot = wcsrchr(name, L'.');
    if (!dot)
        return false;
    TStrW extension(dot + 1);
    return extension.MakeLower() == L"bpl";
}

} // namespace

CBadPasswordLists::CBadPasswordLists()
{
    Collect(ModuleFolder());
}

CBadPasswordLists::CBadPasswordLists(const wchar_t* folder)
{
    Collect(folder);
}

void CBadPasswordLists::Collect(const wchar_t* folder)
{
    if (!folder || !*folder)
        return;
    TStrW base(folder);
    base.Replace(L'/', L'\\');
    if (base.GetBuffer()[base.GetLength() - 1] != L'\\')
        base += L"\\";
    struct Entry {
        uint64_t size;
        TStrW path;
    };
    std::vector<Entry> found;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(base + L"*", &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!HasListExtension(data.cFileName))
            continue;
        // folders count as size 0, as missing files would
        const bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const uint64_t size = folderEntry ? 0 : (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        found.push_back({size, base + data.cFileName});
    } while (FindNextFileW(search, &data));
    FindClose(search);
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.size < b.size; });
    for (const Entry& entry : found)
        m_paths.Add(entry.path);
}

int CBadPasswordLists::Contains(const CPassword& password) const
{
    TStrW text = password.GetPassword();
    int listed = 0;
    if (text.GetLength() >= kShortestLookedUp) {
        for (int i = 0; i < m_paths.GetCount() && !listed; ++i) {
            CFile file;
            if (!file.Open(m_paths[i], FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
                continue;
            listed = BadPasswordListMatcher::Search(&file, text, BadPasswordListMatcher::MODE_PREFIX) ? 1 : 0;
        }
    }
    text.Empty();
    return listed;
}

} // namespace Velmorak
