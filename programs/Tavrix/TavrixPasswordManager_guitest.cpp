// The password manager's own process: "Tavrix -startfeature PasswordManager" over a database of
// the test. The window opens once the password is typed, publishes its handle, answers the
// command message, and takes a change of password that a configuration page of another
// process asks for, with that page's window as the owner of its dialogs.
#include "core/ipc/IPCStationEvents.h"
#include "core/registry/Registry.h"
#include "core/text/TextConversion.h"
#include "features/passwordmanager/feature/FeaturePasswordManager.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "product/framework/XMLProduct.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TavrixTests;

namespace {

// The program's settings of the password manager, from its packed description.
const wchar_t kSettingsKey[] = L"Software/Velmorak/Tavrix/8/PasswordManager";
const wchar_t kPassword[] = L"Tr0ub4dor&3";
const wchar_t kMapping[] = L"VelmorakDialogEx.Tavrix.PasswordManager.HVR";
const wchar_t kCommandMessage[] = L"CDialogEx_WindowMessage_VelmorakDialogEx.Tavrix.PasswordManager.HVR";
constexpr DWORD kWindowStyle = 0x86CE08C0;

// Another process of the program as far as the feature's station goes: the product's id is the
// program's, so that the feature's station is the window's.
class CPeerProduct : public CXMLProduct {
public:
    explicit CPeerProduct(CConfig& config) : m_config(config) {}
    CConfig* GetConfig() override { return &m_config; }
    TStrW GetID() override { return TStrW(L"Tavrix"); }

private:
    CConfig& m_config;
};

// What the visible windows of the process say, to tell what came up instead.
std::wstring DescribeWindows(DWORD process)
{
    struct CSearch {
        DWORD process;
        std::wstring text;
    } search = {process, L""};
    EnumWindows(
        [](HWND candidate, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner != s->process || !IsWindowVisible(candidate))
                return TRUE;
            wchar_t text[256] = {};
            GetWindowTextW(candidate, text, 256);
            s->text += std::wstring(L"[") + text + L"]";
            EnumChildWindows(
                candidate,
                [](HWND child, LPARAM data) WINAPI -> BOOL {
                    wchar_t text[256] = {};
                    GetWindowTextW(child, text, 256);
                    if (text[0])
                        reinterpret_cast<std::wstring*>(data)->append(std::wstring(L" '") + text + L"'");
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&s->text));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.text;
}

// The handle the window published under its name; null while there is none.
HWND PublishedWindow()
{
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kMapping);
    if (!mapping)
        return nullptr;
    HWND window = nullptr;
    if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(uint32_t))) {
        window = WindowFromWire(*static_cast<const uint32_t*>(view));
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return window;
}

LRESULT Command(HWND window, int type, int kind)
{
    DWORD_PTR answer = 0;
    const UINT message = RegisterWindowMessageW(kCommandMessage);
    if (!SendMessageTimeoutW(window, message, WPARAM(type), LPARAM(kind), SMTO_NORMAL, 20000, &answer))
        return -1;
    return LRESULT(answer);
}

class TavrixPasswordManagerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSettingsKey);  // what an earlier run left
        m_database = m_host.m_folder / L"password.zub";
        // both the program and the test's writer use the test's file; hiding asks nothing
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, kSettingsKey, L"DatabaseFile", m_database), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, kSettingsKey, L"MinimizeTimeoutEnabled", 0), RESULT_SUCCESS);
        m_host.m_config.WriteString(HKEY_CURRENT_USER, L"PasswordManager", L"DatabaseFile", m_database);
    }
    void TearDown() override { (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSettingsKey); }
    bool WriteDatabase()
    {
        CScriptedUI quiet;
        CTestManager manager(m_host);
        CPassword password = Typed(kPassword);
        if (manager.Open(quiet, password, 1) != RESULT_SUCCESS)
            return false;
        CPasswordEntry entry;
        entry.InitNewRecord(L"Bank", L"b4nk-secret");
        EXPECT_GE(manager.GetDatabaseTree().AddRecord(entry), 0);
        return manager.Close(quiet, 1) == RESULT_SUCCESS;
    }

    CTestHost m_host;
    TStrW m_database;
};

} // namespace

TEST_F(TavrixPasswordManagerProcess, ShowsTheWindowAndTakesAChangeOfPasswordFromAnotherProcess)
{
    ASSERT_TRUE(WriteDatabase());
    CRunnerProcess program(TavrixProgram(), L"-startfeature PasswordManager");
    ASSERT_TRUE(program.Started());
    HWND page = program.WaitForDialog();
    ASSERT_NE(page, nullptr);
    const std::string first = ToUTF8(DescribeWindows(program.Id()).c_str()).GetBuffer();
    SCOPED_TRACE(first);
    AnswerPassword(page, kPassword);
    // the message that the database is open comes before the window
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if ((window = PublishedWindow()) != nullptr && IsWindowVisible(window))
                return true;
            HWND message = FindOtherDialog(program.Id(), page);
            if (message && !(GetWindowLongW(message, GWL_STYLE) & WS_THICKFRAME))  // not the window
                PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return false;
        },
        30000))
        << ToUTF8(DescribeWindows(program.Id()).c_str()).GetBuffer();

    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    EXPECT_EQ(process, program.Id());
    EXPECT_EQ(DWORD(GetWindowLongW(window, GWL_STYLE)) & ~DWORD(WS_VISIBLE | DS_3DLOOK), kWindowStyle);
    EXPECT_EQ(Command(window, 2, 0), 1) << "the database is open";
    EXPECT_NE(Command(window, 3, 0), 0);
    (void)Command(window, 1, 3);
    EXPECT_EQ(Command(window, 3, 0), 0) << "hidden";
    EXPECT_EQ(Command(window, 2, 0), 1) << "hidden, the database stays open";
    (void)Command(window, 1, 2);
    EXPECT_NE(Command(window, 3, 0), 0) << "shown and raised again";

    // the configuration page of this process asks for the change through the feature
    CTestRegistryKey key;
    CConfig config(key.Sub(L"Settings/"));
    CPeerProduct product(config);
    auto* feature = static_cast<CFeaturePasswordManager*>(CFeaturePasswordManager::Create());
    feature->SetProduct(&product);
    EXPECT_TRUE(feature->IsWindowOpen());
    HWND asker = CreateWindowExW(0, L"STATIC", L"asker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CUI ui;
    ui.GetContext().m_owner = asker;
    feature->RequestChangePassword(ui);
    HWND prompt = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (prompt = FindOtherDialog(program.Id(), window)) != nullptr; }, 30000));
    if (prompt) {
        EXPECT_EQ(GetWindow(prompt, GW_OWNER), asker) << "the asker's window owns the window's dialogs";
    }
    EXPECT_GE(AnswerMessages(program.Id(), window), 1);

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    (void)AnswerMessages(program.Id(), window);
    EXPECT_TRUE(program.Ended());
    EXPECT_FALSE(feature->IsWindowOpen());
    DestroyWindow(asker);
    feature->SetProduct(nullptr);
    feature->Release();
}
