// The settings of one safe in the real configuration dialog, on the stand-in engine: what the
// pages show, what OK and Cancel write, the refused names, a taken drive letter, an open safe,
// and the actions of the buttons. The dialog is driven with real messages from its modal loop.
#include "features/safe/config/SafeSettings.h"
#include "core/registry/Registry.h"
#include "core/testing/TestDrive.h"
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/config/ColorChooser.h"
#include "features/safe/config/ConfigPanelSafeMaintain.h"
#include "features/safe/config/ConfigPanelSafePages.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "product/config/ConfigDlg.h"
#include "product/ui/OpenFileDialog.h"
#include "ui/form/FormCore.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using Safe::CConfigPanelSafeLocation;
using Safe::CConfigPanelSafeMaintain;
using Safe::CConfigPanelSafeOnOpen;
using Safe::CConfigPanelSafeResize;
using Safe::ISecureDrive;
using TestWindows::CModalDriver;
using Step = CModalDriver::Step;

const wchar_t kPassword[] = L"open sesame 7";
constexpr COLORREF kChosenColour = 0x00123456;

std::wstring W(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }
std::string N(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The colour dialogue answers with one colour; the open-file dialogue with one program.
int ChooseScriptedColour(HWND, COLORREF& colour)
{
    colour = kChosenColour;
    return 1;
}

class CScriptedOpenFile : public IOpenFileDialog {
public:
    int ShowOpenFileDialog(HWND, const wchar_t* filter, int multiSelect, TArray<TStrW>& files) override
    {
        m_multiSelect = multiSelect;
        for (const wchar_t* part = filter; *part; part += wcslen(part) + 1)
            m_patterns.push_back(part);
        files.Add(TStrW(L"C:/tools/after open.exe"));
        return 0;
    }
    int BrowseForFolder(HWND, const wchar_t*, TStrW&) override { return RESULT_USER_CANCELED; }
    int m_multiSelect = -1;
    std::vector<std::wstring> m_patterns;
};

// A collection whose deletion answers as told and counts its calls.
class CDeletingCollection : public Safe::CMultidriveSafe {
public:
    using CMultidriveSafe::CMultidriveSafe;
    int DeleteDrive(CUI*, TStrW* name) override
    {
        m_deleted.push_back(W(*name));
        return m_answer;
    }
    int m_answer = RESULT_USER_CANCELED;
    std::vector<std::wstring> m_deleted;
};

// A safe whose move only changes its "File" value, and whose resize is counted.
class CMovingDrive : public CTestSecureDrive {
public:
    using CTestSecureDrive::CTestSecureDrive;
    int MoveContainer(CUI*) override
    {
        SetContainerFile(m_target);
        return RESULT_SUCCESS;
    }
    int Resize(CUI*) override
    {
        ++m_resizes;
        return RESULT_SUCCESS;
    }
    TStrW m_target;
    int m_resizes = 0;
};

struct CFindControl {
    int id;
    HWND found;
};

BOOL CALLBACK FindControlWindow(HWND window, LPARAM param)
{
    auto* find = reinterpret_cast<CFindControl*>(param);
    if (reinterpret_cast<INT_PTR>(GetPropW(window, Zuli::PROP_CTRLID)) == find->id + 1) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

// The control of that id on any page of the dialog (the pages' ids do not overlap).
HWND Control(HWND dialog, int id)
{
    CFindControl find = {id, nullptr};
    EnumChildWindows(dialog, FindControlWindow, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void Click(HWND dialog, int id)
{
    HWND button = Control(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    SendMessageW(button, BM_CLICK, 0, 0);
}

void Type(HWND dialog, int id, const wchar_t* text)
{
    HWND edit = Control(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

std::wstring TextOf(HWND dialog, int id)
{
    wchar_t text[512] = {};
    GetWindowTextW(Control(dialog, id), text, 512);
    return text;
}

bool Checked(HWND dialog, int id)
{
    return SendMessageW(Control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(Control(dialog, id)) != FALSE;
}

void Press(HWND dialog, int button)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}

// A message dialogue: its texts go to shown, and OK closes it.
Step ReadMessage(std::wstring& shown)
{
    return [&shown](HWND dialog) {
        shown = TestWindows::ControlTexts(dialog);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
}

class SafeSettingsPages : public CSafeDriveTest {
protected:
    void SetUp() override
    {
        CSafeDriveTest::SetUp();
        m_previousColour = Safe::SetChooseColorFunction(ChooseScriptedColour);
        m_previousOpenFile = SetOpenFileDialog(&m_openFile);
        (void)m_realUI.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
    }
    void TearDown() override
    {
        Safe::SetChooseColorFunction(m_previousColour);
        SetOpenFileDialog(m_previousOpenFile);
        m_safes.reset();
        CSafeDriveTest::TearDown();
    }
    TStrW KeyPath(int index) { return m_key.Sub(L"Safe/Enum/key-") + std::to_wstring(index).c_str(); }
    TStrW AddSafe(const wchar_t* name)
    {
        const std::wstring fileName = L"safe" + std::to_wstring(++m_count) + L".kbn";
        const TStrW file = NewContainer(fileName.c_str(), kPassword);
        Safe::CSecureDriveConfig config;
        config.SetPath(KeyPath(m_count));
        config.SetID(name);
        config.SetFile(file);
        return file;
    }
    void Load() { m_safes = std::make_unique<CDeletingCollection>(&m_product, &m_engine2, nullptr); }
    ISecureDrive* Drive(const wchar_t* name) { return m_safes->FindDrive(name); }
    bool HasValue(int index, const wchar_t* sub, const wchar_t* name)
    {
        TStrW path = KeyPath(index);
        if (*sub)
            path += TStrW(L"/") + sub;
        return RegistryValueExists(HKEY_CURRENT_USER, path, name);
    }
    DWORD Number(int index, const wchar_t* sub, const wchar_t* name)
    {
        TStrW path = KeyPath(index);
        if (*sub)
            path += TStrW(L"/") + sub;
        DWORD value = 0xDEAD;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, path, name, value);
        return value;
    }
    std::wstring Text(int index, const wchar_t* name)
    {
        TStrW text;
        if (RegistryReadString(HKEY_CURRENT_USER, KeyPath(index), name, text) != RESULT_SUCCESS)
            return L"(none)";
        return W(text);
    }
    // Runs the settings of the safe with the steps; each step gets the window that is open.
    int Run(ISecureDrive* safe, std::vector<Step> steps)
    {
        steps.insert(steps.begin(), [](HWND) {});   // the dialog settles first
        CModalDriver driver(steps);
        const int result = Safe::ShowSafeSettings(&m_realUI, m_safes.get(), safe);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
        return result;
    }

    CUI m_realUI;
    std::unique_ptr<CDeletingCollection> m_safes;
    CScriptedOpenFile m_openFile;
    int m_count = 0;

private:
    Safe::ChooseColorFunction m_previousColour = nullptr;
    IOpenFileDialog* m_previousOpenFile = nullptr;
};

// What the pages show for a closed safe with a text password, and that only OK writes what was
// changed on them: the name, the own colour picked in the colour dialogue, the letter, the key-
// device options (disabled for a text password, still written), the program picked in the
// open-file dialogue and the Explorer box. Cancel writes none of it.
TEST_F(SafeSettingsPages, OkWritesTheChangedSettingsAndCancelWritesNothing)
{
    AddSafe(L"Alpha");
    Load();
    for (int ok : {0, 1}) {
        SCOPED_TRACE(ok);
        m_openFile.m_patterns.clear();
        std::wstring caption;
        const int result = Run(Drive(L"Alpha"), {[&](HWND dialog) {
            wchar_t text[256] = {};
            GetWindowTextW(dialog, text, 256);
            caption = text;
            EXPECT_EQ(TextOf(dialog, CConfigPanelSafeMaintain::EDIT_NAME), L"Alpha");
            EXPECT_EQ(TextOf(dialog, CConfigPanelSafeMaintain::LIST_LETTER), L"X:") << "nothing stored: X:";
            EXPECT_TRUE(Enabled(dialog, CConfigPanelSafeMaintain::LIST_LETTER));
            EXPECT_FALSE(Checked(dialog, CConfigPanelSafeMaintain::BOX_OWN_COLOUR));
            EXPECT_FALSE(Enabled(dialog, CConfigPanelSafeMaintain::BUTTON_COLOUR));
            for (int box : {CConfigPanelSafeMaintain::BOX_OPEN_ON_PLUGIN, CConfigPanelSafeMaintain::BOX_CLOSE_ON_PLUGOUT}) {
                EXPECT_TRUE(Checked(dialog, box)) << "absent values read as on";
                EXPECT_FALSE(Enabled(dialog, box)) << "a text password";
            }
            for (int button : std::initializer_list<int>{CConfigPanelSafeMaintain::BUTTON_DELETE, CConfigPanelSafeMaintain::BUTTON_PASSWORD,
                               int(CConfigPanelSafeLocation::BUTTON_MOVE), int(CConfigPanelSafeResize::BUTTON_RESIZE)})
                EXPECT_TRUE(Enabled(dialog, button)) << button;
            Type(dialog, CConfigPanelSafeMaintain::EDIT_NAME, L"Renamed");
            Click(dialog, CConfigPanelSafeMaintain::BOX_OWN_COLOUR);
            EXPECT_TRUE(Enabled(dialog, CConfigPanelSafeMaintain::BUTTON_COLOUR));
            Click(dialog, CConfigPanelSafeMaintain::BUTTON_COLOUR);
            Click(dialog, CConfigPanelSafeMaintain::BOX_CLOSE_ON_PLUGOUT);
            Click(dialog, CConfigPanelSafeOnOpen::BUTTON_BROWSE);
            EXPECT_EQ(TextOf(dialog, CConfigPanelSafeOnOpen::EDIT_PROGRAM), L"C:\\tools\\after open.exe");
            Click(dialog, CConfigPanelSafeOnOpen::BOX_DISPLAY);
            Press(dialog, ok ? IDOK : IDCANCEL);
        }});
        EXPECT_EQ(result, ok ? 0 : RESULT_USER_CANCELED);
        EXPECT_NE(caption.find(L"Alpha"), std::wstring::npos) << N(caption);
        if (!ok) {
            EXPECT_EQ(Text(1, L"ID"), L"Alpha");
            for (const wchar_t* name : {L"Color", L"UseCustomColor", L"Device", L"DisplayOnOpen", L"ExecuteOnOpen"})
                EXPECT_FALSE(HasValue(1, L"", name)) << N(name);
            EXPECT_FALSE(HasValue(1, L"Token", L"OpenOnTokenPlugin"));
            continue;
        }
        EXPECT_EQ(Text(1, L"ID"), L"Renamed");
        EXPECT_EQ(Number(1, L"", L"UseCustomColor"), 1u);
        EXPECT_EQ(Number(1, L"", L"Color"), kChosenColour);
        EXPECT_EQ(Text(1, L"Device"), L"X:");
        EXPECT_EQ(Number(1, L"Token", L"OpenOnTokenPlugin"), 1u);
        EXPECT_EQ(Number(1, L"Token", L"CloseOnTokenPlugout"), 0u);
        EXPECT_EQ(Number(1, L"", L"DisplayOnOpen"), 1u);
        EXPECT_EQ(Text(1, L"ExecuteOnOpen"), L"C:\\tools\\after open.exe");
        EXPECT_EQ(m_openFile.m_multiSelect, 0);
        EXPECT_EQ(m_openFile.m_patterns.size(), 4u);
    }
}

// A refused name stops the Maintain page after its colour step: neither the letter nor the
// key-device options are written, while the OnOpen page still applies. Another letter case
// writes nothing and says nothing; 30 characters are a name, 31 are too long.
TEST_F(SafeSettingsPages, RefusedNamesKeepTheOldNameAndTellWhy)
{
    AddSafe(L"Alpha");
    AddSafe(L"beta");
    Load();
    struct Row {
        const wchar_t* typed;
        const wchar_t* stored;    // "ID" afterwards
        const wchar_t* message;   // the message shown (the test's texts), or null for none
    };
    const std::wstring thirty(30, L'n'), thirtyOne(31, L'n');
    const Row rows[] = {
        {L"ALPHA", L"Alpha", nullptr},
        {L"Beta", L"Alpha", L"Test: a safe named \"beta\" exists already."},
        {L"a:b", L"Alpha", L"Test: the name holds a forbidden character."},
        {thirtyOne.c_str(), L"Alpha", L"Test: the name is too long."},
        {thirty.c_str(), thirty.c_str(), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(N(row.typed));
        ISecureDrive* safe = m_safes->FindDrive(Text(1, L"ID").c_str());
        ASSERT_NE(safe, nullptr);
        std::wstring shown;
        std::vector<Step> steps = {[&](HWND dialog) {
            Type(dialog, CConfigPanelSafeMaintain::EDIT_NAME, row.typed);
            Click(dialog, CConfigPanelSafeOnOpen::BOX_DISPLAY);
            Press(dialog, IDOK);
        }};
        if (row.message)
            steps.push_back(ReadMessage(shown));
        EXPECT_EQ(Run(safe, steps), 0);
        EXPECT_EQ(Text(1, L"ID"), row.stored);
        EXPECT_EQ(Number(1, L"", L"UseCustomColor"), 0u) << "the colour step comes first";
        EXPECT_EQ(HasValue(1, L"", L"Device"), !row.message) << "the letter follows the name";
        EXPECT_EQ(HasValue(1, L"Token", L"OpenOnTokenPlugin"), !row.message);
        EXPECT_TRUE(HasValue(1, L"", L"DisplayOnOpen")) << "the OnOpen page applies all the same";
        if (row.message) {
            EXPECT_NE(shown.find(row.message), std::wstring::npos) << N(shown);
        }
        Safe::CSecureDriveConfig config;
        config.SetPath(KeyPath(1));
        config.DeleteValue(HKEY_CURRENT_USER, L"", L"Device");
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, KeyPath(1) + L"/Token"); // a fresh start for the next row
    }
}

// A stored letter that another drive has is told while the pages are built, before the dialog
// shows, and the highest free letter is selected and written on OK.
TEST_F(SafeSettingsPages, TakenLetterIsToldAndTheHighestFreeOneIsOffered)
{
    CTestDrive taken(DRIVE_FIXED);
    ASSERT_TRUE(taken.IsMapped()) << taken.Why();
    AddSafe(L"Alpha");
    Safe::CSecureDriveConfig config;
    config.SetPath(KeyPath(1));
    config.SetDevice(W(taken.Device()).c_str());
    Load();
    std::wstring shown, offered;
    EXPECT_EQ(Run(Drive(L"Alpha"), {ReadMessage(shown), [&](HWND dialog) {
                                       offered = TextOf(dialog, CConfigPanelSafeMaintain::LIST_LETTER);
                                       Press(dialog, IDOK);
                                   }}),
              0);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered, W(taken.Device()));
    EXPECT_EQ(GetDriveTypeW((offered + L"\\").c_str()), UINT(DRIVE_NO_ROOT_DIR));
    for (wchar_t higher = offered[0] + 1; higher <= L'Z'; ++higher) {
        const wchar_t root[] = {higher, L':', L'\\', 0};
        EXPECT_GT(GetDriveTypeW(root), UINT(DRIVE_NO_ROOT_DIR)) << "no free letter above the one offered";
    }
    // the text as it ships, filled with the four texts in order
    const std::wstring expected = L"Drive " + W(taken.Device()) + L" is taken by another drive, so the safe \"Alpha\"";
    EXPECT_NE(shown.find(expected), std::wstring::npos) << N(shown);
    EXPECT_NE(shown.find(L"\"Alpha\" is opened on drive " + offered), std::wstring::npos) << N(shown);
    EXPECT_EQ(Text(1, L"Device"), offered);
}

// A key-device password makes the key-device options usable. An open safe keeps its name and
// those options usable, while its letter list is empty and disabled, OK leaves "Device" as it
// was, and the buttons that need a closed safe are disabled.
TEST_F(SafeSettingsPages, OpenSafeKeepsItsLetterAndLocksTheActions)
{
    const TStrW file = AddSafe(L"Alpha");
    CPassword keyDevice;
    keyDevice.SetType(L"KEY_DEVICE");
    keyDevice.SetID(L"device-7");
    ASSERT_EQ(m_engine.SetPasswordInfo(file, keyDevice), RESULT_SUCCESS);
    Load();
    EXPECT_EQ(Run(Drive(L"Alpha"), {[&](HWND dialog) {
                  for (int box : {CConfigPanelSafeMaintain::BOX_OPEN_ON_PLUGIN, CConfigPanelSafeMaintain::BOX_CLOSE_ON_PLUGOUT})
                      EXPECT_TRUE(Enabled(dialog, box)) << "a key-device password";
                  Press(dialog, IDCANCEL);
              }}),
              RESULT_USER_CANCELED);

    CPassword password = TextPassword(kPassword);
    TArray<TStrW> devices, files, ids;
    ASSERT_EQ(Drive(L"Alpha")->Open(&m_ui, &password, &devices, &files, &ids, 1, 0), RESULT_SUCCESS);
    const std::wstring device = Text(1, L"Device");
    EXPECT_EQ(Run(Drive(L"Alpha"), {[&](HWND dialog) {
                  EXPECT_TRUE(Enabled(dialog, CConfigPanelSafeMaintain::EDIT_NAME));
                  EXPECT_FALSE(Enabled(dialog, CConfigPanelSafeMaintain::LIST_LETTER));
                  EXPECT_EQ(SendMessageW(Control(dialog, CConfigPanelSafeMaintain::LIST_LETTER), CB_GETCOUNT, 0, 0), 0);
                  for (int button : std::initializer_list<int>{CConfigPanelSafeMaintain::BUTTON_DELETE, CConfigPanelSafeMaintain::BUTTON_PASSWORD,
                                     int(CConfigPanelSafeLocation::BUTTON_MOVE), int(CConfigPanelSafeResize::BUTTON_RESIZE)})
                      EXPECT_FALSE(Enabled(dialog, button)) << button;
                  Type(dialog, CConfigPanelSafeMaintain::EDIT_NAME, L"Gamma");
                  Click(dialog, CConfigPanelSafeMaintain::BOX_OPEN_ON_PLUGIN);
                  Press(dialog, IDOK);
              }}),
              0);
    EXPECT_EQ(Text(1, L"ID"), L"Gamma");
    EXPECT_EQ(Text(1, L"Device"), device);
    EXPECT_EQ(Number(1, L"Token", L"OpenOnTokenPlugin"), 0u);
    ASSERT_EQ(Drive(L"Gamma")->Close(&m_ui, 1), RESULT_SUCCESS);
}

// Delete asks the collection; a cancelled deletion keeps the dialog, any other answer ends it
// as cancelled so that no page writes to the safe, not even a name typed before.
TEST_F(SafeSettingsPages, DeletionEndsTheDialogUnlessCancelled)
{
    AddSafe(L"Alpha");
    Load();
    for (int answer : {int(RESULT_USER_CANCELED), int(RESULT_SUCCESS), int(RESULT_ERROR)}) {
        SCOPED_TRACE(answer);
        m_safes->m_answer = answer;
        m_safes->m_deleted.clear();
        std::vector<Step> steps = {[&](HWND dialog) {
            Type(dialog, CConfigPanelSafeMaintain::EDIT_NAME, L"Typed");
            Click(dialog, CConfigPanelSafeMaintain::BUTTON_DELETE);
        }};
        if (answer == RESULT_USER_CANCELED)
            steps.push_back([](HWND dialog) { Press(dialog, IDOK); });
        EXPECT_EQ(Run(Drive(Text(1, L"ID").c_str()), steps), answer == RESULT_USER_CANCELED ? 0 : RESULT_USER_CANCELED);
        ASSERT_EQ(m_safes->m_deleted.size(), 1u);
        EXPECT_EQ(Text(1, L"ID"), answer == RESULT_USER_CANCELED ? L"Typed" : L"Alpha");
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, KeyPath(1), L"ID", L"Alpha"), RESULT_SUCCESS);
    }
}

// The Location page shows the container with '\' separators, nothing when the file is gone,
// and the new place after a move; Resize reaches the safe's resize.
TEST_F(SafeSettingsPages, LocationFollowsTheMoveAndResizeStartsTheWizard)
{
    const TStrW file = AddSafe(L"Alpha");
    Load();
    CMovingDrive drive(m_safes.get(), &m_product, &m_engine2, nullptr, L"key-1", 0);
    const TStrW moved = Container(L"moved.kbn");
    drive.m_target = moved;
    ASSERT_TRUE(CopyFileW(SystemPath(file).c_str(), SystemPath(moved).c_str(), FALSE));
    std::wstring before, after;
    EXPECT_EQ(Run(&drive, {[&](HWND dialog) {
                  before = TextOf(dialog, CConfigPanelSafeLocation::EDIT_PATH);
                  Click(dialog, CConfigPanelSafeLocation::BUTTON_MOVE);
                  after = TextOf(dialog, CConfigPanelSafeLocation::EDIT_PATH);
                  Click(dialog, CConfigPanelSafeResize::BUTTON_RESIZE);
                  Press(dialog, IDCANCEL);
              }}),
              RESULT_USER_CANCELED);
    EXPECT_EQ(before, SystemPath(file));
    EXPECT_EQ(after, SystemPath(moved));
    EXPECT_EQ(drive.m_resizes, 1);

    ASSERT_TRUE(DeleteFileW(SystemPath(moved).c_str()));
    std::wstring gone = L"(unset)";
    EXPECT_EQ(Run(&drive, {[&](HWND dialog) {
                  gone = TextOf(dialog, CConfigPanelSafeLocation::EDIT_PATH);
                  Press(dialog, IDCANCEL);
              }}),
              RESULT_USER_CANCELED);
    EXPECT_EQ(gone, L"");
}

// The display form of paths: '\' separators, no separator at the end but a drive root's.
TEST(SafeSettingsPaths, DisplayForm)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } rows[] = {{L"C:/a/b.kbn", L"C:\\a\\b.kbn"}, {L"C:/a/", L"C:\\a"}, {L"D:/", L"D:\\"}, {L"", L""}};
    for (const auto& row : rows)
        EXPECT_EQ(W(Safe::ToDisplayPath(row.in)), row.out) << N(row.in);
}

} // namespace
} // namespace Velmorak
