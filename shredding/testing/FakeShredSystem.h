// Test helper: the engine's system-call table with the system's own functions behind it, set
// for the helper's lifetime. Tests change single answers (attributes, geometry, streams,
// extents, the volume device) and read what the engine did (writes, flushes, renames, opens).
#pragma once
#include "shredding/ShredSystem.h"
#include "shredding/testing/FakeVwin32.h"
#include <windows.h>
#include <winioctl.h>
#include <cwctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Velmorak {

class CFakeShredSystem {
public:
    // One call of the engine, in order: "W<size>" for a write, "F" for a flush.
    std::vector<std::string> calls;
    // The bytes of every write (only with keepWrites).
    std::vector<std::string> writes;
    bool keepWrites = false;
    // Renames as (from, to), '\' form as the engine gave them.
    std::vector<std::pair<std::wstring, std::wstring>> renames;
    std::function<void(const wchar_t* from)> beforeRename;
    // Called with the file's path ('\' form, as the system sees it) before each DeleteFileW.
    std::function<void(const wchar_t* path)> beforeDelete;
    // Opens for writing, in order.
    std::vector<std::wstring> writeOpens;
    // Answers that replace the system's when set.
    DWORD bytesPerSector = 0, sectorsPerCluster = 0;
    const wchar_t* fileSystem = nullptr;
    std::wstring attributePath; // this file gains extraAttributes
    std::wstring linkName;      // listed entries of this name are links (reparse points)
    // Links played as the system resolves them ('\' forms, no final '\'): the link's own path is
    // a stand-in (an empty folder, or a file) whose attributes and listing say reparse point;
    // paths below a folder link reach the target, and a file link opened without
    // FILE_FLAG_OPEN_REPARSE_POINT opens its target. Renaming or deleting the link itself acts
    // on the stand-in. Wine 8 makes no junctions, so the tests play them here.
    std::vector<std::pair<std::wstring, std::wstring>> links;
    DWORD failDeletesWith = 0;  // every DeleteFileW fails with this error
    DWORD extraAttributes = 0;
    std::wstring volumeFile;    // "\\.\X:" opens this file
    std::vector<std::pair<std::wstring, std::wstring>> redirects; // path suffix -> file opened instead
    std::vector<unsigned char> streamAnswer;  // NtQueryInformationFile class 22
    std::vector<unsigned char> extentAnswer;  // FSCTL_GET_RETRIEVAL_POINTERS
    DWORD failWritesWith = 0;   // every write fails with this error
    bool failWritesWithoutCode = false; // every write fails and leaves the last error 0
    bool failVolumeWrites = false;
    bool grantVolumeLock = false; // FSCTL_LOCK_VOLUME answers ("Lock", "Unlock" in calls)
    // Drive X: plays a volume of volumeBytes in driveFolder ('\\' form): "X:\..." paths open there,
    // the bytes written to its files are counted (not stored) and a write beyond the volume is
    // short but answers success, as Wine's does. driveFiles: the bytes written to each file;
    // driveExtents: the ends the files were moved to (taken from the volume, not written).
    std::wstring driveFolder;
    wchar_t driveLetter = L'X';
    uint64_t volumeBytes = 0;
    std::map<std::wstring, uint64_t> driveFiles;
    std::map<std::wstring, uint64_t> driveExtents;
    std::map<std::wstring, uint64_t> driveWritten; // every byte written, kept after deletion
    std::vector<std::pair<std::wstring, uint64_t>> driveDeletions; // with the bytes the file held
    // NTFS on drive X: the volume-data query answers; once the volume is full, a new file takes
    // one of freeRecords (then creating fails) and holds up to recordBytes in its record; the
    // MFT's valid length grows once mftGrowsAfter files were created with CREATE_NEW.
    bool ntfs = false;
    uint64_t mftLength = 1 << 20;
    int freeRecords = -1;       // -1: as many as asked for
    uint32_t recordBytes = 0;
    uint32_t mftGrowsAfter = 0;
    uint32_t newFiles = 0;
    std::map<std::wstring, DWORD> driveCreates; // path -> flags and attributes
    int volumeOpensLeft = -1;   // then "\\.\X:" is refused (access denied); -1: no limit
    std::set<std::wstring> compressedFolders; // "X:\..." answering as compressed
    std::vector<std::wstring> decompressed;
    // Windows 9x: "\\.\vwin32" opens the volume file and plays the device.
    CFakeVwin32 vwin32;
    bool notAdmin = false;  // the user lacks administrator rights
    bool windows9x = false; // the version answer names the 9x line
    uint64_t overstatedBytes = 0; // the free-space answer claims this much more than fits
    // The bytes a file takes: written, or reserved by moving its end.
    uint64_t HeldBytes(const std::wstring& path) const
    {
        const auto written = driveFiles.find(path);
        const auto extent = driveExtents.find(path);
        const uint64_t a = written == driveFiles.end() ? 0 : written->second;
        const uint64_t b = extent == driveExtents.end() ? 0 : extent->second;
        return a > b ? a : b;
    }
    uint64_t UsedBytes() const
    {
        uint64_t used = 0;
        for (const auto& file : driveFiles)
            used += HeldBytes(file.first);
        return used;
    }
    uint64_t RoomBytes() const
    {
        const uint64_t used = UsedBytes();
        return used < volumeBytes ? volumeBytes - used : 0;
    }
    // Windows refuses plain paths of MAX_PATH characters and more (Wine takes them): the
    // table's calls do the same when this is set.
    bool limitPlainPaths = false;

    CFakeShredSystem()
    {
        s_current = this;
        m_table = kwz_SystemDefaults();
        m_table.CreateFileW = &CreateFileFake;
        m_table.WriteFile = &WriteFake;
        m_table.FlushFileBuffers = &FlushFake;
        m_table.GetFileAttributesW = &AttributesFake;
        m_table.GetVolumeInformationW = &VolumeFake;
        m_table.GetDiskFreeSpaceW = &FreeSpaceFake;
        m_table.MoveFileW = &MoveFake;
        m_table.CreateDirectoryW = &CreateDirectoryFake;
        m_table.RemoveDirectoryW = &RemoveDirectoryFake;
        m_table.DeleteFileW = &DeleteFake;
        m_table.GetDiskFreeSpaceExW = &FreeSpaceExFake;
        m_table.FindFirstFileW = &FindFake;
        m_table.FindNextFileW = &FindNextFake;
        m_table.GetVersionExW = &VersionFake;
        m_table.IsUserAnAdmin = &AdminFake;
        m_table.NtQueryInformationFile = &QueryFake;
        m_table.NtFsControlFile = &ControlFake;
        m_table.SetEndOfFile = &SetEndFake;
        m_table.DeviceIoControl = &IoControlFake;
        kwz_SetSystem(&m_table);
    }
    ~CFakeShredSystem()
    {
        kwz_SetSystem(nullptr);
        s_current = nullptr;
    }
    CFakeShredSystem(const CFakeShredSystem&) = delete;
    CFakeShredSystem& operator=(const CFakeShredSystem&) = delete;

    // The answer of a stream query: names with their sizes, each entry 8-byte aligned.
    void SetStreams(const std::vector<std::pair<std::wstring, uint64_t>>& streams)
    {
        streamAnswer.clear();
        for (size_t i = 0; i < streams.size(); ++i) {
            const std::wstring& name = streams[i].first;
            size_t length = 24 + name.size() * 2;
            size_t next = i + 1 < streams.size() ? (length + 7) / 8 * 8 : 0;
            std::vector<unsigned char> entry(next ? next : length);
            uint32_t next32 = uint32_t(next), bytes = uint32_t(name.size() * 2);
            memcpy(&entry[0], &next32, 4);
            memcpy(&entry[4], &bytes, 4);
            memcpy(&entry[8], &streams[i].second, 8);
            memcpy(&entry[16], &streams[i].second, 8);
            memcpy(&entry[24], name.data(), bytes);
            streamAnswer.insert(streamAnswer.end(), entry.begin(), entry.end());
        }
    }
    // The answer of a retrieval-pointer query: (next virtual cluster, logical cluster) pairs
    // from virtual cluster 0.
    void SetExtents(const std::vector<std::pair<int64_t, int64_t>>& extents)
    {
        extentAnswer.assign(16 + extents.size() * 16, 0);
        uint32_t count = uint32_t(extents.size());
        memcpy(&extentAnswer[0], &count, 4);
        for (size_t i = 0; i < extents.size(); ++i) {
            memcpy(&extentAnswer[16 + i * 16], &extents[i].first, 8);
            memcpy(&extentAnswer[24 + i * 16], &extents[i].second, 8);
        }
    }

private:
    bool Refused(const wchar_t* path) const
    {
        if (!limitPlainPaths || wcslen(path) < MAX_PATH || !wcsncmp(path, L"\\\\?\\", 4))
            return false;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return true;
    }
    // The engine puts "\\?\" in front of long paths.
    static const wchar_t* Plain(const wchar_t* path) { return wcsncmp(path, L"\\\\?\\", 4) ? path : path + 4; }
    bool OnDrive(const wchar_t* path) const
    {
        path = Plain(path);
        return !driveFolder.empty() && wchar_t(towupper(path[0])) == driveLetter && path[1] == L':' && path[2] == L'\\';
    }
    std::wstring Map(const wchar_t* path) const
    {
        return Follow(OnDrive(path) ? driveFolder + (Plain(path) + 2) : std::wstring(path));
    }
    // A path below a folder link reaches the link's target.
    std::wstring Follow(const std::wstring& path) const
    {
        const std::wstring plain = Plain(path.c_str());
        for (const auto& link : links) {
            const std::wstring& from = link.first;
            if (plain.size() > from.size() && plain[from.size()] == L'\\' &&
                !_wcsnicmp(plain.c_str(), from.c_str(), from.size()))
                return Follow(link.second + plain.substr(from.size()));
        }
        return path;
    }
    const std::pair<std::wstring, std::wstring>* LinkAt(const wchar_t* path) const
    {
        for (const auto& link : links)
            if (!_wcsicmp(Plain(path), link.first.c_str()))
                return &link;
        return nullptr;
    }
    static BOOL WINAPI CreateDirectoryFake(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
    {
        return ::CreateDirectoryW(s_current->Map(path).c_str(), security);
    }
    static BOOL WINAPI RemoveDirectoryFake(LPCWSTR path)
    {
        return ::RemoveDirectoryW(s_current->Map(path).c_str());
    }
    static BOOL WINAPI DeleteFake(LPCWSTR path)
    {
        CFakeShredSystem& fake = *s_current;
        if (fake.failDeletesWith) {
            SetLastError(fake.failDeletesWith);
            return FALSE;
        }
        if (fake.beforeDelete)
            fake.beforeDelete(fake.Map(path).c_str());
        const BOOL ok = ::DeleteFileW(fake.Map(path).c_str());
        path = Plain(path);
        if (ok && fake.driveFiles.count(path)) {
            fake.driveDeletions.emplace_back(path, fake.HeldBytes(path));
            fake.driveFiles.erase(path);
            fake.driveExtents.erase(path);
        }
        return ok;
    }
    static HANDLE WINAPI FindFake(LPCWSTR path, LPWIN32_FIND_DATAW data)
    {
        HANDLE find = ::FindFirstFileW(s_current->Map(path).c_str(), data);
        if (find != INVALID_HANDLE_VALUE)
            s_current->MarkLink(*data);
        return find;
    }
    static BOOL WINAPI FindNextFake(HANDLE find, LPWIN32_FIND_DATAW data)
    {
        const BOOL found = ::FindNextFileW(find, data);
        if (found)
            s_current->MarkLink(*data);
        return found;
    }
    void MarkLink(WIN32_FIND_DATAW& data) const
    {
        if (!linkName.empty() && linkName == data.cFileName)
            data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        for (const auto& link : links)
            if (!_wcsicmp(link.first.c_str() + link.first.rfind(L'\\') + 1, data.cFileName))
                data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    static BOOL WINAPI AdminFake() { return !s_current->notAdmin; }
    static BOOL WINAPI VersionFake(LPOSVERSIONINFOW version)
    {
        const BOOL ok = ::GetVersionExW(version);
        if (ok && s_current->windows9x)
            version->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        return ok;
    }
    static BOOL WINAPI FreeSpaceExFake(LPCWSTR root, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                       PULARGE_INTEGER free)
    {
        CFakeShredSystem& fake = *s_current;
        if (!fake.OnDrive(root))
            return ::GetDiskFreeSpaceExW(root, available, total, free);
        free->QuadPart = available->QuadPart = fake.RoomBytes() + fake.overstatedBytes;
        total->QuadPart = fake.volumeBytes;
        return TRUE;
    }
    static bool EndsWith(const std::wstring& text, const std::wstring& suffix)
    {
        return text.size() >= suffix.size() && !_wcsicmp(text.c_str() + text.size() - suffix.size(), suffix.c_str());
    }
    static HANDLE WINAPI CreateFileFake(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE model)
    {
        CFakeShredSystem& fake = *s_current;
        if (fake.Refused(path))
            return INVALID_HANDLE_VALUE;
        std::wstring name = fake.Map(path);
        const bool volume = !fake.volumeFile.empty() && name.size() == 6 && !name.compare(0, 4, L"\\\\.\\");
        const bool vwin32 = !fake.volumeFile.empty() && !_wcsicmp(path, L"\\\\.\\vwin32");
        if (volume && !fake.volumeOpensLeft) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (volume && fake.volumeOpensLeft > 0)
            --fake.volumeOpensLeft;
        if (volume || vwin32)
            name = fake.volumeFile;
        if (vwin32) {
            // the device, not the image, goes when it is closed
            access = GENERIC_READ | GENERIC_WRITE;
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            disposition = OPEN_EXISTING;
            flags &= ~DWORD(FILE_FLAG_DELETE_ON_CLOSE);
        }
        for (const auto& redirect : fake.redirects)
            if (EndsWith(name, redirect.first))
                name = redirect.second;
        if (const auto* link = fake.LinkAt(path))
            if (!(flags & FILE_FLAG_OPEN_REPARSE_POINT) && !(flags & FILE_FLAG_BACKUP_SEMANTICS))
                name = link->second; // a file link is followed unless its opener asks otherwise
        const bool folder = (flags & FILE_FLAG_BACKUP_SEMANTICS) != 0;
        if ((access & GENERIC_WRITE) && !folder)
            fake.writeOpens.push_back(Plain(path));
        const std::wstring key = Plain(path);
        if (fake.OnDrive(path) && !folder && !fake.driveFiles.count(key) && disposition != OPEN_EXISTING &&
            fake.freeRecords >= 0 && !fake.RoomBytes()) {
            if (!fake.freeRecords) {
                SetLastError(ERROR_DISK_FULL);
                return INVALID_HANDLE_VALUE;
            }
            --fake.freeRecords;
        }
        HANDLE handle = ::CreateFileW(name.c_str(), access, share, security, disposition, flags, model);
        fake.m_driveHandles.erase(handle);
        fake.m_folderHandles.erase(handle);
        if (handle != INVALID_HANDLE_VALUE && fake.OnDrive(path)) {
            if (folder) {
                fake.m_folderHandles[handle] = key;
            } else {
                fake.m_driveHandles[handle] = key;
                fake.driveFiles[key] += 0;
                fake.driveCreates[key] = flags;
                if (disposition == CREATE_NEW)
                    ++fake.newFiles;
            }
        }
        if (volume || handle == fake.m_volume)
            fake.m_volume = volume ? handle : nullptr; // handle values are reused once closed
        if (vwin32 || handle == fake.m_vwin32)
            fake.m_vwin32 = vwin32 ? handle : nullptr;
        return handle;
    }
    static BOOL WINAPI WriteFake(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
    {
        CFakeShredSystem& fake = *s_current;
        fake.calls.push_back("W" + std::to_string(size));
        if (fake.keepWrites)
            fake.writes.emplace_back(static_cast<const char*>(data), size);
        if (fake.failWritesWithoutCode) {
            SetLastError(0);
            return FALSE;
        }
        if (fake.failWritesWith || (fake.failVolumeWrites && file == fake.m_volume)) {
            SetLastError(fake.failWritesWith ? fake.failWritesWith : ERROR_IO_DEVICE);
            return FALSE;
        }
        const auto drive = fake.m_driveHandles.find(file);
        if (drive != fake.m_driveHandles.end()) {
            const std::wstring& path = drive->second;
            // what the file reserved and has not written yet is its own
            uint64_t room = fake.RoomBytes() + (fake.HeldBytes(path) - fake.driveFiles[path]);
            if (room < size && fake.recordBytes && size <= fake.recordBytes && !fake.driveFiles[path])
                room = size; // small enough to stay inside the file's record
            *written = DWORD(room < size ? room : size);
            fake.driveFiles[path] += *written;
            fake.driveWritten[path] += *written;
            return TRUE;
        }
        return ::WriteFile(file, data, size, written, overlapped);
    }
    static BOOL WINAPI FlushFake(HANDLE file)
    {
        s_current->calls.push_back("F");
        return ::FlushFileBuffers(file);
    }
    static DWORD WINAPI AttributesFake(LPCWSTR path)
    {
        CFakeShredSystem& fake = *s_current;
        if (fake.Refused(path))
            return INVALID_FILE_ATTRIBUTES;
        DWORD attributes = ::GetFileAttributesW(fake.Follow(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !fake.attributePath.empty() && EndsWith(path, fake.attributePath))
            attributes |= fake.extraAttributes;
        if (attributes != INVALID_FILE_ATTRIBUTES && fake.LinkAt(path))
            attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        return attributes;
    }
    static BOOL WINAPI VolumeFake(LPCWSTR root, LPWSTR label, DWORD labelSize, LPDWORD serial, LPDWORD longest,
                                  LPDWORD flags, LPWSTR system, DWORD systemSize)
    {
        CFakeShredSystem& fake = *s_current;
        if (!fake.fileSystem)
            return ::GetVolumeInformationW(root, label, labelSize, serial, longest, flags, system, systemSize);
        wcsncpy(system, fake.fileSystem, systemSize);
        return TRUE;
    }
    static BOOL WINAPI FreeSpaceFake(LPCWSTR root, LPDWORD perCluster, LPDWORD perSector, LPDWORD free, LPDWORD all)
    {
        CFakeShredSystem& fake = *s_current;
        BOOL ok = ::GetDiskFreeSpaceW(root, perCluster, perSector, free, all);
        if (fake.bytesPerSector) {
            *perSector = fake.bytesPerSector;
            *perCluster = fake.sectorsPerCluster;
            ok = TRUE;
        }
        return ok;
    }
    static BOOL WINAPI MoveFake(LPCWSTR from, LPCWSTR to)
    {
        CFakeShredSystem& fake = *s_current;
        if (fake.Refused(from) || fake.Refused(to))
            return FALSE;
        if (fake.beforeRename)
            fake.beforeRename(from);
        fake.renames.emplace_back(from, to);
        return ::MoveFileW(fake.Follow(from).c_str(), fake.Follow(to).c_str());
    }
    static LONG WINAPI QueryFake(HANDLE, KWZ_IO_STATUS* status, PVOID answer, ULONG size, ULONG kind)
    {
        CFakeShredSystem& fake = *s_current;
        if (kind != 22 || fake.streamAnswer.empty() || fake.streamAnswer.size() > size)
            return LONG(0xC0000002); // STATUS_NOT_IMPLEMENTED
        memcpy(answer, fake.streamAnswer.data(), fake.streamAnswer.size());
        status->status = 0;
        status->information = fake.streamAnswer.size();
        return 0;
    }
    static LONG WINAPI ControlFake(HANDLE, HANDLE, PVOID, PVOID, KWZ_IO_STATUS* status, ULONG code, PVOID, ULONG,
                                   PVOID answer, ULONG size)
    {
        CFakeShredSystem& fake = *s_current;
        if (code == FSCTL_LOCK_VOLUME || code == FSCTL_UNLOCK_VOLUME) {
            fake.calls.push_back(code == FSCTL_LOCK_VOLUME ? "Lock" : "Unlock");
            return fake.grantVolumeLock ? 0 : LONG(0xC0000022); // STATUS_ACCESS_DENIED
        }
        if (code == FSCTL_GET_NTFS_VOLUME_DATA && fake.ntfs && size >= 96) {
            // NTFS_VOLUME_DATA_BUFFER: bytes per file record at 40, the MFT's valid length at 48
            memset(answer, 0, 96);
            const uint32_t record = 1024;
            const uint64_t length = fake.mftLength + (fake.newFiles >= fake.mftGrowsAfter ? 64 * record : 0);
            memcpy(static_cast<uint8_t*>(answer) + 40, &record, 4);
            memcpy(static_cast<uint8_t*>(answer) + 48, &length, 8);
            status->status = 0;
            return 0;
        }
        if (code != 0x90073 || fake.extentAnswer.empty() || fake.extentAnswer.size() > size)
            return LONG(0xC0000010); // STATUS_INVALID_DEVICE_REQUEST
        memcpy(answer, fake.extentAnswer.data(), fake.extentAnswer.size());
        status->status = 0;
        return 0;
    }

    static BOOL WINAPI SetEndFake(HANDLE file)
    {
        CFakeShredSystem& fake = *s_current;
        const auto drive = fake.m_driveHandles.find(file);
        if (drive == fake.m_driveHandles.end())
            return ::SetEndOfFile(file);
        LARGE_INTEGER zero = {}, end = {};
        if (!::SetFilePointerEx(file, zero, &end, FILE_CURRENT))
            return FALSE;
        const uint64_t held = fake.HeldBytes(drive->second);
        if (uint64_t(end.QuadPart) > held && uint64_t(end.QuadPart) - held > fake.RoomBytes()) {
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        fake.driveExtents[drive->second] = uint64_t(end.QuadPart);
        return TRUE;
    }
    static BOOL WINAPI IoControlFake(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                     LPDWORD returned, LPOVERLAPPED overlapped)
    {
        CFakeShredSystem& fake = *s_current;
        if (device == fake.m_vwin32 && fake.m_vwin32) {
            const size_t before = fake.vwin32.Writes().size();
            const BOOL ok = fake.vwin32.Call(device, code, in, inSize, out, outSize);
            if (fake.vwin32.Writes().size() > before)
                fake.calls.push_back("W" + std::to_string(fake.vwin32.calls.back().count * 512));
            return ok;
        }
        const auto folder = fake.m_folderHandles.find(device);
        if (folder != fake.m_folderHandles.end() && code == FSCTL_GET_COMPRESSION && outSize >= 2) {
            const USHORT format = fake.compressedFolders.count(folder->second) ? COMPRESSION_FORMAT_DEFAULT
                                                                              : COMPRESSION_FORMAT_NONE;
            memcpy(out, &format, 2);
            return TRUE;
        }
        if (folder != fake.m_folderHandles.end() && code == FSCTL_SET_COMPRESSION && inSize >= 2) {
            USHORT format;
            memcpy(&format, in, 2);
            if (format == COMPRESSION_FORMAT_NONE && fake.compressedFolders.erase(folder->second))
                fake.decompressed.push_back(folder->second);
            return TRUE;
        }
        return ::DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
    }

    KWZ_SYSTEM m_table;
    HANDLE m_volume = nullptr;
    HANDLE m_vwin32 = nullptr;
    std::map<HANDLE, std::wstring> m_driveHandles;
    std::map<HANDLE, std::wstring> m_folderHandles;
    static inline CFakeShredSystem* s_current = nullptr;
};

} // namespace Velmorak
