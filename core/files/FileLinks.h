// The number of names (hard links) a file has: overwriting a file through one of several names
// would destroy the data the other names still show.
#pragma once
#include <windows.h>
#include <cstdint>

namespace Velmorak {

// The status block of the NT file calls.
struct CNtIoStatus {
    LONG status;
    ULONG_PTR information;
};
// NtQueryInformationFile(file, status, answer, answer size, information class)
using NtQueryInformationFileCall = LONG(WINAPI*)(HANDLE, CNtIoStatus*, PVOID, ULONG, ULONG);

// NTDLL's NtQueryInformationFile, looked up once; null where the system has none (Windows 9x).
NtQueryInformationFileCall GetNtQueryInformationFile();

// How many names the open file has: from its standard information through query, which costs
// no more than a size query (null: not asked); else from the handle information, which also
// asks the volume for its serial number, a slow call on some systems. 1 when neither answers.
uint32_t GetFileLinkCount(HANDLE file, NtQueryInformationFileCall query);
// The same for a path, opened without following a link at its end, through NTDLL's query;
// 1 when nothing of that name can be opened.
uint32_t GetFileLinkCountByPath(const wchar_t* path);

} // namespace Velmorak
