// Tests of the messages for failed reads and writes of encrypted files.
#include "crypto/format/EncryptedFileError.h"
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

class CRecordingUI : public IErrorUI {
public:
    std::wstring shown;
    void ErrorDlg(const wchar_t* message, int) override { shown = message; }
    TStrW GetText(const wchar_t* key) override { return TStrW(L"<") + key + L">"; }
};

} // namespace

TEST(EncryptedFileError, KeysByDirectionAndCode)
{
    const struct { int direction; int code; const wchar_t* key; } rows[] = {
        {CONTAINER_READING, RESULT_FILE_UNEXPECTEDEOF, L"IDS_QALTERR_READ_UNEXPECTED_EOF"},
        {CONTAINER_READING, RESULT_FORMAT_INVALID, L"IDS_QALTERR_READ_FORMAT_UNKNOWN"},
        {CONTAINER_READING, RESULT_COMPRESSION_NOT_SUPPORTED, L"IDS_QALTERR_READ_COMPRESSION_NOT_SUPPORTED"},
        {CONTAINER_READING, RESULT_ENCRYPTION_UNKNOWN, L"IDS_QALTERR_READ_ENCRYPTION_NOT_SUPPORTED"},
        {CONTAINER_READING, RESULT_ENCRYPTION_PASSWORD, L"IDS_QALTERR_PASSWORD"},
        {CONTAINER_READING, RESULT_CARRIER_NO_VALID_DATA, L"IDS_QALTERR_READ_CARRIER"},
        {CONTAINER_WRITING, RESULT_ERROR, L"IDS_QALTERR_WRITE_OTHER"},
        {CONTAINER_WRITING, RESULT_CARRIER_CAPACITY_LOW, L"IDS_QALTERR_READ_CARRIER"},
        // the same code in the other direction, and codes without a message of their own
        {CONTAINER_WRITING, RESULT_ENCRYPTION_PASSWORD, nullptr},
        {CONTAINER_READING, RESULT_ERROR, nullptr},
        {CONTAINER_READING, RESULT_FILE_OPEN_ERROR, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const wchar_t* key = GetEncryptedFileErrorKey(row.direction, row.code);
        if (row.key) {
            EXPECT_STREQ(key, row.key);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }
}

TEST(EncryptedFileError, ShowsLeadTextAndMessage)
{
    CRecordingUI ui;
    EXPECT_TRUE(ui.ShowEncryptedFileError(L"C:/a.zub", CONTAINER_READING, RESULT_ENCRYPTION_PASSWORD));
    EXPECT_EQ(ui.shown, L"C:/a.zub\n\n<IDS_QALTERR_PASSWORD>");
    ui.shown.clear();
    EXPECT_FALSE(ui.ShowEncryptedFileError(L"C:/a.zub", CONTAINER_READING, RESULT_FILE_OPEN_ERROR));
    EXPECT_TRUE(ui.shown.empty());
}
