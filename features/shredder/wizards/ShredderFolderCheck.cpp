// The two checks of a folder that joins the shredder's list.
#include "features/shredder/wizards/ShredderFolderCheck.h"
#include "core/files/Drive.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "product/ui/UI.h"
#include <windows.h>

namespace Velmorak::Shredder {

namespace {

const CSystemFolders* s_testFolders = nullptr;

// The canonical folder form with the long names of the parts that exist, in capitals.
TStrW ComparableFolder(const wchar_t* path)
{
    TStrW folder = CanonicalFolderPath(path);
    if (folder.IsEmpty())
        return folder;
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetLongPathNameW(folder.GetBuffer(), buffer, DWORD(sizeof(buffer) / sizeof(buffer[0])));
    if (length > 0 && length < sizeof(buffer) / sizeof(buffer[0]))
        folder = CanonicalFolderPath(buffer);
    folder.MakeUpper();
    return folder;
}

bool StartsWith(const TStrW& text, const TStrW& prefix)
{
    return !prefix.IsEmpty() && text.GetLength() >= prefix.GetLength() &&
           wcsncmp(text.GetBuffer(), prefix.GetBuffer(), size_t(prefix.GetLength())) == 0;
}

} // namespace

CSystemFolders GetSystemFolders()
{
    if (s_testFolders)
        return *s_testFolders;
    CSystemFolders folders;
    folders.m_windows = GetWindowsDir();
    folders.m_profiles = GetProfilesDir();
    return folders;
}

void SetSystemFoldersForTests(const CSystemFolders* folders)
{
    s_testFolders = folders;
}

bool IsDriveRootPath(const wchar_t* path)
{
    if (!path)
        return false;
    const wchar_t letter = path[0];
    const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
    return isLetter && path[1] == L':' && (path[2] == L'/' || path[2] == L'\\') && path[3] == 0;
}

bool IsProtectedSystemFolder(const wchar_t* folder, const CSystemFolders& folders)
{
    const TStrW candidate = ComparableFolder(folder);
    if (candidate.IsEmpty())
        return false;
    const TStrW windows = ComparableFolder(folders.m_windows.IsEmpty() ? L"" : folders.m_windows.GetBuffer());
    if (StartsWith(candidate, windows))
        return true;
    const TStrW profiles = ComparableFolder(folders.m_profiles.IsEmpty() ? L"" : folders.m_profiles.GetBuffer());
    return !profiles.IsEmpty() && candidate.Compare(profiles.GetBuffer()) == 0;
}

int ConfirmFolderToAdd(CUI& ui, const wchar_t* folder)
{
    const TStrW canonical = CanonicalFolderPath(folder);
    if (IsDriveRootPath(canonical.IsEmpty() ? L"" : canonical.GetBuffer())) {
        TStrW device = GetPathDrive(canonical.GetBuffer());
        device.MakeUpper();
        const CTagMap tags(L"DEVICE", device.GetBuffer());
        // a message; the folder is refused all the same
        (void)ui.ShowInformation(tags.ExpandText(LoadStringTableText(L"IDS_SHREDDER_MSG_CANNOTSHREDROOTDIR")), L"", 0);
        return 0;
    }
    if (!IsProtectedSystemFolder(folder, GetSystemFolders()))
        return 1;
    TStrW shown = canonical;
    NormalizePath(shown, 1, 0);
    const CTagMap tags(L"PATH", shown.GetBuffer());
    return ui.AskYesNo(tags.ExpandText(LoadStringTableText(L"IDS_SHREDDER_ASK_SHREDSYSTEMDIR")), 0, L"", 0) ? 1 : 0;
}

} // namespace Velmorak::Shredder
