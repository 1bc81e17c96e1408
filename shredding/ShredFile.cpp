// Shredding one file: its streams through the file, or its clusters through the volume, then
// the truncation, the 1980 times, three random names and the deletion.
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredState.h"
#include "shredding/ShredSystem.h"
#include "shredding/ShredWriters.h"
#include "core/base/Result.h"
#include <winioctl.h>
#include <cstring>
#include <vector>

namespace Velmorak {

namespace {

const ULONG kFileStreamInformation = 22;
const ULONG kRetrievalAnswerSize = 0x20010; // 16-byte head and 8192 extents
const LONG kStatusPending = 0x103;
const LONG kStatusBufferOverflow = LONG(0x80000005); // more extents follow
const DWORD kAttributesOnlyThroughClusters =
    FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_SPARSE_FILE;

// One stream of the file to overwrite.
struct CShredListItem {
    TStrW path;
    uint64_t size;
    uint8_t querySize; // the main stream: its size is read from the open stream
};

// A handle of the system table's CreateFileW, closed on every way out.
class CShredHandle {
public:
    explicit CShredHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~CShredHandle() { Close(); }
    CShredHandle(const CShredHandle&) = delete;
    CShredHandle& operator=(const CShredHandle&) = delete;
    void Close()
    {
        if (IsOpen())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    void Reset(HANDLE handle)
    {
        Close();
        m_handle = handle;
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A link that took the file's place after its attributes were read is opened itself, not
// followed: writes through it would overwrite what it points to. Windows 9x knows no links.
HANDLE Open(const wchar_t* path, DWORD access, DWORD share, DWORD flags)
{
    if (kwz_GetState().platformNT)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return kwz_System().CreateFileW(kwz_SystemPath(path), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
}

// The NT functions of the table, else resolved by name from NTDLL.DLL.
struct CNtFunctions {
    decltype(KWZ_SYSTEM::NtQueryInformationFile) queryInformation;
    decltype(KWZ_SYSTEM::NtFsControlFile) fsControl;
    decltype(KWZ_SYSTEM::RtlNtStatusToDosError) statusToError;
};

bool LoadNtFunctions(CNtFunctions& functions)
{
    const KWZ_SYSTEM& system = kwz_System();
    functions.queryInformation = system.NtQueryInformationFile;
    functions.fsControl = system.NtFsControlFile;
    functions.statusToError = system.RtlNtStatusToDosError;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"); // always loaded in an NT process
    if (ntdll && !functions.queryInformation)
        functions.queryInformation = reinterpret_cast<decltype(functions.queryInformation)>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")));
    if (ntdll && !functions.fsControl)
        functions.fsControl = reinterpret_cast<decltype(functions.fsControl)>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtFsControlFile")));
    if (ntdll && !functions.statusToError)
        functions.statusToError = reinterpret_cast<decltype(functions.statusToError)>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    return functions.queryInformation && functions.fsControl && functions.statusToError;
}

// The failure of a scheme writer that returned false: its write error mapped, never success.
// A writer can fail without a system code (a scheme without its patterns, a write that failed
// and left none), and a 0 there would let the caller delete the file as if it were overwritten.
int WriteFailure(const KWZ_STATE& state)
{
    const int result = kwz_MapSystemError(state.writeError, RESULT_FILE_WRITE_ERROR);
    return result ? result : RESULT_FILE_WRITE_ERROR;
}

uint64_t RoundToAllocation(const KWZ_STATE& state, uint64_t size)
{
    uint64_t unit = state.volume.sectorSize > 512 ? state.volume.sectorSize : 512;
    if ((state.options & KWZ_OPTION_CLUSTERS) && state.volume.clusterSize > unit)
        unit = state.volume.clusterSize;
    return (size + unit - 1) / unit * unit;
}


// Appends every named stream that the system lists for the open file (NT). The answer is read
// only as far as the system says it wrote.
bool AddAlternateStreams(HANDLE file, const TStrW& path, std::vector<CShredListItem>& list)
{
    CNtFunctions nt;
    KWZ_STATE& state = kwz_GetState();
    if (!LoadNtFunctions(nt))
        return false;
    KWZ_IO_STATUS status = {};
    if (nt.queryInformation(file, &status, state.buffer, KWZ_WORK_BUFFER_SIZE, kFileStreamInformation) < 0)
        return false;
    const size_t answered = status.information < KWZ_WORK_BUFFER_SIZE ? size_t(status.information)
                                                                      : size_t(KWZ_WORK_BUFFER_SIZE);
    // Offset Length  Entry of the answer (FILE_STREAM_INFORMATION)
    //      0      4  offset of the next entry, 0 for the last
    //      4      4  name length in bytes
    //      8      8  stream size
    //     16      8  allocation size
    //     24      n  name, UTF-16, not terminated (":note:$DATA")
    size_t at = 0;
    for (;;) {
        if (at + 24 > answered)
            break;
        uint32_t next, nameBytes;
        uint64_t size;
        memcpy(&next, state.buffer + at, 4);
        memcpy(&nameBytes, state.buffer + at + 4, 4);
        memcpy(&size, state.buffer + at + 8, 8);
        if (at + 24 + nameBytes > answered)
            break;
        if (nameBytes >= 2) {
            TStrW name;
            wchar_t* chars = name.GetBuffer(int(nameBytes / 2));
            memcpy(chars, state.buffer + at + 24, nameBytes / 2 * 2);
            if (_wcsicmp(name, L"::$DATA") != 0)
                list.push_back({path + name, size, 0});
        }
        if (!next)
            break;
        at += next;
    }
    return true;
}

// How many names the open file has; the table's query of the standard information, else
// NTDLL's, on the NT line.
uint32_t CountLinks(HANDLE file)
{
    NtQueryInformationFileCall query = nullptr;
    if (kwz_GetState().platformNT) {
        query = kwz_System().NtQueryInformationFile;
        if (!query)
            query = GetNtQueryInformationFile();
    }
    return GetFileLinkCount(file, query);
}

// The writers over every extent of the open file that lies on the disk, through the volume.
// written: whether any extent was overwritten. 0, or the failure's code.
int OverwriteClusters(HANDLE file, HANDLE volume, const CNtFunctions& nt, bool& written)
{
    KWZ_STATE& state = kwz_GetState();
    written = false;
    const uint64_t cluster = state.volume.clusterSize;
    if (!cluster)
        return RESULT_DEVICE_ERROR;
    std::vector<uint8_t> answer(kRetrievalAnswerSize);
    int64_t startVcn = 0;
    // The writers take the volume as their target while the extents are written.
    struct CTarget {
        KWZ_STATE& state;
        HANDLE saved;
        ~CTarget() { state.target = saved; }
    } restore{state, state.target};
    state.target = volume;
    for (;;) {
        KWZ_IO_STATUS status = {};
        LONG result = nt.fsControl(file, nullptr, nullptr, nullptr, &status, FSCTL_GET_RETRIEVAL_POINTERS, &startVcn,
                                   sizeof(startVcn), answer.data(), ULONG(answer.size()));
        if (result == kStatusPending) {
            WaitForSingleObject(file, INFINITE);
            result = status.status;
        }
        if (result != 0 && result != kStatusBufferOverflow)
            return result > 0 ? RESULT_SUCCESS : kwz_MapSystemError(nt.statusToError(result), RESULT_FILE_ERROR);
        // Offset Length  RETRIEVAL_POINTERS_BUFFER
        //      0      4  extent count
        //      8      8  starting virtual cluster
        //     16   16 n  extents: next virtual cluster, logical cluster (-1: not on the disk)
        uint32_t count;
        int64_t vcn;
        memcpy(&count, answer.data(), 4);
        memcpy(&vcn, answer.data() + 8, 8);
        if (count > (answer.size() - 16) / 16)
            return RESULT_FILE_ERROR;
        struct CExtent {
            int64_t next, lcn;
        };
        std::vector<CExtent> extents(count);
        if (count)
            memcpy(extents.data(), answer.data() + 16, count * 16);
        uint64_t onDisk = 0;
        int64_t previous = vcn;
        for (const CExtent& extent : extents) {
            if (extent.lcn != -1)
                onDisk += uint64_t(extent.next - previous) * cluster;
            previous = extent.next;
        }
        kwz_ResetCounters();
        state.progressSize = onDisk;
        previous = vcn;
        for (const CExtent& extent : extents) {
            if (extent.lcn != -1) {
                written = true;
                state.start = uint64_t(extent.lcn) * cluster;
                state.byteCount = uint64_t(extent.next - previous) * cluster;
                if (!state.scheme.writer())
                    return WriteFailure(state);
            }
            previous = extent.next;
        }
        if (result != kStatusBufferOverflow || !count)
            return RESULT_SUCCESS;
        startVcn = extents.back().next;
    }
}

// Compressed, encrypted and sparse files: their data are not where writes through the file go.
// 0 when the file was overwritten and deleted; any other result sends the file down the
// ordinary route.
int ShredByClusters()
{
    KWZ_STATE& state = kwz_GetState();
    if (state.volume.fileSystem != KWZ_FS_NTFS)
        return RESULT_FILESYS_WRONG_FILE_SYSTEM;
    CNtFunctions nt;
    if (!LoadNtFunctions(nt))
        return RESULT_NOT_SUPPORTED_BY_OS;
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', state.volume.root[0], L':', 0};
    CShredHandle volume(kwz_System().CreateFileW(device, GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!volume.IsOpen())
        return GetLastError() == ERROR_ACCESS_DENIED ? RESULT_FILE_ACCESSDENIED : RESULT_ERROR;
    CShredHandle file(Open(state.path, GENERIC_READ, 0, 0));
    if (!file.IsOpen())
        file.Reset(Open(state.path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
    if (!file.IsOpen())
        return kwz_MapSystemError(GetLastError(), RESULT_ERROR);
    bool written = false;
    const int result = OverwriteClusters(file.Get(), volume.Get(), nt, written);
    file.Close();
    if (result)
        return result;
    return written ? kwz_DeleteShredded(state.path) : RESULT_FILE_ATTRIBUTE_ERROR;
}

// The scheme's passes over size bytes of the open stream from its start, rounded up to the
// allocation unit; each pass flushed. False when a write failed or the run was cancelled.
bool WriteStream(HANDLE stream, uint64_t size)
{
    KWZ_STATE& state = kwz_GetState();
    const uint64_t rounded = RoundToAllocation(state, size);
    state.slack = uint32_t(rounded - size);
    state.byteCount = rounded;
    state.start = 0;
    state.target = stream;
    kwz_ResetCounters();
    state.progressSize = rounded;
    const bool written = state.scheme.writer();
    state.target = INVALID_HANDLE_VALUE;
    return written;
}

// Overwrites every item, truncates it and dates it back. With listStreams the named streams of
// the main item (the first) are appended to the list once it is open.
int OverwriteStreams(std::vector<CShredListItem>& list, bool listStreams)
{
    KWZ_STATE& state = kwz_GetState();
    for (size_t index = 0; index < list.size(); ++index) {
        const CShredListItem item = list[index]; // the list may grow below
        CShredHandle stream(Open(item.path, GENERIC_READ | GENERIC_WRITE, 0,
                                 FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL));
        if (!stream.IsOpen()) {
            if (const int result = kwz_MapSystemError(GetLastError(), RESULT_ERROR))
                return result;
            continue;
        }
        state.path = item.path;
        uint64_t size = item.size;
        if (item.querySize) {
            LARGE_INTEGER length;
            if (!GetFileSizeEx(stream.Get(), &length))
                return RESULT_FILE_ERROR;
            size = uint64_t(length.QuadPart);
            // Overwriting one name of a file with several would destroy the data the other
            // names still show; the file is only unlinked.
            if (CountLinks(stream.Get()) > 1)
                return RESULT_NOT_SUPPORTED;
            // the named streams follow the main one; no stream information: the main stream alone
            if (listStreams)
                // without stream information the main stream goes alone
                (void)AddAlternateStreams(stream.Get(), item.path, list);
        }
        if (size) {
            if (!WriteStream(stream.Get(), size)) {
                if (!state.abort)
                    return WriteFailure(state);
                continue; // cancelled: the name goes, the rest of the data is not worth a write
            }
            LARGE_INTEGER zero = {};
            if (!SetFilePointerEx(stream.Get(), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(stream.Get()))
                return kwz_MapSystemError(GetLastError(), RESULT_FILE_WRITE_ERROR);
        }
        kwz_SetOldFileTimes(stream.Get());
    }
    return RESULT_SUCCESS;
}

} // namespace

int kwz_OverwriteData(DWORD attributes)
{
    KWZ_STATE& state = kwz_GetState();
    state.phase = KWZ_PHASE_FILE;
    // a link holds no data of its own
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RESULT_SUCCESS;
    if (state.platformNT && (attributes & kAttributesOnlyThroughClusters))
        return RESULT_FILESYS_WRONG_FILE_SYSTEM;
    const TStrW path = state.path;
    // read-only, hidden and system would refuse the open and the deletion; the attributes
    // belong to the file, not to the name, so a file with other names keeps them
    if (attributes & ~DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) {
        if (GetFileLinkCountByPath(kwz_SystemPath(path)) > 1)
            return RESULT_NOT_SUPPORTED;
        (void)SetFileAttributesW(kwz_SystemPath(path), FILE_ATTRIBUTE_NORMAL); // a refusal shows at the open
    }
    CShredHandle stream(Open(path, GENERIC_READ | GENERIC_WRITE, 0, FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL));
    if (!stream.IsOpen()) {
        const int result = kwz_MapSystemError(GetLastError(), RESULT_ERROR);
        return result ? result : RESULT_ERROR;
    }
    LARGE_INTEGER length;
    if (!GetFileSizeEx(stream.Get(), &length))
        return RESULT_FILE_ERROR;
    if (CountLinks(stream.Get()) > 1)
        return RESULT_NOT_SUPPORTED;
    if (state.platformNT && (state.options & KWZ_OPTION_STREAMS)) {
        std::vector<CShredListItem> streams;
        if (AddAlternateStreams(stream.Get(), path, streams) && !streams.empty())
            return RESULT_FILESYS_WRONG_FILE_SYSTEM;
    }
    if (length.QuadPart && !WriteStream(stream.Get(), uint64_t(length.QuadPart))) {
        return state.abort ? RESULT_USER_CANCELED : WriteFailure(state);
    }
    return RESULT_SUCCESS;
}

int kwz_ShredFile()
{
    KWZ_STATE& state = kwz_GetState();
    state.phase = KWZ_PHASE_FILE;
    const TStrW path = state.path;
    const DWORD attributes = kwz_System().GetFileAttributesW(kwz_SystemPath(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_PATH_NOT_FOUND ? RESULT_FILE_NOTFOUND : kwz_MapSystemError(error, RESULT_FILE_NOTFOUND);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RESULT_PARAMETER_INVALID;
    // A symbolic link holds no data of its own; what it points to is somebody else's file.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (kwz_System().DeleteFileW(kwz_SystemPath(path)))
            return RESULT_SUCCESS;
        kwz_GetState().undeleted = path; // the plain deletion would fail the same way
        return kwz_MapSystemError(GetLastError(), RESULT_FILE_ACCESSDENIED);
    }
    // read-only, hidden and system stay off from here on, also when the shredding fails later;
    // a file that has none of them is left as it is (setting attributes is not a cheap call)
    if (attributes & ~DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL))
        (void)SetFileAttributesW(kwz_SystemPath(path), FILE_ATTRIBUTE_NORMAL); // a refusal shows at the open
    if (state.platformNT && (attributes & kAttributesOnlyThroughClusters)) {
        if (ShredByClusters() == RESULT_SUCCESS)
            return RESULT_SUCCESS;
        state.path = path; // the ordinary route, with whatever could not be done above
    }
    std::vector<CShredListItem> list;
    list.push_back({path, 0, 1});
    state.path = path;
    if (const int result = OverwriteStreams(list, state.platformNT && (state.options & KWZ_OPTION_STREAMS)))
        return result;
    state.path = path;
    return kwz_DeleteShredded(path);
}

// 1 January 1980, 00:00 local time, on all three times.
void kwz_SetOldFileTimes(HANDLE handle)
{
    SYSTEMTIME old = {};
    old.wYear = 1980;
    old.wMonth = 1;
    old.wDay = 1;
    FILETIME local, universal;
    if (SystemTimeToFileTime(&old, &local) && LocalFileTimeToFileTime(&local, &universal))
        (void)SetFileTime(handle, &universal, &universal, &universal); // the dates only hide when it was written
}

bool kwz_RenameRandomly(const TStrW& path, TStrW& newPath)
{
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    newPath = path;
    const int slash = path.ReverseFind(L'\\');
    if (slash < 0)
        return false;
    const TStrW folder = path.Left(slash + 1);
    for (int round = 0; round < 3; ++round) {
        TStrW name = newPath.Mid(slash + 1);
        if (name.IsEmpty())
            return false;
        wchar_t* chars = name.GetBuffer(name.GetLength());
        for (int i = 0; chars[i]; ++i) {
            if (chars[i] == L'.')
                continue;
            uint32_t pick = 0;
            if (!kwz_Random().Below(36, pick))
                return true; // no random names to be had: the file goes under the name it has
            chars[i] = kAlphabet[pick];
        }
        const TStrW candidate = folder + chars;
        if (kwz_System().MoveFileW(kwz_SystemPath(newPath), kwz_SystemPath(candidate)))
            newPath = candidate;
    }
    return true;
}

int kwz_DeleteShredded(const TStrW& path)
{
    // the file's own step has mostly done it already; a read-only file cannot be renamed or deleted
    const DWORD attributes = GetFileAttributesW(kwz_SystemPath(path));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & ~DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)))
        (void)SetFileAttributesW(kwz_SystemPath(path), FILE_ATTRIBUTE_NORMAL); // a refusal shows at the deletion
    TStrW last = path;
    if (kwz_GetState().platformNT)
        (void)kwz_RenameRandomly(path, last); // a name that could not change is deleted as it is
    if (kwz_System().DeleteFileW(kwz_SystemPath(last)))
        return RESULT_SUCCESS;
    kwz_GetState().undeleted = last;
    return RESULT_FILE_ACCESSDENIED;
}

} // namespace Velmorak
