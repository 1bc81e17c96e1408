// The number of names of a file, from the system's standard information of the open file.
#include "core/files/FileLinks.h"
#include "core/system/KernelHandle.h"
#include "core/files/Path.h"
#include <cstring>

namespace Velmorak {

namespace {

const ULONG kFileStandardInformation = 5;

} // namespace

NtQueryInformationFileCall GetNtQueryInformationFile()
{
    static const NtQueryInformationFileCall query = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll ? reinterpret_cast<NtQueryInformationFileCall>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")))
                     : nullptr;
    }();
    return query;
}

uint32_t GetFileLinkCount(HANDLE file, NtQueryInformationFileCall query)
{
    if (query) {
        // Offset Length  FILE_STANDARD_INFORMATION
        //      0      8  allocation size
        //      8      8  end of file
        //     16      4  number of links
        //     20      2  delete pending, directory
        uint8_t answer[24] = {};
        CNtIoStatus status = {};
        if (query(file, &status, answer, sizeof(answer), kFileStandardInformation) >= 0 && status.information >= 20) {
            uint32_t links;
            memcpy(&links, answer + 16, 4);
            if (links)
                return links;
        }
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(file, &information) && information.nNumberOfLinks)
        return information.nNumberOfLinks;
    return 1;
}

uint32_t GetFileLinkCountByPath(const wchar_t* path)
{
    const CKernelHandle file(CreateFileW(MakeBackslashPath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                         FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
    if (!file)
        return 1;
    return GetFileLinkCount(file.Get(), GetNtQueryInformationFile());
}

} // namespace Velmorak
