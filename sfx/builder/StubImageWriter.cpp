// Writing a self-extracting program.
#include "sfx/builder/StubImageWriter.h"
#include "sfx/payload/PeImage.h"
#include "sfx/payload/SelfExtractorPayload.h"
#include "sfx/common/SfxBlock.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxHandle.h"
#include "core/base/LittleEndian.h"
#include "core/base/Result.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace Sfx {

namespace {

const uint32_t kCopyBlock = 65535;

uint32_t Field(const uint8_t* entry, uint32_t at) { return ReadLE32(entry + at); }
void SetField(uint8_t* entry, uint32_t at, uint32_t value) { WriteLE32(entry + at, value); }

// The bytes a section spans in memory, from its address.
uint32_t Span(const uint8_t* entry, uint32_t alignment)
{
    const uint32_t virtualSize = Field(entry, kSecVirtualSize), raw = Field(entry, kSecSizeOfRawData);
    return AlignUp(virtualSize > raw ? virtualSize : raw, alignment);
}

bool Write(HANDLE file, const void* bytes, uint32_t size)
{
    DWORD written = 0;
    return size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
}

bool WriteZeros(HANDLE file, uint32_t size)
{
    static const uint8_t kZeros[4096] = {};
    while (size > 0) {
        const uint32_t part = size < sizeof(kZeros) ? size : uint32_t(sizeof(kZeros));
        if (!Write(file, kZeros, part))
            return false;
        size -= part;
    }
    return true;
}

// A name beside the output that no file has, created empty and not shared.
HANDLE CreateBesideOutput(const char* output, CSfxString& path)
{
    for (int draw = 0; draw < 100; ++draw) {
        path.Format("%s.%lu_%d.tmp", output, GetCurrentProcessId(), draw);
        HANDLE file =
            CreateFileA(ToWindowsPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    path.Empty();
    return INVALID_HANDLE_VALUE;
}

// The stub, its padding, the section content and its padding into the open file.
bool WriteImage(HANDLE out, HANDLE in, uint32_t payloadSize, const uint8_t* stub, uint32_t stubSize, int recordsFlag,
                const SelfExtractorRecord* records)
{
    uint64_t contentSize = uint64_t(kRecordsHeaderSize) + payloadSize;
    if (recordsFlag)
        for (int i = 0; i < kPackageRecordCount; ++i)
            contentSize += records[i].size;
    const uint32_t alignedStub = AlignUp(stubSize, kPayloadAlignment);
    // the image's size must stay a 32-bit number, and so must every header field
    if (stubSize < kPayloadAlignment || contentSize > 0x7FFF0000u - uint64_t(alignedStub))
        return false;
    const uint32_t content = uint32_t(contentSize);

    // the headers are the first page at most; patched in a copy, the rest of the stub as it is
    CSfxBlock<uint8_t> headers(kPayloadAlignment);
    if (!headers.Get())
        return false;
    memcpy(headers.Get(), stub, kPayloadAlignment);
    if (!PatchStubHeaders(headers.Get(), kPayloadAlignment, alignedStub, content))
        return false;
    if (!Write(out, headers.Get(), kPayloadAlignment) ||
        !Write(out, stub + kPayloadAlignment, stubSize - kPayloadAlignment) || !WriteZeros(out, alignedStub - stubSize))
        return false;

    uint8_t header[kRecordsHeaderSize];
    uint32_t headerSize = kPlainHeaderSize;
    if (recordsFlag) {
        MakeRecordsHeader(header, payloadSize, records[0].size, records[1].size, records[2].size, records[3].size);
        headerSize = kRecordsHeaderSize;
    } else {
        MakePlainHeader(header, payloadSize);
    }
    if (!Write(out, header, headerSize))
        return false;
    CSfxBlock<uint8_t> block(kCopyBlock);
    if (!block.Get())
        return false;
    for (uint32_t left = payloadSize; left > 0;) {
        DWORD got = 0;
        if (!ReadFile(in, block.Get(), left < kCopyBlock ? left : kCopyBlock, &got, nullptr) || got == 0 ||
            !Write(out, block.Get(), got))
            return false;
        left -= got;
    }
    uint32_t written = headerSize + payloadSize;
    if (recordsFlag) {
        // text, link, picture, disclaimer: the list's order is the section's order
        for (int i = 0; i < kPackageRecordCount; ++i) {
            if (!Write(out, records[i].data, records[i].size))
                return false;
            written += records[i].size;
        }
    }
    return WriteZeros(out, AlignUp(content, kPayloadAlignment) - written) && FlushFileBuffers(out);
}

} // namespace

bool PatchStubHeaders(uint8_t* headers, uint32_t length, uint32_t alignedStubSize, uint32_t contentSize)
{
    PeLayout layout;
    if (!ReadPeLayout(headers, length, layout) || layout.sections < 2)
        return false;
    uint8_t* optional = headers + layout.optionalAt;
    const uint32_t sectionAlignment = Field(optional, kOptSectionAlignment);
    if (sectionAlignment != kPayloadAlignment || Field(optional, kOptFileAlignment) != kPayloadAlignment ||
        alignedStubSize % kPayloadAlignment != 0)
        return false;
    uint8_t* table = headers + layout.sectionsAt;
    uint32_t own = layout.sections;
    for (uint32_t i = 0; i < layout.sections && own == layout.sections; ++i)
        if (memcmp(table + i * kSectionEntrySize, kPayloadSectionName, sizeof(kPayloadSectionName)) == 0)
            own = i;
    if (own >= layout.sections - 1)
        return false;

    uint8_t saved[kSectionEntrySize];
    memcpy(saved, table + own * kSectionEntrySize, kSectionEntrySize);
    const uint8_t* last = table + (layout.sections - 1) * kSectionEntrySize;
    const uint32_t address = Field(last, kSecVirtualAddress) + Span(last, sectionAlignment);

    // The section before it takes over the old section's pages, which stay in the file: it then
    // reaches the old section's end both in memory and in the file. That needs the two to meet.
    if (own > 0) {
        uint8_t* previous = table + (own - 1) * kSectionEntrySize;
        const uint32_t savedAddress = Field(saved, kSecVirtualAddress), savedRaw = Field(saved, kSecSizeOfRawData);
        const uint32_t previousAddress = Field(previous, kSecVirtualAddress);
        const uint32_t previousRaw = Field(previous, kSecPointerToRawData);
        if (previousAddress + Span(previous, sectionAlignment) != savedAddress ||
            previousRaw + Field(previous, kSecSizeOfRawData) != Field(saved, kSecPointerToRawData))
            return false;
        SetField(previous, kSecVirtualSize, savedAddress + Span(saved, sectionAlignment) - previousAddress);
        SetField(previous, kSecSizeOfRawData, Field(previous, kSecSizeOfRawData) + savedRaw);
    }

    // The entries after it move up one place, so that the table stays in address order, and
    // the new section comes last, at the image's old end.
    memmove(table + own * kSectionEntrySize, table + (own + 1) * kSectionEntrySize,
            (layout.sections - 1 - own) * kSectionEntrySize);
    uint8_t* entry = table + (layout.sections - 1) * kSectionEntrySize;
    memcpy(entry, saved, kSectionEntrySize);
    const uint32_t alignedContent = AlignUp(contentSize, kPayloadAlignment);
    SetField(entry, kSecVirtualSize, contentSize);
    SetField(entry, kSecSizeOfRawData, alignedContent);
    SetField(entry, kSecCharacteristics, kPayloadSectionCharacteristics);
    SetField(entry, kSecVirtualAddress, address);
    SetField(entry, kSecPointerToRawData, alignedStubSize);

    SetField(optional, kOptSizeOfInitializedData, Field(optional, kOptSizeOfInitializedData) + alignedContent);
    // the image ends where its last section ends, whatever the size fields add up to
    SetField(optional, kOptSizeOfImage, address + AlignUp(contentSize, sectionAlignment));
    return true;
}

int WriteStubImage(const uint8_t* stub, uint32_t stubSize, const char* input, const char* output, int recordsFlag,
                   const SelfExtractorRecord* records)
{
    if (!FileExists(input))
        return RESULT_FILE_NOTFOUND;
    if (!stub || !output || !*output || (recordsFlag && !records))
        return RESULT_ERROR;
    CSfxHandle in(CreateFileA(ToWindowsPath(input), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER length = {};
    if (!in || !GetFileSizeEx(in.Get(), &length) || length.QuadPart > 0x7FFF0000)
        return RESULT_ERROR;
    CSfxString temporary;
    CSfxHandle out(CreateBesideOutput(output, temporary));
    if (!out)
        return RESULT_ERROR;
    const bool written = WriteImage(out.Get(), in.Get(), uint32_t(length.QuadPart), stub, stubSize, recordsFlag, records);
    out.Close();
    if (!written || !MoveFileExA(ToWindowsPath(temporary), ToWindowsPath(output), MOVEFILE_REPLACE_EXISTING)) {
        (void)RemoveFile(temporary);   // the write's failure is the one to report
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

} // namespace Sfx
} // namespace Velmorak
