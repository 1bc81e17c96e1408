// The safe setup wizard in the real wizard dialog, reached through the collection's creation
// entry as the safe window's New button and the predefined safe reach it, driven with real
// messages from a timer on the test's thread, on the stand-in engine.
#include "features/safe/testing/SafeWizardTest.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/registry/Registry.h"
#include "core/system/CurrentUser.h"
#include "features/safe/collection/PredefinedSafeSettings.h"
#include "product/ui/OpenFileDialog.h"
#include <atomic>
#include <ctime>
#include <map>

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace Safe;

const wchar_t kPassword[] = L"open sesame 7";

// The values of a safe key, each as text ("File=...", "FirstOpen=1").
std::map<std::wstring, std::wstring> KeyValues(const TStrW& path)
{
    std::map<std::wstring, std::wstring> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(path), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD nameLength = 256, type = 0;
        BYTE data[2048] = {};
        DWORD size = sizeof(data) - sizeof(wchar_t);
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values[name] = type == REG_DWORD ? std::to_wstring(*reinterpret_cast<DWORD*>(data))
                                         : std::wstring(reinterpret_cast<wchar_t*>(data));
    }
    RegCloseKey(key);
    return values;
}

BOOL CALLBACK TakeOfClass(HWND window, LPARAM search)
{
    auto* found = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(search);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // the control library registers its own classes on top of the common controls' ones
    std::wstring lower(name);
    for (wchar_t& c : lower)
        c = wchar_t(towlower(c));
    if (lower.find(found->first) == std::wstring::npos)
        return TRUE;
    found->second = window;
    return FALSE;
}

// The first window among the dialog's descendants whose class name holds the text (lower case).
HWND FindDescendant(HWND dialog, const wchar_t* className)
{
    std::pair<const wchar_t*, HWND> search(className, nullptr);
    EnumChildWindows(dialog, TakeOfClass, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// Makes the container as the engine does, then fails: a container made partly by a failed run.
class CFailingEngine : public CSafeTestEngine {
public:
    int Format(TStrW path, const CPassword& password, uint32_t sizeMiB, ICBFX* sink) override
    {
        (void)CSafeTestEngine::Format(path, password, sizeMiB, sink);   // the file is there now
        return RESULT_ERROR;
    }
};

// Notes when its formatting returned (on the formatting page's worker).
class CTimedEngine : public CSafeTestEngine {
public:
    int Format(TStrW path, const CPassword& password, uint32_t sizeMiB, ICBFX* sink) override
    {
        const int result = CSafeTestEngine::Format(path, password, sizeMiB, sink);
        m_ended = GetTickCount();
        m_result = result;
        return result;
    }
    std::atomic<DWORD> m_ended{0};
    std::atomic<int> m_result{-1};
};

// The drive has room for nothing.
class CFullDriveEngine : public CSafeTestEngine {
public:
    uint32_t GetMaximumContainerSize(const TStrW&) override { return 1; }
};

// Answers the open-file dialog with a file and keeps the filter it was given.
class CAnsweringOpenDialog : public IOpenFileDialog {
public:
    int ShowOpenFileDialog(HWND, const wchar_t* filter, int, TArray<TStrW>& files) override
    {
        for (const wchar_t* part = filter; *part; part += wcslen(part) + 1)
            m_filter += std::wstring(part) + L"|";
        files.Add(TStrW(m_answer.c_str()));
        return RESULT_SUCCESS;
    }
    int BrowseForFolder(HWND, const wchar_t*, TStrW&) override { return RESULT_USER_CANCELED; }
    std::wstring m_answer;
    std::wstring m_filter;
};

class SafeSetupWizard : public CSafeWizardTest {
};

// The full wizard with every check of the name and location pages, ending with the new safe
// mounted; between the wizard and the open its key holds exactly the three values, under the
// logon name followed by the seconds of the creation.
TEST_F(SafeSetupWizard, NewSafeFromWelcomeToOpen)
{
    AddSafe(L"SAFE", kPassword);
    const TStrW existing = Container(L"existing-SAFE.kbn");
    auto safes = Load();
    std::map<std::wstring, std::wstring> atOpen;
    std::wstring newKey;
    m_engine2.m_beforeMount = [&] {
        for (const std::wstring& key : SafeKeys())
            if (key != L"key-SAFE")
                atOpen = KeyValues(m_key.Sub(L"Safe/Enum/") + key.c_str()), newKey = key;
    };
    std::vector<std::wstring> seen;
    const std::wstring proposal = Wide(MakeBackslashPath(m_product.GetUserApplicationDataDirectory() + L"Work.kbn"));
    const std::wstring work = SystemPath(Container(L"Work.kbn"));
    auto status = [](HWND d) {
        return ControlText(d, SAFE_SETUP_STATUS) + (IsShown(d, SAFE_SETUP_WARNING_ICON) ? L"|warning" : L"") +
               (IsShown(d, SAFE_SETUP_ERROR_ICON) ? L"|error" : L"") + (IsNextEnabled(d) ? L"|next" : L"");
    };
    CWizardScript script({
        OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE",
               [&](HWND d) {
                   seen.push_back(status(d));
                   Type(d, SAFE_SETUP_EDIT, std::wstring(31, L'n'));
                   seen.push_back(status(d));
                   Type(d, SAFE_SETUP_EDIT, std::wstring(30, L'n') + L"?");
                   seen.push_back(status(d));
                   Type(d, SAFE_SETUP_EDIT, L"Safe");
                   seen.push_back(status(d));
                   Type(d, SAFE_SETUP_EDIT, L"Work");
                   seen.push_back(status(d));
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_LOCATION_TITLE",
               [&](HWND d) {
                   seen.push_back(ControlText(d, SAFE_SETUP_EDIT));
                   Type(d, SAFE_SETUP_EDIT, SystemPath(existing));
                   seen.push_back(status(d) + (IsShown(d, SAFE_SETUP_NEXT_LABEL) ? L"|hint" : L""));
                   Type(d, SAFE_SETUP_EDIT, SystemPath(Container(L"x.kbn.bak")));
                   seen.push_back(status(d));
                   Type(d, SAFE_SETUP_EDIT, L"\\\\server\\share\\x.kbn");
                   seen.push_back(status(d));
                   Type(d, SAFE_SETUP_EDIT, work);
                   seen.push_back(status(d) + (IsShown(d, SAFE_SETUP_NEXT_LABEL) ? L"|hint" : L""));
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE",
               [&](HWND d) {
                   MoveSlider(d, 0);
                   seen.push_back(ControlText(d, SAFE_SETUP_SLIDER_VALUE));
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [](HWND d) {
                   Type(d, CTaskGetNewPassword::PASSWORD_BOX, kNewSafePassword);
                   Type(d, CTaskGetNewPassword::CONFIRM_BOX, kNewSafePassword);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_FINISH_TITLE",
               [&](HWND d) {
                   seen.push_back(ShowsPage(d, L"IDS_SAFE_SETUP_FINISH_CONTENT") ? L"FINISH" : L"?");
                   Press(d, IDOK);
               }),
    });
    const long before = long(time(nullptr));
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    const long after = long(time(nullptr));
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    const std::vector<std::wstring> expected = {
        Key(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_EMPTY") + L"|warning",
        Key(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_TOOLONG") + L"|error",
        Key(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_TOOLONG") + L"|error",
        Key(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_EXISTS") + L"|error",
        L"|next",
        proposal,
        Key(L"IDS_SAFE_SETUP_LOCATION_ERR_FILEEXISTS") + L"|error",
        Key(L"IDS_SAFE_SETUP_LOCATION_ERR_WRONGFILE") + L"|error",
        Key(L"IDS_SAFE_SETUP_ERR_UNC_FILE_PATH") + L"|error",
        L"|next|hint",
        Wide(FormatSizeMiB(2)),
        L"FINISH",
    };
    EXPECT_EQ(seen, expected);
    // the key: logon name and the creation's seconds
    const std::wstring user = Wide(GetCurrentUserName());
    ASSERT_EQ(newKey.compare(0, user.size(), user), 0) << newKey;
    const long seconds = std::wcstol(newKey.c_str() + user.size(), nullptr, 10);
    EXPECT_TRUE(seconds >= before && seconds <= after) << newKey;
    EXPECT_EQ(std::to_wstring(seconds), newKey.substr(user.size()));
    const std::map<std::wstring, std::wstring> three = {
        {L"File", Wide(Container(L"Work.kbn"))}, {L"ID", L"Work"}, {L"FirstOpen", L"1"}};
    EXPECT_EQ(atOpen, three);
    ISecureDrive* drive = safes->FindDrive(L"Work");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->IsOpen(), 1);
    EXPECT_EQ(m_engine2.IsContainerMounted(Container(L"Work.kbn")), 1);
    EXPECT_TRUE(m_ui.Entries(L"error:").empty());
    EXPECT_TRUE(m_ui.Entries(L"getpw:").empty()) << "the new password opens the new safe";
}

// Cancelled on the first page: nothing under the safes' keys, no container, one message.
TEST_F(SafeSetupWizard, CancelOnWelcomeLeavesNothing)
{
    auto safes = Load();
    m_ui.m_yesNo = {1};
    CWizardScript script({OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, IDCANCEL); })});
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_USER_CANCELED);
    EXPECT_TRUE(script.RanAllSteps());
    EXPECT_TRUE(SafeKeys().empty());
    EXPECT_EQ(safes->CountDrives(nullptr), 0);
    const std::vector<std::wstring> log = {L"ask:IDS_SAFE_SETUP_ASK_CANCEL|", L"info:IDS_SAFE_SETUP_MSG_CANCELED|"};
    EXPECT_EQ(m_ui.m_log, log);
}

// Keys of this second and the next ones hold safes already (made a moment ago by another
// process): a creation within the same second takes a key of its own, and every safe keeps its
// own values.
TEST_F(SafeSetupWizard, TakenKeyNameGetsASuffix)
{
    const std::wstring user = Wide(GetCurrentUserName());
    const long now = long(time(nullptr));
    std::map<std::wstring, std::map<std::wstring, std::wstring>> others;
    for (long t = now; t < now + 10; ++t) {
        const std::wstring key = user + std::to_wstring(t);
        CSecureDriveConfig config;
        config.SetPath(m_key.Sub(L"Safe/Enum/") + key.c_str());
        config.SetID((L"Other " + std::to_wstring(t)).c_str());
        config.SetFile(L"C:/other.kbn");
        config.SetFirstOpen(0);
        others[key] = KeyValues(m_key.Sub(L"Safe/Enum/") + key.c_str());
    }
    auto safes = Load();
    const TStrW mine = Container(L"mine.kbn");
    std::vector<CWizardScript::Step> steps = NewSafeSteps(L"Mine", SystemPath(mine));
    steps.push_back(OnPage(L"IDS_SAFE_SETUP_FINISH_TITLE", [](HWND d) { Press(d, IDOK); }));
    CWizardScript script(steps);
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    for (const auto& other : others)
        EXPECT_EQ(KeyValues(m_key.Sub(L"Safe/Enum/") + other.first.c_str()), other.second) << other.first;
    std::vector<std::wstring> added;
    for (const std::wstring& key : SafeKeys())
        if (!others.count(key))
            added.push_back(key);
    ASSERT_EQ(added.size(), 1u);
    const size_t suffix = added[0].rfind(L"_2");
    ASSERT_NE(suffix, std::wstring::npos) << added[0];
    EXPECT_EQ(suffix + 2, added[0].size()) << added[0];
    EXPECT_EQ(others.count(added[0].substr(0, suffix)), 1u) << added[0] << " is not a taken name with a suffix";
    std::map<std::wstring, std::wstring> values = KeyValues(m_key.Sub(L"Safe/Enum/") + added[0].c_str());
    EXPECT_EQ(values[L"File"], Wide(mine));
    EXPECT_EQ(values[L"ID"], L"Mine");
    EXPECT_EQ(values[L"FirstOpen"], L"0") << "opened once";
    ISecureDrive* drive = safes->FindDrive(L"Mine");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->IsOpen(), 1);
    EXPECT_EQ(safes->CloseAll(&m_ui, 1), RESULT_SUCCESS);
}

// Cancel while a slowed format runs: the wizard's window paints and takes the click while the
// engine works, the format stops, and its container is removed.
TEST_F(SafeSetupWizard, CancelDuringFormattingStopsIt)
{
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_CREATE_DELAY_MS", L"40");
    CTimedEngine timed;
    timed.SetSystem(&m_system);
    ASSERT_EQ(timed.Initialize(), RESULT_SUCCESS);
    auto safes = Load(&timed);
    const TStrW slow = Container(L"slow.kbn");
    std::vector<CWizardScript::Step> steps = NewSafeSteps(L"Slow", SystemPath(slow));
    int positionAtCancel = -1;
    DWORD cancelled = 0;
    steps.push_back([](HWND d) {
        // the worker's reports move the bar while this thread stays free
        if (!ShowsPage(d, L"IDS_SAFE_SETUP_FORMATTING_TITLE"))
            return false;
        HWND progress = FindDescendant(d, L"progress");
        if (!progress || SendMessageW(progress, PBM_GETPOS, 0, 0) <= 0)
            return false;
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        return true;
    });
    steps.push_back([&](HWND d) {
        // painted in between: nothing left to draw
        EXPECT_FALSE(GetUpdateRect(d, nullptr, FALSE));
        HWND progress = FindDescendant(d, L"progress");
        positionAtCancel = int(SendMessageW(progress, PBM_GETPOS, 0, 0));
        m_ui.m_yesNo = {1};
        cancelled = GetTickCount();
        Press(d, IDCANCEL);
        return true;
    });
    CWizardScript script(steps);
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_USER_CANCELED);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_GT(positionAtCancel, 0);
    EXPECT_LT(positionAtCancel, 100);
    EXPECT_EQ(timed.m_result, RESULT_USER_CANCELED) << "the engine stopped on the flag";
    // a figure for people, not a check: tests time nothing
    std::printf("the format stopped %lu ms after the click\n", static_cast<unsigned long>(timed.m_ended - cancelled));
    EXPECT_FALSE(IsFile(slow));
    EXPECT_TRUE(SafeKeys().empty());
    EXPECT_TRUE(m_ui.Entries(L"error:").empty());
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:IDS_SAFE_SETUP_MSG_CANCELED|"});
}

// A format that fails is reported once, its partly made container removed, and the creation
// ends as cancelled.
TEST_F(SafeSetupWizard, FailedFormatIsReportedThenCancelled)
{
    CFailingEngine failing;
    failing.SetSystem(&m_system);
    ASSERT_EQ(failing.Initialize(), RESULT_SUCCESS);
    auto safes = Load(&failing);
    const TStrW broken = Container(L"broken.kbn");
    CWizardScript script(NewSafeSteps(L"Broken", SystemPath(broken)));
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_USER_CANCELED);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    const std::vector<std::wstring> log = {L"error:IDS_SAFE_ERR_FORMAT|0", L"info:IDS_SAFE_SETUP_MSG_CANCELED|"};
    EXPECT_EQ(m_ui.m_log, log);
    EXPECT_FALSE(IsFile(broken));
    EXPECT_TRUE(SafeKeys().empty());
}

// A drive without room for the smallest safe: a text instead of the slider, and no way on.
TEST_F(SafeSetupWizard, FullDriveShowsNoSlider)
{
    CFullDriveEngine full;
    full.SetSystem(&m_system);
    ASSERT_EQ(full.Initialize(), RESULT_SUCCESS);
    auto safes = Load(&full);
    std::vector<CWizardScript::Step> steps = NewSafeSteps(L"Full", SystemPath(Container(L"full.kbn")));
    steps.resize(4);   // up to the location page
    bool slider = true, next = true;
    std::wstring text;
    steps.push_back(OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE", [&](HWND d) {
        slider = Control(d, SAFE_SETUP_SLIDER) != nullptr;
        next = IsNextEnabled(d);
        text = ControlText(d, SAFE_SETUP_NO_SPACE);
        Press(d, WIZARD_NEXT);   // refused
    }));
    steps.push_back(OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE", [&](HWND d) {
        m_ui.m_yesNo = {1};
        Press(d, IDCANCEL);
    }));
    CWizardScript script(steps);
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_USER_CANCELED);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_FALSE(slider);
    EXPECT_FALSE(next);
    EXPECT_NE(text.find(Wide(GetPathDrive(Container(L"full.kbn")))), std::wstring::npos) << text;
}

// Taking over a container: another safe's container is refused in another letter case and from
// Browse (after the message); the container chosen is never removed, also when the user goes
// back, decides to create a new one and cancels on the location page.
TEST_F(SafeSetupWizard, ReusedContainerStays)
{
    const TStrW other = AddSafe(L"Other", kPassword);
    const TStrW old = NewContainer(L"old.kbn", kPassword);
    auto safes = Load();
    CAnsweringOpenDialog browse;
    std::wstring otherUpper = SystemPath(other);
    for (wchar_t& c : otherUpper)
        c = wchar_t(towupper(c));
    browse.m_answer = otherUpper;
    IOpenFileDialog* previous = SetOpenFileDialog(&browse);
    std::vector<std::wstring> seen;
    std::vector<CWizardScript::Step> steps = ReuseSteps(L"Old");
    const std::vector<CWizardScript::Step> more = {
        OnPage(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE",
               [&](HWND d) {
                   seen.push_back(ControlText(d, SAFE_SETUP_STATUS));
                   Type(d, SAFE_SETUP_EDIT, otherUpper);
                   seen.push_back(ControlText(d, SAFE_SETUP_STATUS));
                   Type(d, SAFE_SETUP_EDIT, L"");
                   // Browse: the button after the edit box
                   HWND button = nullptr;
                   for (HWND child = GetWindow(Control(d, SAFE_SETUP_EDIT), GW_HWNDFIRST); child;
                        child = GetWindow(child, GW_HWNDNEXT)) {
                       wchar_t text[64] = {};
                       GetWindowTextW(child, text, 64);
                       if (Key(L"IDS_DLG_BROWSE") == text)
                           button = child;
                   }
                   ASSERT_NE(button, nullptr);
                   SendMessageW(button, BM_CLICK, 0, 0);
                   seen.push_back(ControlText(d, SAFE_SETUP_STATUS));
                   Type(d, SAFE_SETUP_EDIT, SystemPath(old));
                   seen.push_back(ControlText(d, SAFE_SETUP_STATUS) + (IsNextEnabled(d) ? L"|next" : L""));
                   Press(d, WIZARD_BACK);
               }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE", [](HWND d) { Press(d, WIZARD_BACK); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE",
               [](HWND d) {
                   SendMessageW(Control(d, 0), BM_CLICK, 0, 0);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_LOCATION_TITLE",
               [&](HWND d) {
                   m_ui.m_yesNo = {1};
                   Press(d, IDCANCEL);
               }),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    CWizardScript script(steps);
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_USER_CANCELED);
    SetOpenFileDialog(previous);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    const std::wstring inUse = Key(L"IDS_SAFE_SETUP_REUSELOCATION_ERR_FILEINUSE");
    const std::vector<std::wstring> expected = {Key(L"IDS_SAFE_SETUP_REUSELOCATION_ERR_NOFILE"), inUse, inUse,
                                                L"|next"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(browse.m_filter, Key(L"IDS_SAFE_FILTER_KBN") + L"|*.kbn|");
    const std::vector<std::wstring> log = {L"info:" + inUse + L"|", L"ask:IDS_SAFE_SETUP_ASK_CANCEL|",
                                           L"info:IDS_SAFE_SETUP_MSG_CANCELED|"};
    EXPECT_EQ(m_ui.m_log, log);
    EXPECT_TRUE(IsFile(old));
    EXPECT_TRUE(IsFile(other));
    EXPECT_EQ(SafeKeys(), std::vector<std::wstring>{L"key-Other"});
}

// A container taken over keeps its password: the safe asks for it at the open that follows.
TEST_F(SafeSetupWizard, ReusedContainerOpensWithItsPassword)
{
    const TStrW old = NewContainer(L"old.kbn", kPassword);
    auto safes = Load();
    m_ui.m_passwords = {kPassword};
    std::vector<CWizardScript::Step> steps = ReuseSteps(L"Old");
    steps.push_back(OnPage(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE", [&](HWND d) {
        Type(d, SAFE_SETUP_EDIT, SystemPath(old));
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_SAFE_SETUP_REUSEFINISH_TITLE", [](HWND d) { Press(d, IDOK); }));
    CWizardScript script(steps);
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_ui.Entries(L"getpw:").size(), 1u);
    ISecureDrive* drive = safes->FindDrive(L"Old");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->IsOpen(), 1);
    EXPECT_EQ(Wide(static_cast<CSecureDrive*>(drive)->GetConfig().GetFile()), Wide(old));
}

// The administrator's safe: the short wizard from the password page, the safe's letter and
// program written, the safe left closed; a name taken in any case, a name no safe may have and
// a full collection create nothing.
TEST_F(SafeSetupWizard, PredefinedSafe)
{
    const std::wstring policies = Wide(m_key.Sub(L"Policies"));
    m_product.m_config.AddRoot(HKEY_CURRENT_USER, policies.c_str(), CONFIG_USER_POLICIES);
    m_product.m_config.AddRoot(HKEY_CURRENT_USER, Wide(m_key.Path()).c_str(), CONFIG_USER_SETTINGS);
    CConfig policy(policies.c_str());
    policy.WriteDWORD(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0", 1);
    policy.WriteString(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Name", L"Company");
    policy.WriteDWORD(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Size", 2);
    policy.WriteString(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Drive", L"P:");
    policy.WriteString(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_ExecuteOnOpen", L"C:\\tools\\run.exe");
    const TStrW company = Container(L"company.kbn");
    policy.WriteString(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Location", SystemPath(company).c_str());
    PredefinedSafeSettings settings(m_product.GetConfig());
    {
        auto safes = Load();
        CWizardScript script({
            OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
                   [](HWND d) {
                       Type(d, CTaskGetNewPassword::PASSWORD_BOX, kNewSafePassword);
                       Type(d, CTaskGetNewPassword::CONFIRM_BOX, kNewSafePassword);
                       Press(d, WIZARD_NEXT);
                   }),
        });
        EXPECT_EQ(safes->CreatePredefinedSafe(&m_ui, &settings), RESULT_SUCCESS);
        EXPECT_TRUE(script.RanAllSteps());
        ASSERT_EQ(SafeKeys().size(), 1u);
        const std::map<std::wstring, std::wstring> values = {{L"File", Wide(company)},
                                                             {L"ID", L"Company"},
                                                             {L"FirstOpen", L"1"},
                                                             {L"Device", L"P:"},
                                                             {L"ExecuteOnOpen", L"C:/tools/run.exe"}};
        EXPECT_EQ(KeyValues(m_key.Sub(L"Safe/Enum/") + SafeKeys()[0].c_str()), values);
        ISecureDrive* drive = safes->FindDrive(L"Company");
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->IsOpen(), 0);
        EXPECT_TRUE(IsFile(company));
    }
    // the same name in another case exists: 216, nothing more, nothing made
    ASSERT_EQ(DeleteFileW(SystemPath(company).c_str()), TRUE);
    const std::vector<std::wstring> keys = SafeKeys();
    policy.WriteString(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Name", L"COMPANY");
    m_ui.m_log.clear();
    {
        auto safes = Load();
        CWizardScript noWizard({[](HWND d) {
            WizardOf(d)->CancelTask();   // a wizard here is the fault: end it
            return true;
        }});
        EXPECT_EQ(safes->CreateNewDrive(&m_ui, &settings), RESULT_FILE_EXISTS);
        EXPECT_EQ(noWizard.StepsRun(), 0u) << "no wizard";
        EXPECT_TRUE(m_ui.m_log.empty());
        EXPECT_EQ(SafeKeys(), keys);
        EXPECT_FALSE(IsFile(company));
    }
    // a name no safe may have: refused before anything exists
    policy.WriteString(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Name", L"a:b");
    {
        auto safes = Load();
        CWizardScript noWizard({[](HWND d) {
            WizardOf(d)->CancelTask();   // a wizard here is the fault: end it
            return true;
        }});
        EXPECT_EQ(safes->CreateNewDrive(&m_ui, &settings), RESULT_ITEM_INVALIDID);
        EXPECT_EQ(noWizard.StepsRun(), 0u) << "no wizard";
        EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"error:IDS_EDK_MSG_CREATESAFE_FAILED_EDK|91"});
        EXPECT_EQ(SafeKeys(), keys);
        EXPECT_FALSE(IsFile(company));
    }
    // the safes are at their maximum
    m_product.m_numbers[L"Safe_dwMaxDrives"] = 1;
    m_ui.m_texts[L"IDS_SAFE_SETUP_MSG_X_SAFES_ALLOWED"] = L"at most %u";
    m_ui.m_log.clear();
    {
        auto safes = Load();
        CWizardScript noWizard({[](HWND d) {
            WizardOf(d)->CancelTask();   // a wizard here is the fault: end it
            return true;
        }});
        EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_ERROR);
        EXPECT_EQ(noWizard.StepsRun(), 0u) << "no wizard";
        EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"info:at most 1|"});
        EXPECT_EQ(SafeKeys(), keys);
    }
}

// A password kept on a key device: key device, back, a text password, back, key device again
// still leads through the key-device pages, and the finish page names the device that got it.
TEST_F(SafeSetupWizard, KeyDevicePasswordPassesTheKeyDevicePages)
{
    CKeyDeviceScope keyDevices(m_key.Path(), m_ui);
    Safe::CMultidriveSafe safes(&keyDevices.m_product, &m_engine2, nullptr);
    std::vector<CWizardScript::Step> steps = NewSafeSteps(L"Keyed", SystemPath(Container(L"keyed.kbn")), true);
    std::wstring finish = Key(L"IDS_SAFE_SETUP_FINISH_WITH_KEYDEVICE_CONTENT");
    finish.replace(finish.find(L"<KEYDEVICE/>"), 12, L"Stick A");
    bool named = false;
    const std::vector<CWizardScript::Step> more = {
        OnKeyDeviceSelection([](HWND d) { Press(d, WIZARD_BACK); }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [](HWND d) {
                   EnterNewPassword(d, false);
                   Press(d, WIZARD_BACK);
               }),
        OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [](HWND d) {
                   EnterNewPassword(d, true);
                   Press(d, WIZARD_NEXT);
               }),
        OnKeyDeviceSelection(ChooseFirstKeyDevice),
        [&](HWND d) {
            if (TestWindows::ControlTexts(d).find(finish) == std::wstring::npos)
                return false;
            named = true;
            Press(d, IDOK);
            return true;
        },
    };
    steps.insert(steps.end(), more.begin(), more.end());
    CWizardScript script(steps);
    EXPECT_EQ(safes.CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_TRUE(named);
    EXPECT_EQ(keyDevices.m_stick.m_stored.size(), 1u);
    ISecureDrive* drive = safes.FindDrive(L"Keyed");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(Wide(drive->GetPasswordInfo().GetType()), std::wstring(PASSWORD_TYPE_KEY_DEVICE));
    EXPECT_EQ(drive->IsOpen(), 1);
}

// A text password never shows the key-device pages and ends on the plain finish page.
TEST_F(SafeSetupWizard, TextPasswordEndsOnTheFinishPage)
{
    CKeyDeviceScope keyDevices(m_key.Path(), m_ui);
    Safe::CMultidriveSafe safes(&keyDevices.m_product, &m_engine2, nullptr);
    std::vector<CWizardScript::Step> steps = NewSafeSteps(L"Typed", SystemPath(Container(L"typed.kbn")));
    bool sawTree = false;
    steps.push_back([&](HWND d) {
        sawTree = sawTree || TestWindows::FindTree(d) != nullptr;
        if (!ShowsPage(d, L"IDS_SAFE_SETUP_FINISH_CONTENT"))
            return false;
        Press(d, IDOK);
        return true;
    });
    CWizardScript script(steps);
    EXPECT_EQ(safes.CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_FALSE(sawTree);
    EXPECT_TRUE(keyDevices.m_stick.m_stored.empty());
}

// Opening a safe whose container is gone runs the wizard without the name page; cancelled, the
// safe stays in the list with its name and its old container path.
TEST_F(SafeSetupWizard, MissingContainerIsMadeAgainWithoutTheNamePage)
{
    const TStrW file = AddSafe(L"Lost", kPassword);
    ASSERT_TRUE(DeleteFileW(SystemPath(file).c_str()));
    auto safes = Load();
    bool askedName = false;
    CWizardScript script({
        OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        [&](HWND d) {
            askedName = askedName || ShowsPage(d, L"IDS_SAFE_SETUP_ID_TITLE");
            if (!ShowsPage(d, L"IDS_SAFE_SETUP_LOCATION_TITLE"))
                return false;
            m_ui.m_yesNo = {1};
            Press(d, IDCANCEL);
            return true;
        },
    });
    EXPECT_EQ(safes->OpenCloseDrive(&m_ui, L"Lost"), RESULT_USER_CANCELED);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_FALSE(askedName);
    ASSERT_NE(safes->FindDrive(L"Lost"), nullptr);
    const std::map<std::wstring, std::wstring> values = {{L"File", Wide(file)}, {L"ID", L"Lost"}};
    EXPECT_EQ(KeyValues(m_key.Sub(L"Safe/Enum/key-Lost")), values);
}

} // namespace
} // namespace Velmorak
