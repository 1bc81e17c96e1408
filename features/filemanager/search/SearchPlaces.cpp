// The carrier search's places from the shell's names of folders and drives.
#include "features/filemanager/search/SearchPlaces.h"
#include "core/files/Drive.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include <shellapi.h>
#include <shlobj.h>

namespace Velmorak {
namespace FileManager {

namespace {

TStrW FolderDisplayName(int csidl)
{
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) || !pidl)
        return TStrW();
    SHFILEINFOW info = {};
    const DWORD_PTR done = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof(info),
                                          SHGFI_PIDL | SHGFI_DISPLAYNAME);
    CoTaskMemFree(pidl);
    return done ? TStrW(info.szDisplayName) : TStrW();
}

TStrW DriveDisplayName(const TStrW& drive)
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(drive + L"\\", 0, &info, sizeof(info), SHGFI_DISPLAYNAME) || !info.szDisplayName[0])
        return drive;
    return TStrW(info.szDisplayName);
}

bool IsFloppyLetter(const TStrW& drive)
{
    return drive[0] == L'A' || drive[0] == L'B';
}

} // namespace

TArray<TStrW> GetSearchDrives()
{
    TArray<TStrW> drives;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const wchar_t name[] = {letter, L':', 0};
        if (!IsDevice(name) || IsDeviceCDROM(name) || IsSubstitutedDrive(name))
            continue;
        if (IsDeviceRemoveable(name) || IsDeviceFixed(name))
            drives.Add(TStrW(name));
    }
    return drives;
}

std::vector<CSearchPlace> ListSearchPlaces()
{
    std::vector<CSearchPlace> places;
    for (int csidl : {CSIDL_PERSONAL, CSIDL_MYPICTURES, CSIDL_DESKTOPDIRECTORY}) {
        CSearchPlace place;
        place.text = FolderDisplayName(csidl);
        if (place.text.IsEmpty())
            continue;
        place.value = SEARCHPLACE_FOLDER + uint32_t(csidl);
        const TStrW path = GetSpecialFolderPath(csidl);
        if (!path.IsEmpty())
            place.roots.Add(MakeSlashDirectoryPath(path));
        places.push_back(place);
    }
    const TArray<TStrW> drives = GetSearchDrives();
    CSearchPlace all;
    all.value = SEARCHPLACE_ALL_DRIVES;
    TStrW names;
    for (const TStrW& drive : drives) {
        if (IsFloppyLetter(drive))
            continue;
        if (!names.IsEmpty())
            names += L";";
        names += drive;
        all.roots.Add(drive + L"/");
    }
    all.text = LoadStringTableText(L"IDS_LOCAL_HARDDRIVES") + L" (" + names + L")";
    places.push_back(all);
    for (const TStrW& drive : drives) {
        CSearchPlace place;
        place.text = DriveDisplayName(drive);
        place.value = SEARCHPLACE_DRIVE + uint32_t(drive[0] - L'A');
        place.roots.Add(drive + L"/");
        places.push_back(place);
    }
    return places;
}

int FindAllDrivesPlace(const std::vector<CSearchPlace>& places)
{
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].value == SEARCHPLACE_ALL_DRIVES)
            return int(i);
    return -1;
}

} // namespace FileManager
} // namespace Velmorak
