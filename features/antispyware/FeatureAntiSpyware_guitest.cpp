// Tests of the anti-spyware feature: the program lookup, the start and its two error messages,
// the tray entry and the names. The machine key of the program is written only inside a test
// and removed again; the shared test prefixes never have it otherwise.
#include "features/antispyware/FeatureAntiSpyware.h"
#include "core/files/FileQuery.h"
#include "core/registry/Registry.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "features/antispyware/AntiSpywareDlg.h"
#include "features/antispyware/AntiSpywareProgram.h"
#include "ui/menu/EZMenuItem.h"
#include "ui/testing/ModalDriver.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The program's machine key for one test, removed afterwards.
class CInstalledProgram {
public:
    explicit CInstalledProgram(const wchar_t* folder)
    {
        HKEY key = nullptr;
        m_written = RegistryCreateKey(HKEY_LOCAL_MACHINE, ANTISPYWARE_KEY, &key) == 0 && key &&
                    RegSetValueExW(key, ANTISPYWARE_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                                   DWORD((wcslen(folder) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        if (key)
            RegCloseKey(key);
    }
    ~CInstalledProgram() { SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Velmorak\\Tolvex 2006"); }
    bool Written() const { return m_written; }

private:
    bool m_written = false;
};

void WriteFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

class CRecordingStart : public CAntiSpywareDlg {
public:
    void ErrorDlg(const wchar_t* message, int flags) override
    {
        m_errors.push_back(message);
        m_flags.push_back(flags);
    }
    std::vector<std::wstring> m_errors;
    std::vector<int> m_flags;
};

std::vector<std::wstring> g_started;
INT_PTR g_answer = 42;
HINSTANCE WINAPI RecordStart(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show)
{
    g_started.push_back(std::wstring(verb) + L"|" + file + L"|" + (parameters ? L"params" : L"") + L"|" +
                        (folder ? L"folder" : L"") + L"|" + std::to_wstring(show) + (owner ? L"|owner" : L""));
    return reinterpret_cast<HINSTANCE>(g_answer);
}

// The texts of a dialog's child windows, one after the other.
BOOL CALLBACK AppendChildText(HWND window, LPARAM texts)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
    return TRUE;
}

std::vector<std::wstring> ChildTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(dialog, AppendChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class AntiSpyware : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Velmorak\\Tolvex 2006");
        g_started.clear();
        g_answer = 42;
        m_previous = SetShellExecuteFunction(&RecordStart);
    }
    void TearDown() override { SetShellExecuteFunction(m_previous); }

    CTestFolder m_folder;
    ShellExecuteFunc m_previous = nullptr;
};

} // namespace

TEST_F(AntiSpyware, LookupNeedsTheFolderValueAndTheFile)
{
    std::wstring folder(m_folder.Path());   // with its final "/"
    std::wstring empty = folder + L"empty";
    CreateDirectoryW(empty.c_str(), nullptr);
    WriteFile(folder + L"tolvex2006.exe");
    const struct {
        const char* name;
        const wchar_t* value;        // null: no value
        std::wstring expected;
    } rows[] = {
        {"no value", nullptr, L""},
        {"empty value", L"", L""},
        {"folder without the program", empty.c_str(), L""},
        {"folder with the program", folder.c_str(), folder + L"tolvex2006.exe"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestRegistryKey key;
        ASSERT_EQ(RegistryCreateKey(HKEY_CURRENT_USER, key.Path(), nullptr), 0);
        if (row.value) {
            ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key.Path(), ANTISPYWARE_VALUE, row.value), 0);
        }
        EXPECT_EQ(std::wstring(FindAntiSpywareProgramIn(HKEY_CURRENT_USER, key.Path())), row.expected);
    }
}

TEST_F(AntiSpyware, StartWithoutTheProgramSaysItIsNotInstalled)
{
    CRecordingStart start;
    EXPECT_EQ(start.Run(), RESULT_NOT_INSTALLED);
    ASSERT_EQ(start.m_errors.size(), 1u);
    EXPECT_EQ(start.m_errors[0], std::wstring(GetStringTableText(L"IDS_ANTISPYWARE_ERR_NOT_INSTALLED")));
    EXPECT_EQ(start.m_errors[0].rfind(L"Tolvex Anti-Spyware is not installed", 0), 0u);   // the shipped text
    EXPECT_EQ(start.m_flags[0], 0);   // no code line
    EXPECT_TRUE(g_started.empty());
}

TEST_F(AntiSpyware, StartOpensTheInstalledProgramOrSaysItFailed)
{
    std::wstring folder(m_folder.Path());   // with its final "/"
    WriteFile(folder + L"tolvex2006.exe");
    CInstalledProgram installed(folder.c_str());
    ASSERT_TRUE(installed.Written());
    const struct {
        const char* name;
        INT_PTR answer;
        int result;
        const wchar_t* error;
    } rows[] = {
        {"started", 42, RESULT_SUCCESS, nullptr},
        // ShellExecuteW answers 32 or less when the system refused
        {"refused", SE_ERR_ACCESSDENIED, RESULT_ERROR, L"IDS_ANTISPYWARE_ERR_START_FAILED"},
        {"refused at the bound", 32, RESULT_ERROR, L"IDS_ANTISPYWARE_ERR_START_FAILED"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        g_started.clear();
        g_answer = row.answer;
        CRecordingStart start;
        EXPECT_EQ(start.Run(), row.result);
        ASSERT_EQ(g_started.size(), 1u);
        EXPECT_EQ(g_started[0], L"open|" + folder + L"tolvex2006.exe|||" + std::to_wstring(SW_SHOWNORMAL));
        if (row.error) {
            ASSERT_EQ(start.m_errors.size(), 1u);
            EXPECT_EQ(start.m_errors[0], std::wstring(GetStringTableText(row.error)));
        } else {
            EXPECT_TRUE(start.m_errors.empty());
        }
    }
}

// The feature process's main operation, as the program runs it: the error dialog of the UI
// service comes up with the text, and the operation still answers 0 once it is closed.
TEST_F(AntiSpyware, MainOperationShowsTheMessageAndAnswersZero)
{
    std::vector<std::wstring> shown;
    TestWindows::CModalDriver driver({[&](HWND dialog) {
        shown = ChildTexts(dialog);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }});
    CFeatureAntiSpyware* feature = static_cast<CFeatureAntiSpyware*>(CFeatureAntiSpyware::Create());
    EXPECT_EQ(feature->ShowMainUI(), RESULT_SUCCESS);
    EXPECT_TRUE(driver.SawDialog());
    EXPECT_FALSE(driver.EndedByDriver());
    const std::wstring expected(GetStringTableText(L"IDS_ANTISPYWARE_ERR_NOT_INSTALLED"));
    EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end());
    feature->Release();
}

TEST_F(AntiSpyware, TrayEntryOnlyWhileInstalled)
{
    CFeatureAntiSpyware* feature = static_cast<CFeatureAntiSpyware*>(CFeatureAntiSpyware::Create());
    CEZMenuItemArray none;
    EXPECT_EQ(feature->AddTrayMenuItems(none), RESULT_SUCCESS);
    EXPECT_EQ(none.GetCount(), 0);

    std::wstring folder(m_folder.Path());   // with its final "/"
    WriteFile(folder + L"tolvex2006.exe");
    CInstalledProgram installed(folder.c_str());
    CEZMenuItemArray items;
    EXPECT_EQ(feature->AddTrayMenuItems(items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0].m_command, 0);
    EXPECT_EQ(items[0].m_separator, 0);
    EXPECT_EQ(TStrW(items[0].m_text), GetStringTableText(L"IDS_ANTISPYWARE_TRAY_NAME"));
    for (HICON icon : {items[0].m_icon16, items[0].m_icon32}) {
        if (icon)
            DestroyIcon(icon);
    }
    // other parameters do nothing and answer 0
    EXPECT_EQ(feature->ExecuteTrayCommand(5), RESULT_SUCCESS);
    feature->Release();
}

TEST_F(AntiSpyware, NamesByKind)
{
    CFeatureAntiSpyware* feature = static_cast<CFeatureAntiSpyware*>(CFeatureAntiSpyware::Create());
    const struct {
        int kind;
        const wchar_t* key;
    } rows[] = {{0, L"IDS_ANTISPYWARE_NAME_SHORT"}, {1, L"IDS_ANTISPYWARE_NAME_SHORT"},
                {5, L"IDS_ANTISPYWARE_NAME_SUITE"}, {2, L"IDS_ANTISPYWARE_NAME"}, {-1, L"IDS_ANTISPYWARE_NAME"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(feature->GetName(row.kind), GetStringTableText(row.key));
    }
    EXPECT_EQ(feature->GetID(), TStrW(L"AntiSpyware"));
    EXPECT_EQ(feature->GetFeatureNumber(), 15);
    EXPECT_EQ(feature->RunsInOwnProcess(), 1);
    TArray<TStrW> names;
    feature->GetIdentifiers(names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[0], TStrW(L"FeatureAntiSpyware"));
    feature->Release();
}

// The whole way with the stand-in program installed in the folder beside the test program: the
// system starts it, and it tells so through an event.
TEST_F(AntiSpyware, StartRunsTheInstalledStandIn)
{
    SetShellExecuteFunction(m_previous);   // the real start
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"standin";
    ASSERT_TRUE(IsFile((folder + L"\\tolvex2006.exe").c_str()));
    CInstalledProgram installed(folder.c_str());
    std::wstring name = L"TolvexStandInStarted" + std::to_wstring(GetCurrentProcessId());
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(started, nullptr);
    SetEnvironmentVariableW(L"TOLVEX_STANDIN_STARTED", name.c_str());
    CRecordingStart start;
    EXPECT_EQ(start.Run(), RESULT_SUCCESS);
    SetEnvironmentVariableW(L"TOLVEX_STANDIN_STARTED", nullptr);
    EXPECT_TRUE(start.m_errors.empty());
    // the program runs on its own and says so once it has started
    EXPECT_EQ(WaitForSingleObject(started, 30000), WAIT_OBJECT_0);
    CloseHandle(started);
}
