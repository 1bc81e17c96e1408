// CFile: a Windows file handle owned by a stack object, opened by a word of open flags.
#include "core/files/File.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/text/Str.h"

namespace Velmorak {

namespace {

struct FlagBit {
    uint32_t flag;
    DWORD value;
};

const FlagBit kAccess[] = {{0x1, GENERIC_READ}, {0x2, GENERIC_WRITE}};
const FlagBit kShare[] = {{0x4, FILE_SHARE_DELETE}, {0x8, FILE_SHARE_READ}, {0x10, FILE_SHARE_WRITE}};
// In order of precedence.
const FlagBit kDisposition[] = {{0x20, CREATE_NEW}, {0x40, CREATE_ALWAYS}, {0x80, OPEN_EXISTING},
                                {0x100, OPEN_ALWAYS}, {0x200, TRUNCATE_EXISTING}};
// 0x2000 stands for FILE_ATTRIBUTE_NORMAL, which the default below supplies.
const FlagBit kAttributes[] = {
    {0x400, FILE_ATTRIBUTE_ARCHIVE}, {0x800, FILE_ATTRIBUTE_ENCRYPTED}, {0x1000, FILE_ATTRIBUTE_HIDDEN},
    {0x4000, FILE_ATTRIBUTE_NOT_CONTENT_INDEXED}, {0x8000, FILE_ATTRIBUTE_OFFLINE},
    {0x10000, FILE_ATTRIBUTE_READONLY}, {0x20000, FILE_ATTRIBUTE_SYSTEM}, {0x40000, FILE_ATTRIBUTE_TEMPORARY}};
const FlagBit kFileFlags[] = {
    {0x80000, FILE_FLAG_WRITE_THROUGH}, {0x100000, FILE_FLAG_OVERLAPPED}, {0x200000, FILE_FLAG_NO_BUFFERING},
    {0x400000, FILE_FLAG_RANDOM_ACCESS}, {0x800000, FILE_FLAG_SEQUENTIAL_SCAN},
    {0x1000000, FILE_FLAG_DELETE_ON_CLOSE}};

template <size_t N>
DWORD Collect(const FlagBit (&table)[N], uint32_t flags)
{
    DWORD value = 0;
    for (const FlagBit& bit : table)
        if (flags & bit.flag)
            value |= bit.value;
    return value;
}

} // namespace

CFileOpenArgs TranslateOpenFlags(uint32_t flags)
{
    CFileOpenArgs args;
    args.access = Collect(kAccess, flags);
    args.share = Collect(kShare, flags);
    args.disposition = OPEN_ALWAYS;
    for (const FlagBit& bit : kDisposition)
        if (flags & bit.flag) {
            args.disposition = bit.value;
            break;
        }
    args.attributes = Collect(kAttributes, flags);
    if (!args.attributes)
        args.attributes = FILE_ATTRIBUTE_NORMAL;
    args.attributes |= Collect(kFileFlags, flags);
    return args;
}

bool CFile::Close()
{
    if (!m_handle || !Remember(CloseHandle(m_handle) != FALSE))
        return false;
    m_handle = nullptr;
    return true;
}

bool CFile::Open(const wchar_t* path, uint32_t flags)
{
    return OpenHandle(path, flags) != nullptr;
}

HANDLE CFile::OpenHandle(const wchar_t* path, uint32_t flags)
{
    if (m_handle)
        Close();
    CFileOpenArgs args = TranslateOpenFlags(flags);
    TStrW system = MakeBackslashPath(path);
    HANDLE handle = CreateFileW(system, args.access, args.share, nullptr, args.disposition, args.attributes, nullptr);
    TStrA narrow;
    if (handle == INVALID_HANDLE_VALUE && MakeNarrowRetryPath(system, narrow))
        handle = CreateFileA(narrow, args.access, args.share, nullptr, args.disposition, args.attributes, nullptr);
    m_handle = Remember(handle != INVALID_HANDLE_VALUE) ? handle : nullptr;
    return m_handle;
}

bool CFile::Read(void* buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped)
{
    return Remember(ReadFile(m_handle, buffer, bytes, bytesRead, overlapped) != FALSE);
}

bool CFile::Write(const void* buffer, DWORD bytes, DWORD* bytesWritten, OVERLAPPED* overlapped)
{
    return Remember(WriteFile(m_handle, buffer, bytes, bytesWritten, overlapped) != FALSE);
}

DWORD CFile::Seek(LONG distanceLow, LONG* distanceHigh, DWORD method)
{
    return SetFilePointer(m_handle, distanceLow, distanceHigh, method);
}

uint64_t CFile::SetPosition(LONG distance, DWORD method)
{
    return Seek(distance, nullptr, method);
}

bool CFile::SetLength(DWORD length)
{
    // A high word of 0 makes the low word unsigned, so lengths of 2 to 4 GiB work too.
    DWORD position = Seek(0, nullptr, FILE_CURRENT);
    LONG high = 0;
    Seek(LONG(length), &high, FILE_BEGIN);
    bool done = Remember(SetEndOfFile(m_handle) != FALSE);
    high = 0;
    Seek(LONG(position), &high, FILE_BEGIN);
    return done;
}

void CFile::Attach(HANDLE handle)
{
    Close();
    m_handle = handle;
}

HANDLE CFile::Detach()
{
    HANDLE handle = m_handle;
    m_handle = nullptr;
    return handle;
}

} // namespace Velmorak
