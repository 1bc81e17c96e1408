// The hand-over of a file to the mail client, against the stand-in mail client that Wine's own
// mapi32 calls: what MAPISendDocuments receives, how its answers map, and that nothing is
// loaded while Simple MAPI is switched off.
#include "features/emailencryption/mapi/MailHandOver.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/emailencryption/testing/MailClient.h"
#include "features/emailencryption/testing/MapiSetting.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::EmailEncryption::Testing;

namespace {

std::wstring SystemFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    return std::wstring(path) + L"\\";
}

std::vector<std::string> Lines(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += char(b);
        }
    }
    return lines;
}

std::string Ansi(const std::wstring& text)
{
    char buffer[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof(buffer), nullptr, nullptr);
    return buffer;
}

} // namespace

// One row per hand-over: the switch, the file, the stand-in's answer; the result and whether
// the stand-in was called.
TEST(FileManagerMail, HandOver)
{
    CRegisteredMailClient client;
    ASSERT_TRUE(client.Registered());
    CTestFolder folder;
    const std::wstring name = L"Bericht \u00e4.zub";
    ASSERT_TRUE(folder.WriteFile(name.c_str(), "ZUB", 3));
    const TStrW file = folder / name.c_str();
    const TStrW log = folder / L"mapi.log";
    SetEnvironmentVariableW(L"VELMORAK_MAPI_LOG", MakeBackslashPath(log));
    struct CRow {
        const char* name;
        const wchar_t* mapi;     // null: no value
        const wchar_t* answer;   // the stand-in's answer
        bool missing;
        int result;
        bool called;
    } rows[] = {
        {"handed over", L"1", L"0", false, RESULT_SUCCESS, true},
        {"cancelled in the mail client", L"1", L"1", false, RESULT_USER_CANCELED, true},
        {"other failure", L"1", L"2", false, RESULT_ERROR, true},
        {"no such file", L"1", L"0", true, RESULT_FILE_NOTFOUND, false},
        {"switched off", L"0", L"0", false, RESULT_NOT_SUPPORTED, false},
        {"no switch", nullptr, L"0", false, RESULT_NOT_SUPPORTED, false},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileW(MakeBackslashPath(log));
        CMapiSetting mapi(row.mapi);
        SetEnvironmentVariableW(L"VELMORAK_MAPI_RESULT", row.answer);
        const TStrW path = row.missing ? folder / L"gone.zub" : file;
        EXPECT_EQ(row.result, SendFileByMail(path));
        const std::vector<std::string> lines = Lines(CarrierTestFiles::ReadBytes(log));
        if (!row.called) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(6u, lines.size());
        EXPECT_EQ("0", lines[0]);
        EXPECT_EQ(";", lines[1]);
        EXPECT_EQ(Ansi(MakeBackslashPath(file).GetBuffer()), lines[2]);
        EXPECT_EQ(Ansi(name), lines[3]);
        EXPECT_EQ("0", lines[4]);
        // the system folder's copy handed the call over, not one the search order finds first
        EXPECT_EQ(0, lstrcmpiA(Ansi(SystemFolder() + L"mapi32.dll").c_str(), lines[5].c_str())) << lines[5];
    }
    EXPECT_EQ(nullptr, GetModuleHandleW(L"mapi32.dll"));
}
