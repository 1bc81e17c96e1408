// Which text a failed operation shows: cause first, operation second, generic last.
#include "crypto/format/EncryptedFileError.h"
#include "features/filemanager/messages/OperationError.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

// A string table that answers every key with the key, an _X key with a "{0}" for the name, and
// records what the error dialog was asked to show.
class CRecordingUI : public IErrorUI {
public:
    void ErrorDlg(const wchar_t* message, int code) override
    {
        shown.push_back(message);
        codes.push_back(code);
    }
    TStrW GetText(const wchar_t* key) override
    {
        if (missing == key)
            return TStrW();
        TStrW text(key);
        if (text.Right(2).Compare(L"_X") == 0)
            text += L" {0}";
        else if (quotedName && text.Compare(L"IDS_ERR_ERROR_PERFORMING_TASK") != 0)
            text += L" \"%s\"";
        return text;
    }
    std::vector<std::wstring> shown;
    std::vector<int> codes;
    std::wstring missing;
    bool quotedName = false;
};

} // namespace

TEST(FileManOperationError, TextByCauseThenOperation)
{
    struct {
        const char* why;
        uint32_t state;
        int operation;
        int code;
        const wchar_t* name;
        const wchar_t* shown;   // null: nothing shown
    } const cases[] = {
        {"wrong password while opening (read code)", 0, FM_OP_OPEN, 711, L"", L"IDS_ERR_PASSWORD_WRONG"},
        {"wrong password on the open container", 0x1000, FM_OP_OPEN, 352, L"", L"IDS_ERR_PASSWORD_WRONG"},
        {"success", 0, FM_OP_OPEN, 0, L"", nullptr},
        {"already reported", 0, FM_OP_OPEN, 3, L"", nullptr},
        {"cancelled", 0, FM_OP_SAVE, 40, L"", nullptr},
        {"empty folder added", 0x1008, FM_OP_ADD_FOLDER, 237, L"", L"IDS_ERR_ADDING_FILES_DIRECTORY_EMPTY"},
        {"other failure adding a folder", 0, FM_OP_ADD_FOLDER, 201, L"", L"IDS_ERR_ERROR_PERFORMING_TASK"},
        {"damaged file while decrypting", 0, 266, 600, L"a.zub", L"IDS_QALTERR_READ_COMPRESSION"},
        {"any failure saving names the file", 0, FM_OP_SAVE, 204, L"x.zub", L"IDS_ERR_SAVING_X x.zub"},
        {"write failure while open", 0x1042, FM_OP_SAVE, 1, L"x.zub", L"IDS_QALTERR_WRITE_OTHER"},
        {"a source holding the working folder", 0x1008, FM_OP_ADD_FILES, 253, L"",
         L"IDS_ERR_TARGETFILE_CANNOT_BE_SOURCE"},
        {"an operation without a text", 0, 261, 201, L"", L"IDS_ERR_ERROR_PERFORMING_TASK"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        CRecordingUI ui;
        EXPECT_EQ(row.shown != nullptr, ShowOperationError(ui, row.state, row.operation, row.code, row.name));
        if (row.shown) {
            ASSERT_EQ(1u, ui.shown.size());
            EXPECT_EQ(std::wstring(row.shown), ui.shown[0]);
            EXPECT_EQ(row.code, ui.codes[0]);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

TEST(FileManOperationError, MissingAndUnfilledTexts)
{
    // A cause text missing from the table falls through to the reading text.
    CRecordingUI missing;
    missing.missing = L"IDS_ERR_PASSWORD_WRONG";
    ShowOperationError(missing, 0, FM_OP_OPEN, 711, L"");
    ASSERT_EQ(1u, missing.shown.size());
    EXPECT_EQ(L"IDS_QALTERR_PASSWORD", missing.shown[0]);

    // A "%s" left unfilled in quotes is never shown to the user.
    CRecordingUI quoted;
    quoted.quotedName = true;
    ShowOperationError(quoted, 0, FM_OP_ADD_FILES, 253, L"");
    ASSERT_EQ(1u, quoted.shown.size());
    EXPECT_EQ(L"IDS_ERR_ERROR_PERFORMING_TASK", quoted.shown[0]);
}
