// The messages for failed reads and writes of encrypted files.
#include "crypto/format/EncryptedFileError.h"
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"
#include <windows.h>

namespace Velmorak {

const wchar_t* GetEncryptedFileErrorKey(int direction, int code)
{
    static const struct { int direction; int code; const wchar_t* key; } kMessages[] = {
        {CONTAINER_READING, RESULT_FILE_UNEXPECTEDEOF, L"IDS_QALTERR_READ_UNEXPECTED_EOF"},
        {CONTAINER_READING, RESULT_FORMAT_UNKNOWN, L"IDS_QALTERR_READ_FORMAT_UNKNOWN"},
        {CONTAINER_READING, RESULT_FORMAT_INVALID, L"IDS_QALTERR_READ_FORMAT_UNKNOWN"},
        {CONTAINER_READING, RESULT_FORMAT_LEGACY, L"IDS_QALTERR_READ_FORMAT_LEGACY"},
        {CONTAINER_READING, RESULT_COMPRESSION_ERROR, L"IDS_QALTERR_READ_COMPRESSION"},
        {CONTAINER_READING, RESULT_COMPRESSION_UNKNOWN, L"IDS_QALTERR_READ_COMPRESSION_NOT_SUPPORTED"},
        {CONTAINER_READING, RESULT_COMPRESSION_NOT_SUPPORTED, L"IDS_QALTERR_READ_COMPRESSION_NOT_SUPPORTED"},
        {CONTAINER_READING, RESULT_ENCRYPTION_ERROR, L"IDS_QALTERR_READ_ENCRYPTION"},
        {CONTAINER_READING, RESULT_ENCRYPTION_UNKNOWN, L"IDS_QALTERR_READ_ENCRYPTION_NOT_SUPPORTED"},
        {CONTAINER_READING, RESULT_ENCRYPTION_NOT_SUPPORTED, L"IDS_QALTERR_READ_ENCRYPTION_NOT_SUPPORTED"},
        {CONTAINER_READING, RESULT_ENCRYPTION_PASSWORD, L"IDS_QALTERR_PASSWORD"},
        {CONTAINER_READING, RESULT_CARRIER_NO_VALID_DATA, L"IDS_QALTERR_READ_CARRIER"},
        {CONTAINER_WRITING, RESULT_ERROR, L"IDS_QALTERR_WRITE_OTHER"},
        {CONTAINER_WRITING, RESULT_CARRIER_CAPACITY_LOW, L"IDS_QALTERR_READ_CARRIER"},
    };
    for (const auto& message : kMessages)
        if (message.direction == direction && message.code == code)
            return message.key;
    return nullptr;
}

void IErrorUI::ErrorDlg(const wchar_t* message, int)
{
    MessageBoxW(nullptr, message, nullptr, MB_OK | MB_ICONERROR);
}

TStrW IErrorUI::GetText(const wchar_t* key)
{
    return TStrW(key);
}

bool IErrorUI::ShowEncryptedFileError(const wchar_t* lead, int direction, int code)
{
    const wchar_t* key = GetEncryptedFileErrorKey(direction, code);
    if (!key)
        return false;
    ErrorDlg(TStrW(lead) + L"\n\n" + GetText(key), 0);
    return true;
}

} // namespace Velmorak
