// The hand-over of a file to the mail client, against the mail stand-in put into the system
// folder (Wine's own mapi32 is overridden for this test): what MAPISendDocuments receives, how
// its answers map, and that nothing is loaded while Simple MAPI is switched off.
#include "features/filemanager/wizards/MailHandOver.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/filemanager/testing/MapiSetting.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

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

// The stand-in in the system folder for the test's time; what was there before comes back.
class CSystemMapi {
public:
    CSystemMapi() : m_path(SystemFolder() + L"mapi32.dll")
    {
        m_old = CarrierTestFiles::ReadBytes(m_path.c_str());
        m_installed = CopyFileW((ProgramFolder() + L"mapi\\mapi32.dll").c_str(), m_path.c_str(), FALSE) != FALSE;
    }
    ~CSystemMapi()
    {
        if (m_old.empty())
            DeleteFileW(m_path.c_str());
        else
            (void)CarrierTestFiles::WriteBytes(m_path.c_str(), m_old);
    }
    bool Installed() const { return m_installed; }

private:
    std::wstring m_path;
    std::vector<uint8_t> m_old;
    bool m_installed = false;
};

} // namespace

// One row per hand-over: the switch, the file, the stand-in's answer; the result and whether
// the stand-in was called.
TEST(FileManagerMail, HandOver)
{
    CSystemMapi standIn;
    ASSERT_TRUE(standIn.Installed());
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
        // the system folder's copy, not the one beside the program that the search order finds first
        EXPECT_EQ(0, lstrcmpiA(Ansi(SystemFolder() + L"mapi32.dll").c_str(), lines[5].c_str())) << lines[5];
    }
    EXPECT_EQ(nullptr, GetModuleHandleW(L"mapi32.dll"));
}
