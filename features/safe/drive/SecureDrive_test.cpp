// The secure drive on the stand-in engine: its state from the engine, the letters it picks,
// opening and closing with the user's side answered from a script, and what an open starts.
#include "features/safe/testing/SafeDriveTest.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/testing/TestDrive.h"
#include "core/text/FormatChecked.h"
#include "features/safe/drive/OpenCommand.h"
#include "features/safe/drive/VolumeLabel.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using Safe::CSecureDrive;
using Safe::ISecureDrive;

const wchar_t kPassword[] = L"open sesame 7";

class CCountingHandler : public Safe::CSecureDriveEventHandler {
public:
    void OnDriveOpened(ISecureDrive*) override { m_events.push_back(L"opened"); }
    void OnDriveClosed(ISecureDrive*) override { m_events.push_back(L"closed"); }
    std::vector<std::wstring> m_events;
};

bool IsFree(wchar_t letter)
{
    const wchar_t root[] = {letter, L':', L'\\', 0};
    const UINT type = GetDriveTypeW(root);
    return type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR;
}

// The letter an open moves to when its own is taken: the highest free one.
TStrW HighestFreeLetter()
{
    for (wchar_t l = L'Z'; l >= L'A'; --l) {
        if (IsFree(l)) {
            const wchar_t name[] = {l, L':', 0};
            return TStrW(name);
        }
    }
    return TStrW();
}

std::wstring W(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

class SecureDrive : public CSafeDriveTest {
protected:

    // A safe's key and, unless missing, its container.
    std::unique_ptr<CTestSecureDrive> NewSafe(const wchar_t* name, const wchar_t* device = L"", int firstOpen = 0,
                                              int displayOnOpen = 0, bool container = true)
    {
        const std::wstring fileName = L"safe" + std::to_wstring(++m_safes) + L".kbn";
        const TStrW file = container ? NewContainer(fileName.c_str(), kPassword) : Container(L"missing.kbn");
        CSecureDriveConfig config;
        config.SetPath(m_key.Sub(L"Safe/Enum/") + L"key-" + name);
        config.SetID(name);
        config.SetDevice(device);
        config.SetFile(file);
        config.SetFirstOpen(firstOpen);
        config.SetDisplayOnOpen(displayOnOpen);
        return Drive(TStrW(L"key-") + name);
    }
    std::unique_ptr<CTestSecureDrive> Drive(const TStrW& key)
    {
        return std::make_unique<CTestSecureDrive>(nullptr, &m_product, &m_engine2, nullptr, key, 0);
    }
    int Open(ISecureDrive& drive, const wchar_t* password = L"", int quiet = 0)
    {
        CPassword typed = TextPassword(password);
        return drive.Open(&m_ui, &typed, &m_devices, &m_files, &m_ids, quiet, 0);
    }
    // An open safe's letter comes free again at the end of the case.
    void CloseQuietly(ISecureDrive& drive)
    {
        CSafeScriptedUI quietUI;
        EXPECT_EQ(drive.Close(&quietUI, 1), RESULT_SUCCESS);
    }

    using CSecureDriveConfig = Safe::CSecureDriveConfig;
    int m_safes = 0;
    TArray<TStrW> m_devices, m_files, m_ids;
};

// A safe mounted before the program started is open from construction on, on its "Device";
// another container on that letter is not this safe.
TEST_F(SecureDrive, MountedBeforeConstructionIsOpen)
{
    auto drive = NewSafe(L"Early", L"X:");
    ASSERT_EQ(drive->IsOpen(), 0);
    const TStrW file = drive->GetConfig().GetFile();
    ASSERT_EQ(m_engine.Mount(L"X:", file, TextPassword(kPassword), 0), RESULT_SUCCESS);
    auto again = Drive(L"key-Early");
    EXPECT_EQ(again->IsOpen(), 1);
    EXPECT_EQ(again->IsClosed(), 0);
    EXPECT_EQ(W(again->GetDriveLetter()), L"X:");
    EXPECT_EQ(again->GetMaxSizeMiB(), 64000u);

    auto other = NewSafe(L"Other", L"X:");
    EXPECT_EQ(other->IsOpen(), 0) << "X: holds another safe's container";
    EXPECT_EQ(Open(*again), RESULT_SUCCESS) << "an open safe opens without a dialog";
    EXPECT_TRUE(m_ui.m_log.empty());
}

// Empty "Device" and X: free: the safe opens on X: with no word about letters; the first open
// labels the volume from the name without forbidden characters, cut to 11, clears "FirstOpen",
// tells the handlers and shows the open message under its don't-show key.
TEST_F(SecureDrive, FirstOpenOnX)
{
    if (!IsFree(L'X'))
        GTEST_SKIP() << "X: is taken in this prefix";
    auto drive = NewSafe(L"Tax:Papers*2026", L"", 1);
    CCountingHandler handler;
    ASSERT_EQ(drive->AddHandler(&handler), 0);
    m_ui.m_passwords = {L"wrong", kPassword};
    m_ui.m_texts[L"IDS_SAFE_MSG_OPEN"] = L"open %s on %s";
    ASSERT_EQ(Open(*drive), RESULT_SUCCESS);
    EXPECT_EQ(drive->IsOpen(), 1);
    EXPECT_EQ(W(drive->GetDriveLetter()), L"X:");
    EXPECT_EQ(W(drive->GetConfig().GetDevice()), L"X:");
    EXPECT_EQ(drive->GetConfig().GetFirstOpen(), 0);
    EXPECT_EQ(m_labels.Labels(), std::vector<std::wstring>{L"X:\\|TaxPapers20"});
    EXPECT_EQ(handler.m_events, std::vector<std::wstring>{L"opened"});
    const std::vector<std::wstring> expected = {
        L"getpw:IDS_SAFE_DLG_GETPASSWORD|Tax:Papers*2026", L"wait:IDS_SAFE_DLG_OPENING", L"wait-end",
        L"info:open Tax:Papers*2026 on X:|Safe_Open", L"ask:IDS_SAFE_ASK_DISPLAYONOPEN|Safe_Tax:Papers*2026_DisplayOnOpen"};
    EXPECT_EQ(m_ui.m_log, expected);

    CloseQuietly(*drive);
    EXPECT_EQ(handler.m_events, (std::vector<std::wstring>{L"opened", L"closed"}));
}

// A name that leaves no label still opens: the volume gets the empty label, never a null one.
TEST_F(SecureDrive, FirstOpenWithoutLabelCharacters)
{
    auto drive = NewSafe(L"plain", L"", 1);
    drive->GetConfig().SetID(L"<>|*?");
    ASSERT_EQ(Open(*drive, kPassword), RESULT_SUCCESS);
    EXPECT_EQ(m_labels.Labels(), std::vector<std::wstring>{W(drive->GetDriveLetter()) + L"\\|"});
    CloseQuietly(*drive);
}

// "Device" on a letter another drive holds: the safe moves to the highest free letter, which is
// stored, and the user hears of it with the old letter, the name twice and the new letter;
// at the first open he does not.
TEST_F(SecureDrive, TakenLetterMovesToTheHighestFree)
{
    CTestDrive taken(DRIVE_FIXED);
    if (!taken.IsMapped())
        GTEST_SKIP() << taken.Why();
    for (int firstOpen : {0, 1}) {
        SCOPED_TRACE(firstOpen);
        m_ui.m_log.clear();
        auto drive = NewSafe(firstOpen ? L"First" : L"Later", taken.Device(), firstOpen, 1);
        const TStrW expected = HighestFreeLetter();
        m_ui.m_texts[L"IDS_SAFE_MSG_USING_OTHER_DEVICE"] = L"%s|%s|%s|%s";
        ASSERT_EQ(Open(*drive, kPassword, 1), RESULT_SUCCESS);
        EXPECT_EQ(W(drive->GetDriveLetter()), W(expected));
        EXPECT_EQ(W(drive->GetConfig().GetDevice()), W(expected));
        const std::vector<std::wstring> told = m_ui.Entries(L"info:");
        if (firstOpen)
            EXPECT_TRUE(told.empty());
        else
            EXPECT_EQ(told, std::vector<std::wstring>{L"info:" + W(taken.Device()) + L"|Later|Later|" + W(expected) +
                                                      L"|"});
        CloseQuietly(*drive);
    }
}

// A translation whose specifiers do not fit the four texts is shown as it stands.
TEST_F(SecureDrive, LetterMessageWithForeignSpecifiers)
{
    CTestDrive taken(DRIVE_FIXED);
    if (!taken.IsMapped())
        GTEST_SKIP() << taken.Why();
    auto drive = NewSafe(L"Foreign", taken.Device());
    m_ui.m_texts[L"IDS_SAFE_MSG_USING_OTHER_DEVICE"] = L"%s %d %n %s %s %s";
    ASSERT_EQ(Open(*drive, kPassword, 1), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:%s %d %n %s %s %s|"});
    CloseQuietly(*drive);
}

// PickDriveLetter takes a stored drive name as it is, else X:, else the highest letter that is
// neither a drive nor another safe's, and never A:.
TEST_F(SecureDrive, PickDriveLetter)
{
    auto drive = NewSafe(L"Pick", L"q:");
    EXPECT_EQ(W(drive->PickDriveLetter(nullptr)), L"q:");
    drive->GetConfig().SetDevice(L"Q:\\");
    TArray<TStrW> devices;
    for (wchar_t l = L'B'; l <= L'Z'; ++l) {
        const wchar_t name[] = {l, L':', 0};
        devices.Add(TStrW(name));
    }
    EXPECT_EQ(W(drive->PickDriveLetter(&devices)), L"X:") << "none left: X: all the same, never A:";
    // a test beside this one may map or drop a letter meanwhile: a letter counts only when it
    // was the same before and after the pick
    // (taken: null where the pick is not told)
    const auto picksFree = [&](wchar_t letter, const wchar_t* free, const wchar_t* taken) {
        const bool before = IsFree(letter);
        const std::wstring picked = W(drive->PickDriveLetter(&devices));
        if (before == IsFree(letter) && (before || taken))
            EXPECT_EQ(picked, before ? free : taken) << char(letter);
    };
    devices.RemoveAt(devices.GetCount() - 3);   // X:
    picksFree(L'X', L"X:", nullptr);
    devices.Add(TStrW(L"x:"));
    devices.RemoveAt(0);   // B:
    picksFree(L'B', L"B:", L"X:");
}

// What an open reports, and that a failed open leaves the safe closed and not busy.
TEST_F(SecureDrive, OpenFailures)
{
    auto drive = NewSafe(L"Fail");
    // a wrong password typed before
    EXPECT_EQ(Open(*drive, L"not it"), RESULT_ENCRYPTION_PASSWORD);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_ERR_PASSWORD|0"});
    // the password page cancelled
    m_ui.m_log.clear();
    m_ui.m_passwords = {L""};
    EXPECT_EQ(Open(*drive), RESULT_USER_CANCELED);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"getpw:IDS_SAFE_DLG_GETPASSWORD|Fail"});
    // a mount worker that cannot start
    m_ui.m_log.clear();
    drive->m_workersStart = false;
    EXPECT_EQ(Open(*drive, kPassword), RESULT_EXECUTE_FAILED);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_ERR_OPEN|150"});
    drive->m_workersStart = true;
    // no container, and no setup wizard installed in this program to make one
    m_ui.m_log.clear();
    auto missing = NewSafe(L"Missing", L"", 0, 0, false);
    EXPECT_EQ(Open(*missing, kPassword), RESULT_NOT_INSTALLED);
    EXPECT_TRUE(m_ui.m_log.empty());
    // each failure left the safe closed and free for the next call
    EXPECT_EQ(drive->IsOpen(), 0);
    EXPECT_EQ(Open(*drive, kPassword), RESULT_SUCCESS);
    EXPECT_TRUE(m_labels.Labels().empty()) << "only the first open labels the volume";
    CloseQuietly(*drive);
}

// Where the host gives the engine no volume of its own (root without the right to mount, as in
// many containers), the engine could keep neither the safe's size nor a read-only mount's rule:
// it refuses the mount with its error, which the safe shows, and no letter appears. The entry
// SecureDrive.without_mount_right runs this case with the right taken away.
TEST_F(SecureDrive, AMountTheHostRefusesIsRefused)
{
    if (GetEnvironmentVariableW(L"VELMORAK_NO_MOUNT_RIGHT", nullptr, 0) == 0)
        GTEST_SKIP() << "the host lets the engine mount here";
    if (!IsFree(L'X') || !IsFree(L'Y'))
        GTEST_SKIP() << "X: or Y: is taken in this prefix";
    auto drive = NewSafe(L"Refused", L"X:");
    EXPECT_EQ(Open(*drive, kPassword), RESULT_ERROR);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_ERR_OPEN|1"});
    EXPECT_EQ(drive->IsOpen(), 0);
    EXPECT_TRUE(IsFree(L'X'));
    // read-only as well: there the missing volume would have let every write seem to succeed
    EXPECT_EQ(m_engine.Mount(L"Y:", drive->GetConfig().GetFile(), TextPassword(kPassword), 1), RESULT_ERROR);
    EXPECT_TRUE(IsFree(L'Y'));
    EXPECT_EQ(m_engine.IsContainerMounted(drive->GetConfig().GetFile()), 0);
}

// A call that reaches the safe while its mount runs finds it busy, a deletion too.
TEST_F(SecureDrive, ReentryDuringTheMountIsBusy)
{
    auto drive = NewSafe(L"Busy");
    struct CWindow {
        static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message == WM_APP) {
                auto* self = reinterpret_cast<CWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
                self->m_reentered = self->m_call();
                SetEvent(self->m_done);
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        }
        std::function<int()> m_call;
        int m_reentered = -1;
        HANDLE m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    } target;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = CWindow::Proc;
    windowClass.lpszClassName = L"SecureDriveReentry";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&target));
    int deleted = -1;
    target.m_call = [&] {
        deleted = drive->Delete(&m_ui);
        return drive->OpenOrClose(&m_ui, &m_devices, &m_files, &m_ids);
    };
    // the mount waits until the message was handled, so the call comes during the mount
    m_engine2.m_beforeMount = [&] {
        PostMessageW(window, WM_APP, 0, 0);
        WaitForSingleObject(target.m_done, 10000);
    };
    EXPECT_EQ(Open(*drive, kPassword, 1), RESULT_SUCCESS);
    EXPECT_EQ(target.m_reentered, RESULT_SERVER_BUSY);
    EXPECT_EQ(deleted, RESULT_SERVER_BUSY);
    EXPECT_TRUE(m_ui.Entries(L"ask:").empty()) << "the deletion asked about a busy safe";
    EXPECT_TRUE(IsFile(drive->GetConfig().GetFile()));
    m_engine2.m_beforeMount = nullptr;
    DestroyWindow(window);
    CloseHandle(target.m_done);
    CloseQuietly(*drive);
}

// With the product's "Safe_bAllowNetworkCreation" set, a container on a network drive is
// refused before the engine is asked, and a container in use is offered read-only (Yes mounts
// read-only); without it, in use is the answer at once.
TEST_F(SecureDrive, NetworkAndReadOnly)
{
    CTestDrive network(DRIVE_REMOTE);
    if (!network.IsMapped())
        GTEST_SKIP() << network.Why();
    auto drive = NewSafe(L"Shared");
    const TStrW onNetwork = network.Root() + L"net.kbn";
    ASSERT_TRUE(PutFileBytes(SystemPath(onNetwork).c_str(), "not mounted anyway"));
    drive->GetConfig().SetFile(onNetwork);
    m_product.m_allowNetworkCreation = 1;
    EXPECT_EQ(Open(*drive, kPassword), RESULT_DEVICE_NETWORK);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_ERR_OPEN_KBN_FILE_ON_NETWORK|0"});
    EXPECT_TRUE(m_engine2.m_mountFlags.empty());

    auto inUse = NewSafe(L"InUse");
    m_engine2.m_refuseWritable = true;
    m_product.m_allowNetworkCreation = 0;
    m_ui.m_log.clear();
    m_ui.m_passwords = {kPassword, kPassword};
    EXPECT_EQ(inUse->OpenOrClose(&m_ui, &m_devices, &m_files, &m_ids), RESULT_DEVICE_INUSE);
    EXPECT_TRUE(m_ui.Entries(L"buttons:").empty());
    EXPECT_TRUE(m_ui.Entries(L"error:").empty()) << "in use is no error of its own";

    m_product.m_allowNetworkCreation = 1;
    m_engine2.m_mountFlags.clear();
    m_ui.m_log.clear();
    m_ui.m_passwords = {kPassword};
    m_ui.m_buttons = {3, 1};   // try again writable, then read-only
    EXPECT_EQ(inUse->OpenOrClose(&m_ui, &m_devices, &m_files, &m_ids), RESULT_SUCCESS);
    EXPECT_EQ(m_engine2.m_mountFlags, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m_ui.Entries(L"buttons:"),
              std::vector<std::wstring>(2, L"buttons:IDS_SAFE_ASK_MOUNT_READ_ONLY|IDS_DLG_YES|IDS_DLG_NO|IDS_DLG_REPEAT|1"));
    EXPECT_EQ(m_ui.Entries(L"getpw:").size(), 1u) << "the password is asked once";
    EXPECT_EQ(inUse->IsOpen(), 1);
    CloseQuietly(*inUse);

    // No, the question's close box or a question that could not be shown: no further try
    for (int answer : std::initializer_list<int>{2, 0, RESULT_USER_CANCELED}) {
        SCOPED_TRACE(answer);
        m_engine2.m_mountFlags.clear();
        m_ui.m_passwords = {kPassword};
        m_ui.m_buttons = {answer, 1};
        EXPECT_EQ(inUse->OpenOrClose(&m_ui, &m_devices, &m_files, &m_ids), RESULT_DEVICE_INUSE);
        EXPECT_EQ(m_engine2.m_mountFlags, std::vector<int>{0});
        EXPECT_EQ(inUse->IsOpen(), 0);
    }
}

// Closing: a drive in use is asked about (No leaves it open and says nothing more); the engine's
// in-use answer is told even in quiet mode and leaves it open; a close tells the handlers.
TEST_F(SecureDrive, CloseInUseAndClosed)
{
    auto drive = NewSafe(L"Closing");
    ASSERT_EQ(Open(*drive, kPassword, 1), RESULT_SUCCESS);
    const std::wstring letter = W(drive->GetDriveLetter());
    CCountingHandler handler;
    ASSERT_EQ(drive->AddHandler(&handler), 0);

    m_engine2.m_inUse = 1;
    m_ui.m_log.clear();
    m_ui.m_texts[L"IDS_SAFE_ASK_CLOSE_DEVICE_INUSE"] = L"in use %s %s";
    m_ui.m_yesNo = {0};
    EXPECT_EQ(drive->Close(&m_ui, 0), RESULT_DEVICE_INUSE);
    const std::vector<std::wstring> asked = {L"wait:IDS_SAFE_DLG_CLOSING", L"wait-hide",
                                             L"ask:in use Closing " + letter + L"|", L"wait-show", L"wait-end"};
    EXPECT_EQ(m_ui.m_log, asked);
    EXPECT_EQ(drive->IsOpen(), 1);
    EXPECT_EQ(m_engine2.IsDriveMounted(letter.c_str()), 1);

    m_engine2.m_inUse = 0;
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", L"14");
    m_ui.m_log.clear();
    m_ui.m_texts[L"IDS_SAFE_MSG_DEVICE_INUSE"] = L"still used %s %s";
    EXPECT_EQ(drive->Close(&m_ui, 1), RESULT_DEVICE_INUSE);
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:still used Closing " + letter + L"|"});
    EXPECT_EQ(drive->IsOpen(), 1);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", nullptr);
    EXPECT_TRUE(handler.m_events.empty());

    m_ui.m_log.clear();
    m_ui.m_texts[L"IDS_SAFE_MSG_CLOSED"] = L"closed %s %s";
    EXPECT_EQ(drive->Close(&m_ui, 0), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:closed Closing " + letter + L"|Safe_Closed"});
    EXPECT_EQ(drive->IsOpen(), 0);
    EXPECT_EQ(m_engine2.IsDriveMounted(letter.c_str()), 0);
    EXPECT_EQ(handler.m_events, std::vector<std::wstring>{L"closed"});
    EXPECT_EQ(drive->Close(&m_ui, 0), RESULT_SUCCESS) << "a closed safe is closed";
}

// After an open: Yes to the Explorer question is stored and shows the drive; the program of
// "ExecuteOnOpen" starts with its parameters; a missing program is reported and the open still
// succeeds; a quiet open does none of it but still clears "FirstOpen" and tells the handlers.
TEST_F(SecureDrive, AfterTheOpen)
{
    CShellExecuteRecorder& shell = m_shell;
    const std::wstring folder = m_base + L"\\P F";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(PutFileBytes((folder + L"\\x.exe").c_str(), "MZ"));

    auto drive = NewSafe(L"After");
    const std::wstring command = L"\"" + folder + L"\\x.exe\" -a";
    Safe::CSecureDriveConfig& config = drive->GetConfig();
    config.WriteString(HKEY_CURRENT_USER, L"", L"ExecuteOnOpen", command.c_str());
    m_ui.m_yesNo = {1};
    ASSERT_EQ(Open(*drive, kPassword), RESULT_SUCCESS);
    const std::wstring letter = W(drive->GetDriveLetter());
    EXPECT_EQ(config.GetDisplayOnOpen(), 1);
    EXPECT_EQ(m_ui.Entries(L"ask:"), std::vector<std::wstring>{L"ask:IDS_SAFE_ASK_DISPLAYONOPEN|Safe_After_DisplayOnOpen"});
    EXPECT_EQ(shell.Calls(), (std::vector<std::wstring>{L"open|" + letter + L"|", L"open|" + folder + L"\\x.exe|-a"}));
    CloseQuietly(*drive);

    config.WriteString(HKEY_CURRENT_USER, L"", L"ExecuteOnOpen", (m_base + L"\\nothing.exe /x").c_str());
    config.SetDisplayOnOpen(0);
    m_ui.m_log.clear();
    ASSERT_EQ(Open(*drive, kPassword), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_SETUP_REUSELOCATION_ERR_FILENOTFOUND|0"});
    EXPECT_EQ(config.GetDisplayOnOpen(), 0) << "No is stored as 0";
    CloseQuietly(*drive);

    config.SetFirstOpen(1);
    CCountingHandler handler;
    ASSERT_EQ(drive->AddHandler(&handler), 0);
    m_ui.m_log.clear();
    const size_t calls = shell.Calls().size();
    ASSERT_EQ(Open(*drive, kPassword, 1), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{L"wait:IDS_SAFE_DLG_OPENING", L"wait-end"}));
    EXPECT_EQ(shell.Calls().size(), calls);
    EXPECT_EQ(config.GetFirstOpen(), 0);
    EXPECT_EQ(handler.m_events, std::vector<std::wstring>{L"opened"});
    CloseQuietly(*drive);
}

// Display shows only an open safe: closed answers 402 silently, a safe without container says so.
TEST_F(SecureDrive, Display)
{
    CShellExecuteRecorder& shell = m_shell;
    auto drive = NewSafe(L"Shown");
    EXPECT_EQ(drive->Display(&m_ui), RESULT_SERVER_STATUS);
    EXPECT_TRUE(m_ui.m_log.empty());
    auto missing = NewSafe(L"Unset", L"", 0, 0, false);
    EXPECT_EQ(missing->Display(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"info:IDS_SAFE_MSG_NOTINITIALIZED|"});
    EXPECT_TRUE(shell.Calls().empty());
    ASSERT_EQ(Open(*drive, kPassword, 1), RESULT_SUCCESS);
    EXPECT_EQ(drive->Display(&m_ui), RESULT_SUCCESS);
    EXPECT_EQ(shell.Calls(), std::vector<std::wstring>{L"open|" + W(drive->GetDriveLetter()) + L"|"});
    CloseQuietly(*drive);
}

// The name rules and the key a safe's values live in.
TEST_F(SecureDrive, NamesAndKey)
{
    auto drive = NewSafe(L"Named");
    EXPECT_EQ(W(drive->GetEnumKeyPath()), W(m_key.Path() + L"/Safe/Enum/"));
    EXPECT_EQ(W(drive->GetSafeID()), L"key-Named");
    const struct { const wchar_t* name; int result; } rows[] = {
        {L"Tax 2026", RESULT_SUCCESS}, {L"", RESULT_ITEM_INVALIDID},     {L"a/b", RESULT_ITEM_INVALIDID},
        {L"a\\b", RESULT_ITEM_INVALIDID}, {L"a:b", RESULT_ITEM_INVALIDID}, {L"a*", RESULT_ITEM_INVALIDID},
        {L"a?", RESULT_ITEM_INVALIDID}, {L"\"a\"", RESULT_ITEM_INVALIDID}, {L"<a>", RESULT_ITEM_INVALIDID},
        {L"a|b", RESULT_ITEM_INVALIDID},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
        EXPECT_EQ(drive->SetID(row.name), row.result);
    }
    EXPECT_EQ(W(drive->GetID()), L"Tax 2026") << "refused names wrote nothing";
    CPassword info = drive->GetPasswordInfo();
    EXPECT_EQ(W(info.GetType()), L"TEXT");
    EXPECT_TRUE(info.GetPassword().IsEmpty());
    EXPECT_EQ(drive->DeleteConfiguration(), RESULT_SUCCESS);
    EXPECT_TRUE(drive->GetConfig().GetID().IsEmpty());
}

// Labels lose the characters a volume label cannot hold before they are cut.
TEST(SafeDriveTexts, VolumeLabels)
{
    const struct { const wchar_t* name; int truncate; const wchar_t* label; } rows[] = {
        {L"Tax:Papers*2026", 1, L"TaxPapers20"},
        {L"Tax:Papers*2026", 0, L"TaxPapers2026"},
        {L"\\/:*?\"<>|", 1, L""},
        {L"short", 1, L"short"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
        EXPECT_EQ(W(Safe::MakeVolumeLabel(row.name, row.truncate)), row.label);
    }
    {
        // a letter that stays free: tests beside this one map letters of their own, and they
        // take them under this lock
        TestDriveDetail::CDriveLock lock;
        wchar_t missing[] = L"?:";
        for (const wchar_t* l = L"ONMLKJIHG"; *l && missing[0] == L'?'; ++l)
            if (TestDriveDetail::IsLetterFree(*l))
                missing[0] = *l;
        ASSERT_NE(missing[0], L'?') << "no free drive letter";
        EXPECT_EQ(Safe::SetDriveLabel(missing, L"x"), RESULT_DEVICE_ERROR) << "no such drive";
    }
    EXPECT_EQ(Safe::SetDriveLabel(L"C:\\x", L"x"), RESULT_DEVICE_ERROR);
    // Wine reads the label pointer: "no label" is the empty text
    CVolumeLabelRecorder labels;
    EXPECT_EQ(Safe::SetDriveLabel(L"C:", nullptr), RESULT_SUCCESS);
    EXPECT_EQ(labels.Labels(), std::vector<std::wstring>{L"C:\\|"});
}

// The command after an open: a quoted program keeps its blanks; unquoted, the program is the
// first ".exe" that exists, so a folder named "my.exe.d" leads to the program inside it.
TEST(SafeDriveTexts, OpenCommands)
{
    CTestFolder folder;
    const std::wstring base = W(MakeBackslashPath(folder.Path()));
    ASSERT_TRUE(CreateDirectoryW((base + L"my.exe.d").c_str(), nullptr));
    ASSERT_TRUE(PutFileBytes((base + L"my.exe.d\\run.exe").c_str(), "MZ"));
    ASSERT_TRUE(PutFileBytes((base + L"tool.EXE").c_str(), "MZ"));
    ASSERT_TRUE(CreateDirectoryW((base + L"a.exe b").c_str(), nullptr));
    ASSERT_TRUE(PutFileBytes((base + L"a.exe b\\run.exe").c_str(), "MZ"));
    const struct { std::wstring command, program, parameters; } rows[] = {
        {L"\"C:\\P F\\x.exe\" -a", L"C:\\P F\\x.exe", L"-a"},
        {L"\"C:\\P F\\x.exe\"", L"C:\\P F\\x.exe", L""},
        {base + L"my.exe.d\\run.exe -x y", base + L"my.exe.d\\run.exe", L"-x y"},
        {base + L"a.exe b\\run.exe -x", base + L"a.exe b\\run.exe", L"-x"},
        {base + L"tool.EXE  /q", base + L"tool.EXE", L"/q"},
        {base + L"missing.exe /q", base + L"missing.exe", L"/q"},
        {L"  notepad  ", L"notepad", L""},
        {L"", L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.command));
        TStrW program, parameters;
        Safe::SplitOpenCommand(row.command.c_str(), program, parameters);
        EXPECT_EQ(W(program), row.program);
        EXPECT_EQ(W(parameters), row.parameters);
    }
}

} // namespace
} // namespace Velmorak
