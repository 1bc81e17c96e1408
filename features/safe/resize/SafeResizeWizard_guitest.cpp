// The safe resize wizard in the real wizard dialog, reached through a safe's resize entry, driven
// with real messages from a timer on the test's thread, on the stand-in engine. The stand-in's
// working area sits on the run's own small tmpfs, so the room the wizard measures on the safe's
// drive is the safe's content alone; without that tmpfs these tests skip.
#include "features/safe/testing/SafeResizeTest.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/testing/TestPatience.h"
#include "features/safe/resize/ResizePages.h"
#include <atomic>
#include <map>
#include <string>

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace Safe;

const wchar_t kPassword[] = L"resize me 4";
const uint32_t kOldSizeMiB = 16;
const uint32_t kNewSizeMiB = 32;
// The runs that stop need no large container: a smaller one is made sooner.
const uint32_t kSmallNewSizeMiB = 8;

std::string ReadAll(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &n, nullptr) && n)
        bytes.append(buffer, n);
    CloseHandle(file);
    return bytes;
}

void WriteAll(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(file);
}

// Every folder ("<folder>") and file (its bytes) below a root ("X:\"), by relative path.
void Snapshot(const std::wstring& root, const std::wstring& relative, std::map<std::wstring, std::string>& out)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((root + relative + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[relative + name + L"\\"] = "<folder>";
            Snapshot(root, relative + name + L"\\", out);
        } else {
            out[relative + name] = ReadAll(root + relative + name);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

wchar_t FreeLetter()
{
    for (wchar_t letter = L'R'; letter > L'D'; --letter)
        if (!HasLetter(letter))
            return letter;
    return 0;
}

// The "~*.kbn" files beside a container.
std::vector<std::wstring> TildeFiles(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\~*.kbn").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

std::atomic<HWND> g_wizard{nullptr};

struct COtherWindow {
    HWND wizard;
    HWND found;
};

BOOL CALLBACK TakeOtherWindow(HWND window, LPARAM search)
{
    auto* other = reinterpret_cast<COtherWindow*>(search);
    if (window == other->wizard || !IsWindowVisible(window))
        return TRUE;
    other->found = window;
    return FALSE;
}

// A visible window of this thread other than the wizard: a message the wizard shows.
HWND MessageOver(HWND wizard)
{
    COtherWindow other{wizard, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), TakeOtherWindow, reinterpret_cast<LPARAM>(&other));
    return other.found;
}

// Makes a copy fail, a cancel arrive, or a file stay open on the new drive, at a given file;
// a rename of the new container to the old name fail.
class CScriptedFileOps : public CResizeFileOps {
public:
    int CopyFile(const TStrW& source, const TStrW& target, ICBFX* sink) override
    {
        const int call = ++copies;
        if (call == failAt) {
            failedSource = Wide(MakeBackslashPath(source));
            return RESULT_FILE_OPEN_ERROR;
        }
        if (call == cancelAt) {
            // The wizard's window takes the cancel on its own thread, which on a loaded machine
            // may be slow to come to it: the limits only guard against a hang.
            const DWORD until = GetTickCount() + TestPatience(60000);
            while (!g_wizard.load() && int(until - GetTickCount()) > 0)
                Sleep(10);
            PostMessageW(g_wizard.load(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            // the copy in hand is the one the cancel stops
            while (int(until - GetTickCount()) > 0) {
                if (NotifyCBFX(sink, CBFX_POSITION, 0) == RESULT_USER_CANCELED)
                    return RESULT_USER_CANCELED;
                Sleep(10);
            }
            return RESULT_USER_CANCELED;
        }
        const int result = CResizeFileOps::CopyFile(source, target, sink);
        if (call == holdAt)
            held = CreateFileW(MakeBackslashPath(target), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return result;
    }
    int RenameFile(const TStrW& path, const TStrW& newName) override
    {
        // the first "~" file to take the old name is the new container; the next is the old
        // container put back
        if (failRenameTo.size() && Wide(newName) == failRenameTo && Wide(GetFileNameComponent(path))[0] == L'~' &&
            ++renames == 1)
            return RESULT_FILE_RENAME_ERROR;
        return CResizeFileOps::RenameFile(path, newName);
    }
    void Release()
    {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
    }

    std::atomic<int> copies{0};
    std::atomic<int> renames{0};
    int failAt = 0;
    int cancelAt = 0;
    int holdAt = 0;
    std::wstring failRenameTo;
    std::wstring failedSource;
    HANDLE held = INVALID_HANDLE_VALUE;
};

class CFileOpsScope {
public:
    explicit CFileOpsScope(CResizeFileOps* ops) { SetResizeFileOps(ops); }
    ~CFileOpsScope() { SetResizeFileOps(nullptr); }
};

// No drive letter is free.
class CNoLetterEngine : public CSafeTestEngine {
public:
    int GetFreeDriveLetters(TArray<TStrW>& letters) override { return letters.GetCount(); }
};

class SafeResizeWizardOnTmpfs : public CSafeResizeTest {
protected:
    void SetUp() override
    {
        CSafeResizeTest::SetUp();
        g_wizard = nullptr;
    }

    // "Work": a closed 16 MiB safe holding nested and empty folders and the files.
    void MakeSafe(int files)
    {
        m_file = Container(L"Work.kbn");
        ASSERT_EQ(m_engine.Format(m_file, TextPassword(kPassword), kOldSizeMiB, nullptr), RESULT_SUCCESS);
        const wchar_t letter = FreeLetter();
        ASSERT_NE(letter, 0);
        const std::wstring drive = std::wstring(1, letter) + L":";
        ASSERT_EQ(m_engine.Mount(drive.c_str(), m_file, TextPassword(kPassword), 0), RESULT_SUCCESS);
        const std::wstring root = drive + L"\\";
        for (const wchar_t* folder : {L"a", L"a\\b", L"a\\b\\c", L"empty", L"a\\also empty", L"a\\b\\c\\deep empty"})
            CreateDirectoryW((root + folder).c_str(), nullptr);
        const wchar_t* folders[] = {L"", L"a\\", L"a\\b\\", L"a\\b\\c\\"};
        for (int i = 0; i < files; ++i) {
            std::string bytes(size_t(37 + (i * 131) % 2000), char('a' + i % 26));
            bytes += std::to_string(i);
            WriteAll(root + folders[i % 4] + L"file " + std::to_wstring(i) + L".txt", bytes);
        }
        Snapshot(root, L"", m_tree);
        ASSERT_EQ(m_engine.Unmount(drive.c_str(), 1), RESULT_SUCCESS);
        CSecureDriveConfig config;
        config.SetPath(m_key.Sub(L"Safe/Enum/key-Work"));
        config.SetID(L"Work");
        config.SetFile(m_file);
        // the first look at the password's type writes it into the container
        CPassword info;
        ASSERT_EQ(m_engine.GetPasswordInfo(m_file, info), RESULT_SUCCESS);
        m_oldBytes = ReadAll(SystemPath(m_file));
    }

    // The content of the container at "File", mounted for a moment.
    std::map<std::wstring, std::string> ContentNow()
    {
        std::map<std::wstring, std::string> tree;
        const wchar_t letter = FreeLetter();
        const std::wstring drive = std::wstring(1, letter) + L":";
        if (m_engine.Mount(drive.c_str(), m_file, TextPassword(kPassword), 1) != RESULT_SUCCESS)
            return tree;
        Snapshot(drive + L"\\", L"", tree);
        EXPECT_EQ(m_engine.Unmount(drive.c_str(), 1), RESULT_SUCCESS);
        return tree;
    }

    std::wstring Folder() const { return m_base + L"\\files"; }

    // The welcome page left, the password given.
    static std::vector<CWizardScript::Step> ToSizePage()
    {
        return {
            OnPage(L"IDS_SAFE_RESIZE_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPasswordPage(kPassword),
        };
    }

    // Moves the slider to the position that selects the size; false when none does. The sizes
    // grow with the position: a search finds it in a few moves.
    static bool SelectSize(HWND dialog, uint32_t sizeMiB)
    {
        const std::wstring wanted = Wide(FormatSizeMiB(sizeMiB));
        auto shown = [dialog](int position) {
            MoveSlider(dialog, position);
            return wcstod(ControlText(dialog, SAFE_SETUP_SLIDER_VALUE).c_str(), nullptr);
        };
        const double target = wcstod(wanted.c_str(), nullptr);
        int low = 0, high = 16384;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (shown(middle) < target)
                low = middle + 1;
            else
                high = middle;
        }
        for (int position = low; position <= 16384 && position < low + 64; ++position) {
            MoveSlider(dialog, position);
            if (ControlText(dialog, SAFE_SETUP_SLIDER_VALUE) == wanted)
                return true;
        }
        return false;
    }

    // From the welcome page through the size page with a new size chosen.
    static std::vector<CWizardScript::Step> ToRun()
    {
        std::vector<CWizardScript::Step> steps = ToSizePage();
        steps.push_back(OnPage(L"IDS_SAFE_RESIZE_SIZE_TITLE", [](HWND d) {
            EXPECT_TRUE(SelectSize(d, kSmallNewSizeMiB));
            Press(d, WIZARD_NEXT);
        }));
        steps.push_back(OnPage(L"IDS_SAFE_RESIZE_RESIZING_TITLE", [](HWND d) { g_wizard = d; }));
        return steps;
    }

    TStrW m_file;
    std::string m_oldBytes;
    std::map<std::wstring, std::string> m_tree;
};

// The whole wizard: a wrong password keeps the password page; the slider left on the current
// size warns and keeps Next off; the safe
// then has the same "File", a container of the new size with the same folders and files, no
// "~" file beside it, and it is closed.
TEST_F(SafeResizeWizardOnTmpfs, ResizesAClosedSafeKeepingItsContent)
{
    MakeSafe(300);
    auto safes = Load();
    ISecureDrive* drive = safes->FindDrive(L"Work");
    ASSERT_TRUE(drive);
    std::vector<std::wstring> seen;
    auto warning = [](HWND d) {
        return std::wstring(IsShown(d, SAFE_RESIZE_WARNING_ICON) ? L"icon|" : L"") +
               (IsShown(d, SAFE_RESIZE_WARNING_TEXT) ? ControlText(d, SAFE_RESIZE_WARNING_TEXT) : L"") +
               (IsNextEnabled(d) ? L"|next" : L"");
    };
    // a wrong password first: the page says so and stays, and the safe stays closed
    std::vector<CWizardScript::Step> steps = {
        OnPage(L"IDS_SAFE_RESIZE_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        [](HWND d) {
            CWizard* wizard = WizardOf(d);
            if (!ShowsPage(d, L"IDS_SAFE_RESIZE_GETPASSWORD_TITLE") || !wizard || !wizard->IsPageShown())
                return false;
            EnterPassword(d, L"not the password");
            Press(d, WIZARD_NEXT);
            return true;
        },
        [&](HWND d) {
            HWND message = MessageOver(d);
            if (!message)
                return false;
            seen.push_back(TestWindows::ControlTexts(message).find(Key(L"IDS_DLG_PW_WRONG")) != std::wstring::npos
                               ? L"wrong password"
                               : L"?");
            PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
        [&](HWND d) {
            if (MessageOver(d))
                return false;
            seen.push_back(ShowsPage(d, L"IDS_SAFE_RESIZE_GETPASSWORD_TITLE") && drive->IsClosed() ? L"stays" : L"?");
            return true;
        },
        OnPasswordPage(kPassword),
    };
    steps.push_back(OnPage(L"IDS_SAFE_RESIZE_SIZE_TITLE", [&](HWND d) {
        seen.push_back(ControlText(d, SAFE_SETUP_SLIDER_VALUE) + L"|" + warning(d));
        EXPECT_TRUE(SelectSize(d, kNewSizeMiB));
        seen.push_back(ControlText(d, SAFE_SETUP_SLIDER_VALUE) + L"|" + warning(d));
        EXPECT_TRUE(SelectSize(d, kOldSizeMiB));
        seen.push_back(warning(d));
        EXPECT_TRUE(SelectSize(d, kNewSizeMiB));
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_SAFE_RESIZE_FINISH_TITLE", [&](HWND d) {
        seen.push_back(drive->IsOpen() ? L"open at the finish" : L"closed at the finish");
        Press(d, IDOK);
    }));
    CWizardScript script(steps);
    EXPECT_EQ(drive->Resize(&m_ui), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    const std::wstring currentWarning = L"icon|" + Key(L"IDS_SAFE_RESIZE_WARNING_CURRENT_SIZE_SELECTED");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"wrong password", L"stays",
                                               Wide(FormatSizeMiB(kOldSizeMiB)) + L"|" + currentWarning,
                                               Wide(FormatSizeMiB(kNewSizeMiB)) + L"||next", currentWarning,
                                               L"closed at the finish"}));
    EXPECT_TRUE(m_ui.Entries(L"error:").empty()) << m_ui.m_log.size();
    EXPECT_EQ(Wide(drive->GetConfig().GetFile()), Wide(m_file));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW(SystemPath(m_file).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, kNewSizeMiB * 1048576u);
    EXPECT_TRUE(TildeFiles(Folder()).empty());
    EXPECT_TRUE(drive->IsClosed());
    EXPECT_FALSE(m_engine.IsContainerMounted(m_file));
    EXPECT_TRUE(ContentNow() == m_tree) << "the content differs after the resize";
}

// A run that stops before the swap is done leaves the old container byte for byte as it was,
// removes the new one, closes the safe again and tells the user. A cancel stops the copy at
// the file in hand: no file is copied after it, so a run with files missing can never go on to
// replace the old container. A rename of the new container that fails puts the old one back.
TEST_F(SafeResizeWizardOnTmpfs, RunThatStopsLeavesTheOldContainer)
{
    MakeSafe(20);
    struct Row {
        const char* name;
        int failAt, cancelAt, holdAt;
        bool failRename;
        std::vector<std::wstring> messages;   // errors and information, in order
        int copies;                           // the copies the run asked for; -1 all of them
    };
    const std::wstring canceled = L"info:IDS_SAFE_MSG_RESIZE_CANCELED|";
    const Row rows[] = {
        {"copy fails at the tenth file", 10, 0, 0, false, {L"error:copy <FILE>|204", canceled}, 10},
        {"cancel during the copy", 0, 5, 0, false, {canceled}, 5},
        {"new drive in use at its unmount", 0, 0, 3, false, {L"info:in use <DEVICE>|", canceled}, -1},
        {"rename of the new container fails", 0, 0, 0, true,
         {L"error:IDS_SAFE_RESIZE_ERR_RENAME_NEW_SAFE|214", L"error:IDS_SAFE_RESIZE_ERR_CLEANUP|0"}, -1},
    };
    m_ui.m_texts[L"IDS_SAFE_ERR_FILECOPY"] = L"copy <FILE/>";
    m_ui.m_texts[L"IDS_SAFE_ERR_DEVICE_INUSE"] = L"in use <DEVICE/>";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_ui.m_log.clear();
        m_ui.m_yesNo = {1};
        g_wizard = nullptr;
        CScriptedFileOps ops;
        ops.failAt = row.failAt;
        ops.cancelAt = row.cancelAt;
        ops.holdAt = row.holdAt;
        if (row.failRename)
            ops.failRenameTo = Wide(GetFileNameComponent(m_file));
        m_ui.m_onInformation = [&ops] { ops.Release(); };
        CFileOpsScope scope(&ops);
        auto safes = Load();
        ISecureDrive* drive = safes->FindDrive(L"Work");
        ASSERT_TRUE(drive);
        CWizardScript script(ToRun());
        const int result = drive->Resize(&m_ui);
        ops.Release();
        EXPECT_EQ(result, RESULT_USER_CANCELED);
        std::vector<std::wstring> messages;
        for (const std::wstring& entry : m_ui.m_log)
            if (entry.compare(0, 6, L"error:") == 0 || entry.compare(0, 5, L"info:") == 0)
                messages.push_back(entry);
        std::vector<std::wstring> expected = row.messages;
        for (std::wstring& message : expected) {
            const size_t file = message.find(L"<FILE>");
            if (file != std::wstring::npos)
                message.replace(file, 6, ops.failedSource);
            const size_t device = message.find(L"<DEVICE>");
            if (device != std::wstring::npos)
                message.replace(device, 8, L"?");
        }
        // the in-use message names the new drive, whichever letter it got
        for (std::wstring& message : messages) {
            const size_t device = message.find(L"in use ");
            if (device != std::wstring::npos)
                message = message.substr(0, device + 7) + L"?|";
        }
        EXPECT_EQ(messages, expected);
        if (row.copies >= 0)
            EXPECT_EQ(ops.copies.load(), row.copies);
        EXPECT_FALSE(ops.failedSource.empty() && row.failAt);
        EXPECT_TRUE(ReadAll(SystemPath(m_file)) == m_oldBytes) << "the old container changed";
        EXPECT_TRUE(TildeFiles(Folder()).empty());
        EXPECT_TRUE(drive->IsClosed());
        EXPECT_FALSE(m_engine.IsContainerMounted(m_file));
    }
}

// Runs that end before anything is made: no free letter for the new container, a cancel in the
// progress page's first second, and a safe whose content leaves no size to choose (the largest
// container equals the smallest, so the slider would have no span).
TEST_F(SafeResizeWizardOnTmpfs, NothingIsMadeWithoutALetterOrRoomOrAfterAnEarlyCancel)
{
    MakeSafe(20);
    struct Row {
        const char* name;
        bool noLetter, earlyCancel, noRoom;
        const wchar_t* lastPage;   // title key; null: the wizard was cancelled
        std::vector<std::wstring> messages;
        int result;
    };
    const Row rows[] = {
        {"all letters taken", true, false, false, L"IDS_SAFE_RESIZE_FINISH_FAILED_TITLE",
         {L"error:IDS_SAFE_ERR_ALL_DEVICES_INUSE|0"}, RESULT_SUCCESS},
        {"cancel in the first second", false, true, false, nullptr, {}, RESULT_USER_CANCELED},
        {"no size to choose", false, false, true, L"IDS_SAFE_RESIZE_FINISH_FAILED_TITLE", {}, RESULT_SUCCESS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_ui.m_log.clear();
        m_ui.m_yesNo = {1};
        if (row.noRoom) {
            // the content as the wizard will measure it, on the same tmpfs
            const wchar_t letter = FreeLetter();
            const std::wstring device = std::wstring(1, letter) + L":";
            ASSERT_EQ(m_engine.Mount(device.c_str(), m_file, TextPassword(kPassword), 1), RESULT_SUCCESS);
            DWORD total = 0, free = 0, available = 0, used = 0, usedOnDisk = 0;
            ASSERT_EQ(GetDeviceSpaceMB(device.c_str(), &total, &free, &available, &used, &usedOnDisk), RESULT_SUCCESS);
            ASSERT_EQ(m_engine.Unmount(device.c_str(), 1), RESULT_SUCCESS);
            m_product.m_numbers[L"Safe_dwMaxDriveSizeMB"] =
                int(usedOnDisk + CSafeResizeContext::CONTENT_RESERVE_MIB);
        }
        CNoLetterEngine noLetters;
        noLetters.m_inUse = 0;
        noLetters.SetSystem(&m_system);
        ASSERT_EQ(noLetters.Initialize(), RESULT_SUCCESS);
        auto safes = Load(row.noLetter ? &noLetters : nullptr);
        ISecureDrive* drive = safes->FindDrive(L"Work");
        ASSERT_TRUE(drive);
        std::vector<CWizardScript::Step> steps = ToSizePage();
        if (!row.noRoom) {
            steps.push_back(OnPage(L"IDS_SAFE_RESIZE_SIZE_TITLE", [](HWND d) {
                EXPECT_TRUE(SelectSize(d, kSmallNewSizeMiB));
                Press(d, WIZARD_NEXT);
            }));
        }
        if (row.earlyCancel)
            steps.push_back(OnPage(L"IDS_SAFE_RESIZE_RESIZING_TITLE", [](HWND d) { Press(d, IDCANCEL); }));
        std::wstring reached;
        if (row.lastPage) {
            steps.push_back(OnPage(row.lastPage, [&](HWND d) {
                reached = row.lastPage;
                Press(d, IDOK);
            }));
        }
        CWizardScript script(steps);
        EXPECT_EQ(drive->Resize(&m_ui), row.result);
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_EQ(reached, std::wstring(row.lastPage ? row.lastPage : L""));
        std::vector<std::wstring> messages;
        for (const std::wstring& entry : m_ui.m_log)
            if (entry.compare(0, 6, L"error:") == 0 || entry.compare(0, 5, L"info:") == 0)
                messages.push_back(entry);
        EXPECT_EQ(messages, row.messages);
        EXPECT_TRUE(ReadAll(SystemPath(m_file)) == m_oldBytes) << "the old container changed";
        EXPECT_TRUE(TildeFiles(Folder()).empty());
        EXPECT_TRUE(drive->IsClosed());
        EXPECT_FALSE(m_engine.IsContainerMounted(m_file));
        m_product.m_numbers[L"Safe_dwMaxDriveSizeMB"] = 64;
    }
}

} // namespace
} // namespace Velmorak
