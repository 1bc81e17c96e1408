// The diagnostics report into a recording sink, under Wine: its frame and section order, the
// single sections' rows for chosen cases, a stop in the drive section, and what the report must
// leave alone (the process's locale) and leave out (the product's secrets).
#include "features/diagnostics/DiagnosticsReport.h"
#include "core/files/KnownFolders.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/diagnostics/DiagnosticsTesting.h"
#include "product/framework/Product.h"
#include "product/testing/TestProductUI.h"
#include <gtest/gtest.h>
#include <winioctl.h>
#include <algorithm>
#include <clocale>
#include <regex>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Testing;

namespace {

int Find(const std::vector<std::wstring>& lines, const std::wstring& line, int from = 0)
{
    const auto found = std::find(lines.begin() + std::min<size_t>(size_t(from), lines.size()), lines.end(), line);
    return found == lines.end() ? -1 : int(found - lines.begin());
}

bool HasLineStarting(const std::vector<std::wstring>& lines, const std::wstring& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) { return line.rfind(start, 0) == 0; });
}

// The key path in the form Windows writes it.
std::wstring Native(const TStrW& path)
{
    std::wstring native(path);
    for (wchar_t& c : native)
        if (c == L'/')
            c = L'\\';
    return native;
}

// The REG_ value, written as Windows stores it.
void SetValue(HKEY root, const TStrW& path, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, Native(path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void SetString(HKEY root, const TStrW& path, const wchar_t* name, const wchar_t* text)
{
    SetValue(root, path, name, REG_SZ, text, DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
}

void SetNumber(HKEY root, const TStrW& path, const wchar_t* name, DWORD number)
{
    SetValue(root, path, name, REG_DWORD, &number, sizeof(number));
}

} // namespace

TEST(DiagnosticsReport, WholeRunInOrderWithBannerIntroductionAndSummary)
{
    CTestProductUI product;
    ASSERT_TRUE(product.m_product);
    CReportRecorder sink;
    EXPECT_EQ(RunDiagnostics(&sink, nullptr, product.m_product.get()), 0);

    const std::vector<std::wstring> lines = sink.Lines();
    const std::vector<std::wstring> statuses = sink.Statuses();
    ASSERT_GE(lines.size(), 3u);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), L"Running Velmorak Diagnostics");
    EXPECT_EQ(statuses.back(), L"Velmorak Diagnostics complete");
    EXPECT_EQ(lines[0], L"Velmorak Diagnostics");
    EXPECT_EQ(lines[1], L"");
    // the introduction: one block of lines no wider than 70, ending in CR LF (an empty line)
    const std::wstring intro = lines[2];
    ASSERT_GE(intro.size(), 2u);
    EXPECT_EQ(intro.substr(intro.size() - 2), L"\r\n");
    EXPECT_EQ(intro.find(L'\n'), intro.find(L"\r\n") + 1);
    size_t lineCount = 0;
    for (size_t start = 0; start < intro.size(); ++lineCount) {
        const size_t end = intro.find(L"\r\n", start);
        ASSERT_NE(end, std::wstring::npos);
        // a line may keep the blank after its last word
        std::wstring line = intro.substr(start, end - start);
        if (!line.empty() && line.back() == L' ')
            line.pop_back();
        EXPECT_LE(line.size(), 70u) << std::string(line.begin(), line.end());
        start = end + 2;
    }
    EXPECT_GT(lineCount, 2u);

    // the twelve sections in their order
    const std::vector<std::wstring> headings = {
        L"[Report Information]", L"[Processes]", L"[Windows]", L"[User]", L"[Visual aspects]", L"[Client]",
        L"[Directory \"" + std::wstring(GetExeDir()) + L"\"]", L"[Drives]", L"[Registry]",
        L"[Directory \"" + std::wstring(GetWindowsSystemDir()) + L"drivers/\"]", L"[Explorer Enumeration]",
        L"[Window Handle Enumeration]"};
    int at = 0;
    for (const std::wstring& heading : headings) {
        const int found = Find(lines, heading, at);
        EXPECT_GT(found, at) << std::string(heading.begin(), heading.end());
        at = std::max(at, found);
    }
    // the summary closes it
    const std::vector<std::wstring> tail(lines.end() - std::min<size_t>(lines.size(), 8), lines.end());
    ASSERT_EQ(tail.size(), 8u);
    EXPECT_EQ(tail[0], L"");
    EXPECT_EQ(tail[1], L"");
    EXPECT_EQ(tail[2], L"[SUMMARY]:");
    EXPECT_EQ(tail[3], L"");
    EXPECT_TRUE(std::regex_match(tail[4], std::wregex(L"Duration: \\d+ seconds"))) << std::string(tail[4].begin(), tail[4].end());
    EXPECT_EQ(tail[5], L"Error(s): 0");
    EXPECT_EQ(tail[6], L"");
    EXPECT_EQ(tail[7], L"End of Report");
    // the product answers with its identity, the version to the fix level
    EXPECT_NE(Find(lines, L"Product.GetID() = \"" + std::wstring(product.m_product->GetID()) + L"\""), -1);
    const int verbose = Find(lines, L"Product.GetVerboseName(VERSIONLEVEL_DEFAULT) = \"" +
                                        std::wstring(product.m_product->GetVerboseName(VERSIONLEVEL_DEFAULT)) + L"\"");
    ASSERT_NE(verbose, -1);
    EXPECT_TRUE(std::regex_search(lines[size_t(verbose)], std::wregex(L"\\d+\\.\\d+\\.\\d+\"$")));
}

TEST(DiagnosticsReport, StopInTheDriveSectionEndsWithTheCanceledLines)
{
    CReportRecorder sink;
    sink.stopAt = [](const CReportEvent& event) { return event.code == DIAG_STATUS && event.text == L"Checking drive C:..."; };
    EXPECT_EQ(RunDiagnostics(&sink, nullptr, nullptr), 40);
    const std::vector<std::wstring> lines = sink.Lines();
    ASSERT_GE(lines.size(), 2u);
    // drive C's block is finished, the next drive never begins
    const int drive = Find(lines, L"[Drive.C:]");
    ASSERT_NE(drive, -1);
    EXPECT_EQ(Find(lines, L"[Drive.D:]"), -1);
    EXPECT_EQ(lines[lines.size() - 2], L"");
    EXPECT_EQ(lines.back(), L"Report canceled by user.");
    EXPECT_EQ(Find(lines, L"[Registry]"), -1);
    EXPECT_EQ(Find(lines, L"[SUMMARY]:"), -1);
    EXPECT_EQ(sink.Statuses().back(), L"Velmorak Diagnostics canceled");
    EXPECT_EQ(sink.events.back().code, DIAG_STATUS);
}

TEST(DiagnosticsReport, MissingDriveGivesItsHeadingAndNothingElse)
{
    CReportRecorder sink;
    EXPECT_EQ(WriteDriveSection(L"Q:", &sink), 0);
    EXPECT_EQ(sink.Shown(), (std::vector<std::wstring>{L"S Checking drive Q:...", L"L [Drive.Q:]", L"L IsDevice() = FALSE", L"L "}));
}

TEST(DiagnosticsReport, RegistryKeyDumpedAsAnExportFile)
{
    CTestRegistryKey key;
    const std::wstring native = Native(key.Path());
    // written in the order of their names: Windows lists values as written, Wine by name
    const unsigned char bytes[] = {0x0A, 0xFF};
    SetValue(HKEY_CURRENT_USER, key.Path(), L"Bytes", REG_BINARY, bytes, sizeof(bytes));
    const wchar_t multi[] = L"one\0two\0";
    SetValue(HKEY_CURRENT_USER, key.Path(), L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
    SetString(HKEY_CURRENT_USER, key.Path(), L"Quoted", L"say \"hi\"");
    SetNumber(HKEY_CURRENT_USER, key.Path(), L"Ten", 10);
    TStrW text;
    EXPECT_EQ(DumpRegistryKey(HKEY_CURRENT_USER, key.Path(), text), 0);
    EXPECT_EQ(std::wstring(text), L"[HKEY_CURRENT_USER\\" + native +
                                      L"]\n\"Bytes\"=hex:0a,ff\n\"Multi\"=\n\"Quoted\"=\"say \"hi\"\"\n"
                                      L"\"Ten\"=dword:0000000a\n\n");

    // two values and an empty subkey, depth first
    CTestRegistryKey other;
    const std::wstring otherNative = Native(other.Path());
    SetString(HKEY_CURRENT_USER, other.Path(), L"A", L"1");
    SetNumber(HKEY_CURRENT_USER, other.Path(), L"B", 2);
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (otherNative + L"\\Empty").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    text.Empty();
    EXPECT_EQ(DumpRegistryKey(HKEY_CURRENT_USER, other.Path(), text), 0);
    EXPECT_EQ(std::wstring(text), L"[HKEY_CURRENT_USER\\" + otherNative + L"]\n\"A\"=\"1\"\n\"B\"=dword:00000002\n\n" +
                                      L"[HKEY_CURRENT_USER\\" + otherNative + L"\\Empty]\n\n");

    // a key that does not exist adds nothing, not even its heading
    text = L"kept";
    EXPECT_EQ(DumpRegistryKey(HKEY_CURRENT_USER, key.Sub(L"Missing"), text), 1);
    EXPECT_EQ(std::wstring(text), L"kept");
}

// The product's keys hold the password manager's and the safes' stored values: the report
// names them and their types but never shows their data. Other keys are shown as they are.
TEST(DiagnosticsReport, ProductKeysShowNoSecrets)
{
    CTestRegistryKey scratch;
    const TStrW own = TStrW(L"SOFTWARE/Velmorak/") + scratch.Path().Mid(scratch.Path().ReverseFind(L'/') + 1);
    const unsigned char salt[] = {0x12, 0x34};
    for (const TStrW& path : {own, scratch.Path()}) {
        // in the order of their names, as Windows and Wine both list them then
        SetString(HKEY_CURRENT_USER, path, L"Language", L"EN");
        SetString(HKEY_CURRENT_USER, path, L"MasterPassword", L"hunter2");
        SetString(HKEY_CURRENT_USER, path, L"PasswordHash", L"9f86d081");
        SetString(HKEY_CURRENT_USER, path, L"SafeKeyFile", L"C:\\secret.key");
        SetValue(HKEY_CURRENT_USER, path, L"Stored", REG_BINARY, salt, sizeof(salt));
        SetNumber(HKEY_CURRENT_USER, path, L"UnlockPIN", 4711);
    }
    CReportRecorder sink;
    EXPECT_EQ(WriteRegistrySection(&sink), 0);
    const std::vector<std::wstring> lines = sink.Lines();
    ASSERT_GE(lines.size(), 3u);
    const std::wstring& group = lines[2];   // the product's keys
    const std::wstring heading = L"[HKEY_CURRENT_USER\\" + Native(own) + L"]\r\n";
    const size_t start = group.find(heading);
    ASSERT_NE(start, std::wstring::npos);
    const std::wstring block = group.substr(start + heading.size(), group.find(L"\r\n\r\n", start) - start - heading.size());
    EXPECT_EQ(block, L"\"Language\"=\"EN\"\r\n\"MasterPassword\"=\"<redacted>\"\r\n\"PasswordHash\"=\"<redacted>\"\r\n"
                     L"\"SafeKeyFile\"=\"<redacted>\"\r\n\"Stored\"=hex:<redacted>\r\n\"UnlockPIN\"=dword:<redacted>");
    for (const std::wstring& line : lines)
        for (const wchar_t* secret : {L"hunter2", L"secret.key", L"00001267", L"9f86d081", L"12,34"})
            EXPECT_EQ(line.find(secret), std::wstring::npos) << std::string(secret, secret + wcslen(secret));
    // the same values elsewhere stay as they are
    TStrW text;
    EXPECT_EQ(DumpRegistryKey(HKEY_CURRENT_USER, scratch.Path(), text), 0);
    EXPECT_NE(std::wstring(text).find(L"\"MasterPassword\"=\"hunter2\"\n"), std::wstring::npos);
    EXPECT_NE(std::wstring(text).find(L"\"Stored\"=hex:12,34\n"), std::wstring::npos);
    RegDeleteKeyW(HKEY_CURRENT_USER, Native(own).c_str());
}

// Explorer windows count from 1, the window handles from 0.
TEST(DiagnosticsReport, ExplorerWindowsNumberedFromOne)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"CabinetWClass";
    RegisterClassW(&windowClass);
    HWND first = CreateWindowW(L"CabinetWClass", L"Folder one", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    HWND second = CreateWindowW(L"CabinetWClass", L"Folder two", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(first && second);
    CReportRecorder explorer;
    EXPECT_EQ(WriteExplorerSection(&explorer), 0);
    std::vector<std::wstring> headings, titles;
    for (const std::wstring& line : explorer.Lines()) {
        if (line.rfind(L"[Explorer #", 0) == 0)
            headings.push_back(line);
        if (line.rfind(L"Window Title = ", 0) == 0)
            titles.push_back(line);
    }
    EXPECT_EQ(headings, (std::vector<std::wstring>{L"[Explorer #1]", L"[Explorer #2]"}));
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Window Title = \"Folder one\"", L"Window Title = \"Folder two\""}));
    EXPECT_NE(Find(explorer.Statuses(), L"Explorer Enumeration (Handle #2)..."), -1);

    CReportRecorder handles;
    EXPECT_EQ(WriteWindowHandlesSection(&handles), 0);
    EXPECT_NE(Find(handles.Lines(), L"[Window Handle #0]"), -1);
    EXPECT_TRUE(HasLineStarting(handles.Statuses(), L"Window Handle Enumeration (Handle #0)"));
    DestroyWindow(first);
    DestroyWindow(second);
    UnregisterClassW(L"CabinetWClass", GetModuleHandleW(nullptr));
}

// Files of 4 GiB and more are listed with their whole size.
TEST(DiagnosticsReport, LargeFileListedWithItsWholeSize)
{
    const TStrW folder = GetExeDir() + L"diagnostics-sizes/";
    CreateDirectoryW(folder, nullptr);
    const TStrW path = folder + L"large.bin";
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    (void)DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr); // the end is sparse anyway
    LARGE_INTEGER size;
    size.QuadPart = 5LL << 30;
    EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    CReportRecorder sink;
    EXPECT_EQ(WriteDirectorySection(folder, false, &sink), 0);
    EXPECT_EQ(sink.Lines(), (std::vector<std::wstring>{L"[Directory \"" + std::wstring(folder) + L"\"]", L"IsDirectory() = TRUE",
                                                       L"GetFileObjectNameComponent() = \"diagnostics-sizes\"",
                                                       std::wstring(path) + L" 5368709120 Byte(s)", L""}));
    DeleteFileW(path);
    RemoveDirectoryW(folder);
}

// The report formats its times in the user's language; the rest of the program keeps the
// locale it had.
TEST(DiagnosticsReport, ProcessLocaleUnchangedByTheReport)
{
    for (const wchar_t* language : {L"DE", L"EN"}) {
        CLanguageScope scope(language);
        const std::wstring before = _wsetlocale(LC_ALL, nullptr);
        CReportRecorder sink;
        EXPECT_EQ(WriteReportInformationSection(&sink), 0);
        EXPECT_EQ(std::wstring(_wsetlocale(LC_ALL, nullptr)), before);
        EXPECT_EQ(sink.Lines().size(), 4u);
        EXPECT_TRUE(HasLineStarting(sink.Lines(), L"FormatTime() = \""));
    }
}
