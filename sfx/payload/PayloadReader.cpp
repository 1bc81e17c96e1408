// Reading the payload section of the running image.
#include "sfx/payload/PayloadReader.h"
#include "sfx/payload/PeImage.h"
#include "sfx/payload/SelfExtractorPayload.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "core/base/LittleEndian.h"
#include "core/base/Result.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>

namespace Velmorak {
namespace Sfx {

namespace {

// The first page of an image is always mapped and holds its headers.
const uint32_t kHeaderPage = 4096;
// Draws of a temporary name after the first one was taken by somebody else.
const int kTemporaryDraws = 100;

uint32_t Word(const SfxPayloadView& view, uint32_t at) { return ReadLE32(view.header + at); }

// The zero-terminated text at the offset, when it ends inside the section.
bool TextAt(const SfxPayloadView& view, uint32_t offset, CSfxString& text)
{
    if (offset >= view.size)
        return false;
    const char* start = reinterpret_cast<const char*>(view.header + offset);
    const void* end = memchr(start, 0, view.size - offset);
    if (!end)
        return false;
    text = start;
    return true;
}

// A new file for writing only, never one that existed: a name somebody else made in the
// shared temporary folder (a file or a link) makes another draw.
HANDLE CreateTemporaryFile(CSfxString& path)
{
    const CSfxString folder = GetTempDir();
    path = MakeTempFileName(folder, "vop_", "zub");
    for (int draw = 0; !path.IsEmpty() && draw <= kTemporaryDraws; ++draw) {
        HANDLE file = CreateFileA(ToWindowsPath(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
        // MakeTempFileName seeded the generator; its sequence goes on from there
        path.Format("%svop_%d.zub", folder.c_str(), rand());
    }
    path.Empty();
    return INVALID_HANDLE_VALUE;
}

} // namespace

bool FindPayloadSection(const uint8_t* imageBase, SfxPayloadView& view)
{
    view = SfxPayloadView();
    PeLayout layout;
    if (!ReadPeLayout(imageBase, kHeaderPage, layout))
        return false;
    const uint8_t* last = imageBase + layout.sectionsAt + (layout.sections - 1) * kSectionEntrySize;
    if (memcmp(last, kPayloadSectionName, sizeof(kPayloadSectionName)) != 0)
        return false;
    const uint32_t address = ReadLE32(last + kSecVirtualAddress);
    const uint32_t size = ReadLE32(last + kSecVirtualSize);
    const uint32_t imageSize = ReadLE32(imageBase + layout.optionalAt + kOptSizeOfImage);
    if (size < kPlainHeaderSize || address < kHeaderPage || uint64_t(address) + size > imageSize)
        return false;
    const uint8_t* header = imageBase + address;
    const uint32_t headerSize = ReadLE32(header + kPayloadHeaderSizeAt);
    if (ReadLE32(header + kPayloadKindAt) != kPayloadKindMark ||
        (headerSize != kPlainHeaderSize && headerSize != kRecordsHeaderSize) || headerSize > size)
        return false;
    view.header = header;
    view.size = size;
    return true;
}

SfxPayloadView FindPayloadHeader()
{
    SfxPayloadView view;
    // a program without the section gets an empty view, which every caller checks
    (void)FindPayloadSection(reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr)), view);
    return view;
}

int LoadLayoutContext(const SfxPayloadView& view, SfxLayoutContext& context)
{
    context = SfxLayoutContext();
    if (!view.header)
        return RESULT_ERROR;
    const uint32_t headerSize = Word(view, kPayloadHeaderSizeAt);
    if (uint64_t(headerSize) + Word(view, kPayloadSizeAt) > view.size)
        return RESULT_ERROR;
    if (headerSize != kRecordsHeaderSize)
        return RESULT_SUCCESS;
    SfxLayoutContext records;
    records.hasRecords = 1;
    const uint32_t pictureAt = Word(view, kPictureOffsetAt);
    records.pictureSize = Word(view, kPictureSizeAt);
    if (pictureAt > view.size || records.pictureSize > view.size - pictureAt ||
        !TextAt(view, Word(view, kDisclaimerOffsetAt), records.disclaimer) ||
        !TextAt(view, Word(view, kLinkOffsetAt), records.link) || !TextAt(view, Word(view, kTextOffsetAt), records.text))
        return RESULT_ERROR;
    records.picture = view.header + pictureAt;
    context = records;
    return RESULT_SUCCESS;
}

int LoadLayoutContext(SfxLayoutContext& context) { return LoadLayoutContext(FindPayloadHeader(), context); }

int CSfxPayloadDecryption::Decrypt(const SfxPayloadView& view, const uint8_t* password, uint32_t passwordLength,
                                   SfxProgressSink* progress)
{
    Close();
    if (!view.header)
        return RESULT_ERROR;
    const uint32_t headerSize = Word(view, kPayloadHeaderSizeAt);
    const uint32_t payloadSize = Word(view, kPayloadSizeAt);
    if (uint64_t(headerSize) + payloadSize > view.size)
        return RESULT_ERROR;
    CSfxHandle file(CreateTemporaryFile(m_temporary));
    if (!file)
        return RESULT_FILE_ERROR;
    DWORD written = 0;
    const bool ok = payloadSize == 0 || (WriteFile(file.Get(), view.header + headerSize, payloadSize, &written, nullptr) &&
                                         written == payloadSize);
    file.Close();
    if (!ok) {
        MessageBoxA(nullptr, "Error writing data to file!!!", "INTERNAL ERROR", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return RESULT_FILE_WRITE_ERROR;
    }
    const int opened = m_decryptor.Open("");
    if (opened != RESULT_SUCCESS)
        return opened;
    CSfxProgressScope scope(progress, 100);
    return m_decryptor.ReadFile(m_temporary, password, passwordLength, progress);
}

void CSfxPayloadDecryption::Close()
{
    // the wipe's failures leave nothing the caller could act on; the folder was the stub's own
    (void)m_decryptor.Close(nullptr);
    if (!m_temporary.IsEmpty() && FileExists(m_temporary))
        (void)RemoveFile(m_temporary);   // as the wipe above: nothing the caller could act on
    m_temporary.Empty();
}

} // namespace Sfx
} // namespace Velmorak
