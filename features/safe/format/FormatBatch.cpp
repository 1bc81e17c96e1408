// The format.com batch: answer file, batch lines, the run and the clean-up.
#include "features/safe/format/FormatBatch.h"
#include "features/safe/interface/EngineSystem.h"
#include "features/safe/interface/EngineText.h"
#include "core/base/Result.h"
#include "core/files/FileInfo.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include "core/system/WindowsVersion.h"
#include "core/text/TextConversion.h"
#include <cstring>
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

namespace {

// Two spaces after /q, as format.com has always been called here.
const wchar_t kFormatLine[] = L"format.com %s /q  /fs:%s /x < %s";
// format.com asks for the volume label and for a confirmation: two empty answers.
const char kAnswers[] = "\r\n\r\n";
const int kNameTries = 100;
// Above this size FAT32 cannot hold the volume.
const uint32_t kLargestFat32MiB = 31000;

// A file that did not exist, made in the temporary folder with the content: never one that is
// there already (another program's file, or a link planted for us to write through). Names are
// tried in order, so two runs at once each get their own. Its path in '/' form; empty when none
// could be made.
TStrW CreateNewFile(const wchar_t* prefix, const wchar_t* extension, const char* content)
{
    const TStrW folder = GetTempDir();
    if (folder.IsEmpty())
        return TStrW();
    for (int i = 0; i < kNameTries; ++i) {
        const TStrW path = StrFormat(L"%s%s%04X.%s", folder.GetBuffer(), prefix, unsigned(i), extension);
        CKernelHandle file(CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return TStrW();
        }
        const DWORD length = DWORD(strlen(content));
        DWORD written = 0;
        const bool ok = WriteFile(file.Get(), content, length, &written, nullptr) && written == length;
        // closed before the delete below (the file was opened without sharing); a refused close
        // may have lost the written bytes
        if (file.Close() && ok)
            return path;
        (void)DeleteFileObject(path);   // a part-written file is of no use to anybody
        return TStrW();
    }
    return TStrW();
}

// The 8.3 form that format.com's command line takes; the path itself when there is none.
TStrW ShortPath(const TStrW& path)
{
    const TStrW system = MakeBackslashPath(path);
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetShortPathNameW(system, buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? TStrW(buffer) : system;
}

TStrW FormatLine(const TStrW& drive, const wchar_t* fileSystem, const TStrW& answers)
{
    return StrFormat(kFormatLine, drive.GetBuffer(), fileSystem, answers.GetBuffer());
}

enum BatchKind { BATCH_FAT32, BATCH_NTFS, BATCH_ALL };

int RunBatch(CEngineSystem& system, const TStrW& drive, BatchKind kind)
{
    const TStrW answers = CreateNewFile(L"~", L"tmp", kAnswers);
    if (answers.IsEmpty())
        return RESULT_ERROR;
    const TStrW answerName = ShortPath(answers);
    const TStrW fat = FormatLine(drive, L"FAT", answerName);
    const TStrW fat32 = FormatLine(drive, L"FAT32", answerName);
    const TStrW ntfs = FormatLine(drive, L"NTFS", answerName);
    TStrW content;
    switch (kind) {
    case BATCH_NTFS:
        content = ntfs;
        break;
    case BATCH_FAT32:
        content = fat + L"\r\n" + fat32;
        break;
    case BATCH_ALL:
        content = fat + L"\r\n" + fat32 + L"\r\n" + ntfs;
        break;
    }
    int result = RESULT_ERROR;
    CEngineText ansi(content);
    const TStrW batch = ansi.IsValid() ? CreateNewFile(L"", L"bat", ansi.Get()) : TStrW();
    if (!batch.IsEmpty())
        result = system.RunAndWait(TStrW(L"\"") + ShortPath(batch) + L"\"", true);
    // the batch's outcome is format.com's; the files go whatever it was
    (void)DeleteFileObject(answers);
    if (!batch.IsEmpty())
        (void)DeleteFileObject(batch);   // as above
    return result;
}

} // namespace

int FormatWithBatch(CEngineSystem& system, const TStrW& drive, TStrW fileSystem)
{
    if (fileSystem.IsEmpty())
        fileSystem = L"FAT32";
    if (fileSystem.Compare(L"NTFS") == 0) {
        if (!IsWindowsNT())
            return RESULT_NOT_SUPPORTED_BY_OS;
        return RunBatch(system, drive, BATCH_NTFS);
    }
    if (fileSystem.Compare(L"FAT") == 0 || fileSystem.Compare(L"FAT32") == 0)
        return RunBatch(system, drive, BATCH_FAT32);
    return RESULT_NOT_SUPPORTED;
}

int FormatWithBatchAllFileSystems(CEngineSystem& system, const TStrW& drive)
{
    return RunBatch(system, drive, BATCH_ALL);
}

int FormatWithBatchForSize(CEngineSystem& system, const TStrW& drive, uint32_t sizeMiB)
{
    return sizeMiB > kLargestFat32MiB ? FormatWithBatchAllFileSystems(system, drive)
                                      : FormatWithBatch(system, drive, TStrW());
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
