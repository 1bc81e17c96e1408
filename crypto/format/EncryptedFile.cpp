// QALT: one encrypted file handled as a working folder of plain files.
#include "crypto/format/EncryptedFile.h"
#include "core/streams/DataContainer.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/format/EncryptedFileCarrier.h"
#include "crypto/format/EncryptedFilePayload.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/hashes/Hash.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/Shredder.h"
#include "crypto/fileops/TreeHash.h"

namespace Velmorak {
namespace Encryption {

namespace {

const wchar_t kWorkFolderPrefix[] = L"QALT_";
const wchar_t kTemporarySuffix[] = L".tmp";

// True when the folder holds no file and no folder.
bool IsEmptyFolder(const wchar_t* folder)
{
    CFindFile find;
    WIN32_FIND_DATAW entry;
    if (!find.FindFirst(MakeBackslashPath(TStrW(folder) + L"*"), entry))
        return false;
    do {
        if (wcscmp(entry.cFileName, L".") && wcscmp(entry.cFileName, L".."))
            return false;
    } while (find.FindNext(entry));
    return true;
}

// Writes what the system still caches of a complete file to the disk.
bool FlushFileToDisk(const wchar_t* path)
{
    CFile file;
    return file.Open(path, FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING) &&
           FlushFileBuffers(file.Handle()) && file.Close();
}

// What kind of target an existing file is; RESULT_SUCCESS with the kinds set, or the refusal.
int ClassifyExistingTarget(const wchar_t* path, int32_t& kind, uint32_t& carrierKind)
{
    TStrW extension = GetFileExtension(path).ToLower();
    if (extension.GetLength() > 4)
        extension = extension.Right(4);
    carrierKind = 0;
    if (extension != L"zub") {
        // whether the kind can carry anything is the carrier stream's to say when it opens
        kind = QALT_TARGET_CARRIER;
        carrierKind = Steganography::DetectCarrierType(path);
        return RESULT_SUCCESS;
    }
    kind = GetFileSizeByPath(path) && GetLegacyFormatKind(path) ? QALT_TARGET_LEGACY : QALT_TARGET_FILE;
    return kind == QALT_TARGET_LEGACY ? RESULT_FORMAT_LEGACY : RESULT_SUCCESS;
}

// The serialised size of the payload with its files' sizes, measured without reading them.
uint32_t MeasureSerializedSize(CBFXCONTEXT* sink, const wchar_t* folder, CVariant& payload)
{
    ProgressScope scope(sink);
    CONTAINERCONTEXT context;
    context.baseFolder = folder;
    context.progress = sink;
    context.measureOnly = 1;
    CDataContainer counter;
    uint32_t size = 0;
    if (counter.Open(CONTAINER_WRITING, &context) == RESULT_SUCCESS) {
        (void)payload.Serialize(counter); // the count so far is the estimate; it only weights progress
        size = counter.GetCount();
    }
    (void)scope.SetPosition(100.0); // the last report; the size is counted
    return size;
}

} // namespace

QALT::QALT()
    : m_state(0), m_wipeMode(0), m_targetKind(QALT_TARGET_NONE), m_carrierKind(0), m_modified(0)
{
}

QALT::~QALT()
{
    m_target.Empty();
    m_workFolder.Empty();
}

int QALT::Begin(uint8_t wipeMode)
{
    m_state = 1;
    m_wipeMode = wipeMode;
    // Reset answers the emptied variant itself
    (void)m_payload.Reset();
    (void)m_header.Reset();
    m_fingerprint.Reset();
    m_modified = 0;
    m_password.SetPassword(TStrW());
    m_workFolder.Empty();
    m_targetKind = QALT_TARGET_NONE;
    m_carrierKind = 0;
    return RESULT_SUCCESS;
}

void QALT::Reset()
{
    // Reset answers the emptied variant itself
    (void)m_payload.Reset();
    (void)m_header.Reset();
    m_password.SetPassword(TStrW());
    m_workFolder.Empty();
    m_state = 0;
}

int QALT::Open(const wchar_t* folder)
{
    int result = Begin(0);
    if (result != RESULT_SUCCESS) {
        Reset();
        return result;
    }
    TStrW path;
    if (!folder || !*folder) {
        path = MakeUniqueFileName(GetTempDir(), kWorkFolderPrefix);
    } else {
        path = MakeSlashDirectoryPath(folder);
        // a folder that exists belongs to somebody else: Close would shred it
        if (IsDirectory(path) || IsFile(RemoveTrailingSlash(path)) || CreateDirectoryTree(path) != RESULT_SUCCESS)
            path.Empty();
    }
    if (path.IsEmpty() || !IsDirectory(path)) {
        Reset();
        return RESULT_DIRECTORY_CREATE_ERROR;
    }
    m_workFolder = path;
    m_fingerprint = HashWorkFolder(nullptr);
    return RESULT_SUCCESS;
}

int QALT::Close(CBFXCONTEXT* sink)
{
    int result = RESULT_SUCCESS;
    if (!m_workFolder.IsEmpty() && IsDirectory(m_workFolder))
        result = ShredFolderTree(sink, m_workFolder, m_wipeMode, 0);
    Reset();
    return result;
}

int QALT::SetPassword(const CPassword& password)
{
    if (m_state != 1)
        return RESULT_OBJECT_NOT_INIT;
    if (password.GetPassword().IsEmpty())
        return RESULT_PARAMETER_INVALID;
    if (m_password.Validate(password) != RESULT_SUCCESS)
        m_modified = 1;
    m_password = password;
    return RESULT_SUCCESS;
}

int QALT::SetTarget(const wchar_t* path)
{
    if (m_state != 1)
        return RESULT_OBJECT_NOT_INIT;
    if (!path || !*path)
        return RESULT_FILE_NOTSPECIFIED;
    m_target = path;
    m_carrierKind = 0;
    if (!IsFile(path)) {
        m_targetKind = QALT_TARGET_FILE;
        return RESULT_SUCCESS;
    }
    return ClassifyExistingTarget(path, m_targetKind, m_carrierKind);
}

namespace {

// The identifier and type a header stores, into the password when both are there.
bool TakePasswordInfo(CVariantContainer& header, CPassword& password)
{
    TStrW id = header.GetString(ZUB_KEY_PASSWORD_ID, L"");
    TStrW type = header.GetString(ZUB_KEY_PASSWORD_TYPE, L"");
    if (id.IsEmpty() || type.IsEmpty())
        return false;
    password.SetID(id);
    password.SetType(type);
    return true;
}

} // namespace

int QALT::ReadContent(const wchar_t* path, CPassword& password, CBFXCONTEXT* sink)
{
    ProgressScope scope(sink);
    if (m_state != 1)
        return RESULT_OBJECT_NOT_INIT;
    if (!path || !IsFile(path))
        return RESULT_FILE_NOTFOUND;
    int result = SetTarget(path);
    if (result != RESULT_SUCCESS)
        return result;
    m_password = password;
    {
        ProgressStep step(sink, 80.0);
        result = TransferContainer(CONTAINER_READING, sink);
    }
    if (result != RESULT_SUCCESS) {
        // half a payload is nobody's content
        (void)m_payload.Reset();
        return result;
    }
    (void)TakePasswordInfo(m_header, m_password); // a header without the password's name and type keeps the ones given
    password = m_password;
    m_modified = 0;
    (void)scope.SetPosition(100.0); // the last report; the file is read
    return RESULT_SUCCESS;
}

int QALT::ReadPasswordInfo(const wchar_t* path, CPassword& password)
{
    CVariantContainer header;
    CPassword none;
    CQALTZUBDataContainer stream;
    // a header-only open closes the stream itself
    const int result = stream.Open(CONTAINER_READING, path, none, &header, nullptr, 1, 0);
    if (result != RESULT_SUCCESS)
        return result;
    return TakePasswordInfo(header, password) ? RESULT_SUCCESS : RESULT_ERROR;
}

CVariant QALT::HashWorkFolder(CBFXCONTEXT* sink)
{
    CVariant digest;
    if (m_workFolder.IsEmpty() || !IsDirectory(m_workFolder) ||
        HashFolder(m_workFolder, 1, sink, kOidSha1, digest) != RESULT_SUCCESS)
        digest.AllocBinary(20);
    return digest;
}

bool QALT::IsModified(CBFXCONTEXT* sink)
{
    if (m_modified)
        return true;
    CVariant now = HashWorkFolder(sink);
    return CompareVariants(now, m_fingerprint) != 0;
}

int QALT::Write(const wchar_t* path, const CPassword& password, CBFXCONTEXT* sink)
{
    ProgressScope scope(sink);
    if (m_state != 1)
        return RESULT_OBJECT_NOT_INIT;
    const TStrW target = (path && *path) ? TStrW(path) : m_target;
    if (target.IsEmpty())
        return RESULT_FILE_NOTSPECIFIED;
    int result = SetTarget(target);
    if (result != RESULT_SUCCESS)
        return result;
    if (!password.GetPassword().IsEmpty())
        m_password = password;
    {
        ProgressStep step(sink, 10.0);
        result = BuildPayload(sink);
    }
    if (result != RESULT_SUCCESS)
        return result;
    (void)scope.SetPosition(10.0); // an abort is seen at the next step the writer reports
    {
        ProgressStep step(sink, 90.0);
        result = TransferContainer(CONTAINER_WRITING, sink);
    }
    (void)scope.SetPosition(100.0); // the last report; the result below is what counts
    // a failed write keeps the mark: the changes are still only in the working folder
    if (result == RESULT_SUCCESS) {
        m_modified = 0;
        // what was saved, as the transfer read it; the folder is read once more only when that
        // digest could not be had
        m_fingerprint = m_savedDigest.GetType() != VARIANT_EMPTY ? m_savedDigest : HashWorkFolder(nullptr);
    }
    return result;
}

int QALT::BuildPayload(CBFXCONTEXT* sink)
{
    CVariantContainer files;
    // whether a file is held by another program is asked by the open that packs it
    int result = Encryption::BuildPayload(m_workFolder, files, sink, PAYLOAD_CHECK_WHEN_PACKED);
    if (result == RESULT_SUCCESS)
        m_payload.SetChild(QALT_PAYLOAD_FILES, files, true);
    return result;
}

int QALT::TransferContainer(int direction, CBFXCONTEXT* sink)
{
    if (direction == CONTAINER_READING) {
        // Unpacking into an empty folder writes the whole tree: its digest is taken on the way
        // instead of reading every file once more afterwards.
        const bool empty = IsEmptyFolder(m_workFolder);
        CTreeDigest digest(kOidSha1, 1);
        int result, lateFailure = 0;
        if (m_targetKind == QALT_TARGET_FILE)
            result = ReadFile(sink, lateFailure, digest);
        else if (m_targetKind == QALT_TARGET_CARRIER)
            result = ReadCarrier(sink, lateFailure, digest);
        else
            return RESULT_NOT_SUPPORTED;
        if (result == RESULT_SUCCESS && m_payload.GetType() != VARIANT_LIST) {
            (void)m_payload.Reset(); // Reset answers the emptied variant itself
            result = RESULT_FORMAT_INVALID;
        }
        if (result != RESULT_SUCCESS)
            return result;
        CHash hash{TStrW(kOidSha1)};
        if (empty && digest.Finish(hash) == RESULT_SUCCESS)
            m_fingerprint = hash.GetDigest();
        else
            m_fingerprint = HashWorkFolder(nullptr);
        // every file is unpacked; a time or attribute that could not be applied is still told
        return lateFailure;
    }
    uint32_t total = 0;
    if (sink) {
        ProgressScope scope(sink);
        {
            ProgressStep step(sink, 10.0);
            total = MeasureSerializedSize(sink, m_workFolder, m_payload);
        }
        m_header.SetLong(ZUB_KEY_TOTAL, int32_t(total), true);
        (void)scope.SetPosition(10.0); // an abort is seen at the next step the writer reports
    }
    // the payload holds the whole working folder: packing it reads every file, and its digest is
    // taken on the way, for the fingerprint of a successful save
    CTreeDigest digest(kOidSha1, 1);
    int result = RESULT_NOT_SUPPORTED;
    if (m_targetKind == QALT_TARGET_FILE)
        result = WriteFile(sink, total, digest);
    else if (m_targetKind == QALT_TARGET_CARRIER)
        result = WriteCarrier(sink, total, digest);
    m_savedDigest.Reset();
    CHash hash{TStrW(kOidSha1)};
    if (result == RESULT_SUCCESS && digest.Finish(hash) == RESULT_SUCCESS)
        m_savedDigest = hash.GetDigest();
    return result;
}

int QALT::WriteFile(CBFXCONTEXT* sink, uint32_t total, CTreeDigest& digest)
{
    const TStrW temporary = m_target + kTemporarySuffix;
    const bool replacing = IsFile(m_target);
    CONTAINERCONTEXT context;
    context.baseFolder = m_workFolder;
    context.progress = sink;
    context.observer = &digest;
    context.total = total;
    context.refuseHeldFiles = true;
    int result;
    {
        ProgressStep step(sink, replacing ? 50.0 : 80.0);
        CQALTZUBDataContainer stream;
        result = stream.Open(CONTAINER_WRITING, temporary, m_password, &m_header, &context, 0,
                             Compression::COMPRESSION_ZLIB_FAST);
        if (result == RESULT_SUCCESS) {
            result = m_payload.Serialize(stream);
            // the final flush can meet a full disk too; its code counts
            const int closed = stream.Close();
            if (result == RESULT_SUCCESS)
                result = closed;
        }
    }
    if (result == RESULT_SUCCESS && !GetFileSizeByPath(temporary))
        result = RESULT_FILE_WRITE_ERROR;
    // its bytes reach the disk before its name replaces the target's: a crash after the swap
    // must not leave a target whose content was still in the cache
    if (result == RESULT_SUCCESS && !FlushFileToDisk(temporary))
        result = RESULT_FILE_WRITE_ERROR;
    if (result != RESULT_SUCCESS) {
        // an incomplete file is of no use to anybody; the target is untouched
        (void)ShredFileWithProgress(temporary, 0, nullptr);
        (void)DeleteFileObject(temporary);
        return result;
    }
    return SwapIntoTarget(temporary, sink);
}

// The complete (and flushed) new file takes the target's name in one step: there is no moment
// in which the target names no file. The old content keeps a second name beside it (a hard
// link; where the volume has none, ReplaceFile's backup), so that it can be shredded once the
// new file is in place. Every rename is written through: when the call returns, the names on the
// disk are the new ones.
int QALT::SwapIntoTarget(const TStrW& temporary, CBFXCONTEXT* sink)
{
    if (!IsFile(temporary))
        return RESULT_FILE_NOTFOUND;
    const TStrW target = MakeBackslashPath(m_target);
    const TStrW fresh = MakeBackslashPath(temporary);
    if (!IsFile(m_target))
        return MoveFileExW(fresh, target, MOVEFILE_WRITE_THROUGH) ? RESULT_SUCCESS : RESULT_FILE_RENAME_ERROR;
    const TStrW reserved = CreateTempFileName(GetFileObjectPathComponent(m_target));
    if (reserved.IsEmpty())
        return RESULT_FILE_RENAME_ERROR;
    const TStrW old = MakeBackslashPath(reserved);
    // the reserved name only found a free name; the link takes it
    (void)DeleteFileW(old);
    if (CreateHardLinkW(old, target, nullptr)) {
        if (!MoveFileExW(fresh, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            // the target is the old file still; its second name goes, unshredded: it shares
            // the target's content. The new file stays beside it as "<target>.tmp".
            (void)DeleteFileW(old);
            return RESULT_FILE_RENAME_ERROR;
        }
    } else if (!ReplaceFileW(target, fresh, old, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        // ReplaceFile leaves the target as it was when it fails before the swap; should it
        // have moved the old file aside only, the old file goes back. When it cannot, the old
        // file is the only copy of the content and stays under the reserved name.
        if (!IsFile(m_target) && IsFile(reserved) && !MoveFileExW(old, target, MOVEFILE_WRITE_THROUGH))
            return RESULT_FILE_RENAME_ERROR;
        (void)DeleteFileW(old); // best effort: beside the intact target it is a leftover name
        return RESULT_FILE_RENAME_ERROR;
    }
    ProgressStep step(sink, 40.0);
    int result = ShredFileWithProgress(reserved, 0, sink);
    if (result != RESULT_SUCCESS)
        result = DeleteFileObject(reserved);
    return result;
}

int QALT::ReadFile(CBFXCONTEXT* sink, int& lateFailure, CTreeDigest& digest)
{
    CONTAINERCONTEXT context;
    context.baseFolder = m_workFolder;
    context.progress = sink;
    context.observer = &digest;
    CQALTZUBDataContainer stream;
    int result = stream.Open(CONTAINER_READING, m_target, m_password, &m_header, &context, 0, 0);
    if (result == RESULT_SUCCESS && sink && m_header.GetLong(ZUB_KEY_TOTAL, 0)) {
        // reopened with the total, so the percentages come out right
        (void)stream.Close();
        context.total = uint32_t(m_header.GetLong(ZUB_KEY_TOTAL, 0));
        result = stream.Open(CONTAINER_READING, m_target, m_password, &m_header, &context, 0, 0);
    }
    if (result == RESULT_SUCCESS)
        result = m_payload.Serialize(stream);
    (void)stream.Close(); // reading: nothing to flush
    lateFailure = context.lateFailure;
    return result;
}

int QALT::WriteCarrier(CBFXCONTEXT* sink, uint32_t total, CTreeDigest& digest)
{
    ProgressStep step(sink, 90.0);
    CONTAINERCONTEXT context;
    context.baseFolder = m_workFolder;
    context.progress = sink;
    context.observer = &digest;
    context.total = total;
    context.refuseHeldFiles = true;
    CVariantContainer carrierHeader;
    CQALTCarrierDataContainer stream;
    int result = stream.Open(CONTAINER_WRITING, m_target, m_carrierKind, m_password, &carrierHeader, &context, 0);
    if (result != RESULT_SUCCESS)
        return result;
    result = m_payload.Serialize(stream);
    // the carrier is written at Close, so its result is the write's
    const int closed = stream.Close();
    return result ? result : closed;
}

int QALT::ReadCarrier(CBFXCONTEXT* sink, int& lateFailure, CTreeDigest& digest)
{
    CONTAINERCONTEXT context;
    context.baseFolder = m_workFolder;
    context.progress = sink;
    context.observer = &digest;
    CVariantContainer carrierHeader;
    CQALTCarrierDataContainer stream;
    int result = stream.Open(CONTAINER_READING, m_target, m_carrierKind, m_password, &carrierHeader, &context, 0);
    if (result == RESULT_SUCCESS)
        result = m_payload.Serialize(stream);
    (void)stream.Close(); // reading: nothing to flush
    lateFailure = context.lateFailure;
    return result;
}

} // namespace Encryption
} // namespace Velmorak
