// The portable safe builder in the real wizard dialog, started as the feature starts it, driven
// with real messages from a timer on the test's thread: the pages of the CD/DVD road up to the
// password, the cancel question, the administrator's prohibitions, the welcome page's tick, the
// links of both roads, and one builder per machine.
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/registry/RegistryKeyCache.h"
#include "core/files/FileQuery.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPatience.h"
#include "features/portablesafe/builder/BuilderTaskChain.h"
#include "features/portablesafe/builder/IsoImageTesting.h"
#include "features/portablesafe/builder/PortableSafeBuilder.h"
#include "features/portablesafe/builder/SizeText.h"
#include "features/safe/testing/SafeWizardTest.h"
#include "product/framework/SingleInstance.h"
#include <algorithm>

namespace Velmorak {
namespace PortableSafe {
namespace {

using namespace SafeTesting;

// The scripted UI service, with the administrator's lock recorded rather than shown.
class CBuilderScriptedUI : public CSafeScriptedUI {
public:
    int ShowLockedByAdmin(int allowed) override
    {
        m_log.push_back(L"locked:" + std::to_wstring(allowed));
        return RESULT_SUCCESS;
    }
};

inline bool IsBackEnabled(HWND dialog)
{
    HWND back = GetDlgItem(dialog, WIZARD_BACK);
    return back && IsWindowEnabled(back);
}

// Moves the size page's slider as a user's drag ends there.
inline void MoveSizeSlider(HWND dialog, int positionOf16384)
{
    HWND bar = Control(dialog, SIZE_SLIDER);
    SendMessageW(bar, TBM_SETPOS, TRUE, positionOf16384);
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
}

class CPortableSafeBuilderBase : public CSafeWizardTest {
protected:
    void SetUp() override
    {
        CSafeWizardTest::SetUp();
        m_product.m_config.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        m_product.m_config.AddRoot(HKEY_CURRENT_USER, m_key.Sub(L"Policies"), CONFIG_USER_POLICIES);
        m_product.m_config.AddRoot(HKEY_CURRENT_USER, m_key.Path(), CONFIG_USER_SETTINGS);
        m_product.m_productUI = &m_builderUI;
        (void)m_builderUI.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
    }
    void SetPolicy(const wchar_t* value, DWORD data)
    {
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"Policies/PortableSafe"), value, data), 0);
        GetRegistryKeyCache().Clear();
    }
    void Run() { RunPortableSafeBuilder(&m_product, &m_engine2, &m_builderUI); }
    std::wstring Asked() { return L"ask:" + Key(L"IDS_WUX_ASK_CANCEL_BUILD") + L"|"; }

    CBuilderScriptedUI m_builderUI;
};

// ---- the road after the password

// The stand-in engine, with each unmount written down together with whether the container was
// still there at that moment.
class CUnmountRecordingEngine : public CSafeTestEngine {
public:
    int Unmount(TStrW drive, int flags) override
    {
        m_unmounts.push_back(Wide(drive) + L"," + std::to_wstring(flags) +
                             (IsFile(m_container.c_str()) ? L",kept" : L",gone"));
        return CSafeTestEngine::Unmount(drive, flags);
    }
    // the password the safe was mounted with, to open a copy of it
    int Mount(TStrW drive, TStrW path, CPassword password, int readOnly) override
    {
        m_password = password;
        return CSafeTestEngine::Mount(drive, path, password, readOnly);
    }
    std::wstring m_container;
    std::vector<std::wstring> m_unmounts;
    CPassword m_password;
};

std::vector<std::wstring> g_opened;
std::vector<std::wstring> g_labels;

BOOL WINAPI RecordLabel(const wchar_t* root, const wchar_t* label)
{
    g_labels.push_back(std::wstring(root) + L"=" + label);
    return TRUE;
}

// The stand-in burning program registered as the burning suite registers itself, for one test.
class CBurningProgramRegistration {
public:
    CBurningProgramRegistration()
    {
        HKEY key = nullptr;
        m_existed = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ahead", 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (key)
            RegCloseKey(key);
        const std::wstring nero = TestPaths::Build(L"standins/portablesafe");
        EXPECT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ahead\\shared\\", L"NeroAPI", nero.c_str()),
                  0);
        GetRegistryKeyCache().Clear();   // earlier chains looked for it in vain
    }
    ~CBurningProgramRegistration()
    {
        if (!m_existed) {
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ahead\\shared");
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ahead");
        }
        GetRegistryKeyCache().Clear();
    }

private:
    bool m_existed = false;
};

// The lines of a record the stand-ins write (UTF-8).
std::vector<std::wstring> LogLines(const std::wstring& path)
{
    std::string bytes;
    if (!ReadTestFileBytes(path.c_str(), bytes))
        return {};
    std::vector<std::wstring> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = bytes.substr(at, end - at);
        const int size = MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0);
        std::wstring wide(size_t(size), L'\0');
        if (size)
            MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), &wide[0], size);
        lines.push_back(wide);
    }
    return lines;
}

// What the user puts into the mounted safe.
void WriteNote(const std::wstring& drive)
{
    HANDLE file = CreateFileW((drive + L"\\note.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "filled", 6, &written, nullptr);
    CloseHandle(file);
}

// Every test of the builder in one entry: they share the machine-wide builder flag.
class PortableSafeBuilder : public CPortableSafeBuilderBase {
protected:
    void SetUp() override
    {
        CPortableSafeBuilderBase::SetUp();
        m_engine3.SetSystem(&m_system);
        ASSERT_EQ(m_engine3.Initialize(), RESULT_SUCCESS);
        ASSERT_TRUE(m_program.MakeFolder(L"wux"));
        for (const wchar_t* source : {L"kryvol.dll", L"kryvolapi.dll", L"gdiplus.dll", L"wux/starter.exe",
                                      L"wux/autorun.inf", L"wux/kryvolsetup.exe", L"ui.res",
                                      L"FeaturePortableSafeMounter.res"})
            ASSERT_TRUE(m_program.WriteFile(source, "MZ", 2));
        SetProgramFolderOverride(m_program.Path());
        m_engine3.m_container = Folder() + L"wux.kbn";
        g_opened.clear();
        g_labels.clear();
        m_previousOpener = SetFolderOpener([](const wchar_t* folder) { g_opened.push_back(folder); });
        m_previousLabel = Safe::SetVolumeLabelFunction(RecordLabel);
    }
    void TearDown() override
    {
        SetProgramFolderOverride(nullptr);
        SetFolderOpener(m_previousOpener);
        Safe::SetVolumeLabelFunction(m_previousLabel);
        CPortableSafeBuilderBase::TearDown();
    }
    void RunRoad() { RunPortableSafeBuilder(&m_product, &m_engine3, &m_builderUI); }
    // From the welcome page to the drive page, the working folder below the scratch folder; with
    // iso set the image is asked for.
    std::vector<CWizardScript::Step> ToDrivePage(bool iso = false)
    {
        return {
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE",
                   [](HWND d) {
                       MoveSizeSlider(d, 0);
                       Press(d, WIZARD_NEXT);
                   }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_TEMPDIR_TITLE",
                   [this, iso](HWND d) {
                       Type(d, TEMPDIR_FOLDER_EDIT, Wide(MakeBackslashPath(m_scratch.Path() + L"Portable")));
                       if (iso)
                           SendMessageW(Control(d, TEMPDIR_MAKEISO_BOX), BM_CLICK, 0, 0);
                       Press(d, WIZARD_NEXT);
                   }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORD_TITLE",
                   [this](HWND d) {
                       m_stages.push_back(GetBuildStage());
                       EnterNewPassword(d, false);
                       Press(d, WIZARD_NEXT);
                   }),
        };
    }
    std::wstring Folder() const { return Wide(m_scratch.Path()) + L"Portable/"; }
    std::vector<std::wstring> FolderEntries() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(MakeBackslashPath((Folder() + L"*").c_str()), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (data.cFileName[0] != L'.')
                names.push_back(data.cFileName);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::wstring Expanded(const wchar_t* key, const wchar_t* tag, const std::wstring& value)
    {
        const CTagMap tags(tag, value.c_str());
        return Wide(tags.ExpandText(LoadStringTableText(key)));
    }

    CTestFolder m_program, m_scratch;
    CUnmountRecordingEngine m_engine3;
    std::vector<int> m_stages;
    FolderOpener m_previousOpener = nullptr;
    Safe::VolumeLabelFunction m_previousLabel = nullptr;
};

// The whole CD/DVD road up to the password, with each page's checks on the way.
TEST_F(PortableSafeBuilder, CdRoadUpToThePassword)
{
    CTestFolder scratch;
    SetPolicy(VALUENAME_PROHIBIT_PORTABLESAFE_READONLY_USE, 1);
    std::vector<std::wstring> seen;
    auto status = [](HWND d) {
        return (IsShown(d, TEMPDIR_STATUS_TEXT) ? ControlText(d, TEMPDIR_STATUS_TEXT) : std::wstring()) +
               (IsNextEnabled(d) ? L"|next" : L"");
    };
    m_builderUI.m_yesNo = {0};   // No: the page stays
    CWizardScript script({
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, IDCANCEL); }),
        [&](HWND d) {
            if (m_builderUI.m_log.empty())
                return false;
            seen.push_back(ShowsPage(d, L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE") ? L"kept" : L"left");
            Press(d, WIZARD_NEXT);
            return true;
        },
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        [&](HWND d) {
            if (m_builderUI.m_log.size() < 2)
                return false;
            seen.push_back(ShowsPage(d, L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE") ? L"locked" : L"passed");
            SetPolicy(VALUENAME_PROHIBIT_PORTABLESAFE_READONLY_USE, 0);
            Press(d, WIZARD_NEXT);
            return true;
        },
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE",
               [&](HWND d) {
                   seen.push_back(IsBackEnabled(d) ? L"back" : L"no back");
                   seen.push_back(ControlText(d, SIZE_SLIDER_MAXIMUM));
                   seen.push_back(IsShown(d, SIZE_MESSAGE) ? L"message" : L"no message");
                   MoveSizeSlider(d, 16384);
                   seen.push_back(ControlText(d, SIZE_MESSAGE) + (IsShown(d, SIZE_WARNING_ICON) ? L"|warning" : L"") +
                                  (IsShown(d, SIZE_ERROR_ICON) ? L"|error" : L"") + (IsNextEnabled(d) ? L"|next" : L""));
                   MoveSizeSlider(d, 0);   // the smallest safe: no message
                   seen.push_back((IsShown(d, SIZE_MESSAGE) ? L"message" : L"") + std::wstring(IsNextEnabled(d) ? L"|next" : L""));
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_TEMPDIR_TITLE",
               [&](HWND d) {
                   seen.push_back(status(d));
                   Type(d, TEMPDIR_FOLDER_EDIT, L"\\\\server\\share\\Portable Safe");
                   seen.push_back(status(d));
                   Type(d, TEMPDIR_FOLDER_EDIT, Wide(MakeBackslashPath(RemoveTrailingSlash(scratch.Path()))));
                   seen.push_back(status(d));
                   Type(d, TEMPDIR_FOLDER_EDIT, Wide(MakeBackslashPath(scratch.Path() + L"Portable")));
                   seen.push_back(status(d));
                   seen.push_back(Control(d, TEMPDIR_MAKEISO_BOX) ? L"iso" : L"no iso");
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORD_TITLE",
               [&](HWND d) {
                   seen.push_back(std::to_wstring(GetBuildStage()));
                   EnterNewPassword(d, false);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_FORMATTING_TITLE",
               [&](HWND d) {
                   seen.push_back(std::to_wstring(GetBuildStage()) + (IsNextEnabled(d) ? L"|next" : L""));
                   m_builderUI.m_yesNo = {1};
                   Press(d, IDCANCEL);
               }),
    });
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    const std::wstring fat32 = Key(L"IDS_WUX_WARNING_SIZE_FAT32");
    const std::vector<std::wstring> expected = {
        L"kept",
        L"locked",
        L"back", // to the medium page, to choose again
        Wide(FormatSizeMB(8106)),
        L"no message",
        fat32 + L"|warning|next",
        L"|next",
        L"|next",
        Key(L"IDS_WUX_ERR_INVALIDPATH"),
        Key(L"IDS_WUX_ERR_DIRECTORYEXISTS"),
        L"|next",
        L"no iso",
        L"0",
        L"1",
    };
    EXPECT_EQ(seen, expected);
    const std::vector<std::wstring> log = {
        Asked(),
        L"locked:0",
        Asked(),
        L"info:" + Key(L"IDS_WUX_MSG_BUILD_CANCELED") + L"|",   // the password was chosen
    };
    EXPECT_EQ(m_builderUI.m_log, log);
}

// A size above 4000 MB only warns: Next tells why, with its don't-show key, and goes on.
TEST_F(PortableSafeBuilder, Fat32WarningLetsTheSizePass)
{
    std::wstring next;
    CWizardScript script({
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE",
               [](HWND d) {
                   MoveSizeSlider(d, 16384);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_TEMPDIR_TITLE",
               [&](HWND d) {
                   next = L"tempdir";
                   m_builderUI.m_yesNo = {1};
                   Press(d, IDCANCEL);
               }),
    });
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(next, L"tempdir");
    const std::vector<std::wstring> log = {
        L"info:" + Key(L"IDS_WUX_WARNING_SIZE_FAT32") + L"|PortableSafe_Warning_FAT32",
        Asked(),
    };
    EXPECT_EQ(m_builderUI.m_log, log);
}

// Yes on the first page ends the run at once: nothing was made, so nothing is reported.
TEST_F(PortableSafeBuilder, CancelOnWelcomeEndsWithoutMessages)
{
    m_builderUI.m_yesNo = {1};
    CWizardScript script({OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, IDCANCEL); })});
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_builderUI.m_log, std::vector<std::wstring>{Asked()});
}

// The tick counts from the next run on: that one opens on the medium page, with no way back.
TEST_F(PortableSafeBuilder, WelcomeTickSkipsTheWelcomeNextTime)
{
    {
        m_builderUI.m_yesNo = {1};
        CWizardScript script({OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) {
            SendMessageW(Control(d, WELCOME_DONTSHOW_BOX), BM_CLICK, 0, 0);
            Press(d, IDCANCEL);
        })});
        Run();
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    }
    EXPECT_EQ(ReadDontShowDialogs(m_product.m_config, L"PortableSafe_Welcome"), 1u);
    std::vector<std::wstring> seen;
    m_builderUI.m_yesNo = {1};
    CWizardScript script({[&](HWND d) {
        if (!IsWindowVisible(d))
            return false;
        seen.push_back(ShowsPage(d, L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE") ? L"welcome" : L"");
        seen.push_back(ShowsPage(d, L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE") ? L"medium" : L"");
        seen.push_back(IsBackEnabled(d) ? L"back" : L"no back");
        Press(d, IDCANCEL);
        return true;
    }});
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"", L"medium", L"no back"}));
}

// Both roads as the chain links them; the Finalize page only with the ISO maker beside the
// program, and the removable road from the medium page's second option.
TEST_F(PortableSafeBuilder, ChainLinksBothRoads)
{
    CTestFolder program;
    CPortableSafeBuildContext context(&m_product, &m_engine2);
    context.m_programFolder = program.Path();
    {
        CPortableSafeBuilderTaskChain chain(&context, &m_builderUI);
        EXPECT_EQ(chain.m_mounted.GetNextTask(), &chain.m_finish);
        EXPECT_EQ(chain.m_chooseMedium.GetNextTask(), &chain.m_size);
        EXPECT_EQ(chain.m_sizeRemovable.GetNextTask(), &chain.m_passwordRemovable);
        ITask* reached = nullptr;
        m_builderUI.m_yesNo = {1};
        CWizardScript script({
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE",
                   [](HWND d) {
                       SendMessageW(Control(d, 1), BM_CLICK, 0, 0);
                       Press(d, WIZARD_NEXT);
                   }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEREMOVABLEDRIVE_TITLE",
                   [&](HWND d) {
                       reached = chain.GetCurrentTask();
                       Press(d, IDCANCEL);
                   }),
        });
        EXPECT_EQ(m_builderUI.RunWizard(&chain, L""), RESULT_USER_CANCELED);
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_EQ(reached, &chain.m_chooseRemovableDrive);
    }
    ASSERT_TRUE(program.WriteFile(L"mkisofs.exe", "MZ", 2));
    CPortableSafeBuilderTaskChain withIso(&context, &m_builderUI);
    EXPECT_EQ(withIso.m_mounted.GetNextTask(), &withIso.m_finalize);
    EXPECT_EQ(withIso.m_finalize.GetNextTask(), &withIso.m_finish);
}

// A lowered maximum ends the slider there.
TEST_F(PortableSafeBuilder, ProductPropertyLowersTheMaximum)
{
    m_product.m_numbers[PROPERTY_MAX_DRIVE_SIZE_MB] = 4000;
    std::wstring maximum;
    m_builderUI.m_yesNo = {1};
    CWizardScript script({
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZE_TITLE",
               [&](HWND d) {
                   maximum = ControlText(d, SIZE_SLIDER_MAXIMUM);
                   Press(d, IDCANCEL);
               }),
    });
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(maximum, Wide(FormatSizeMB(4000)));
}

// While the flag is held, here by this test as another builder would hold it, a start only says
// so; once it is given back a start opens the wizard, and the run gives the flag back again.
TEST_F(PortableSafeBuilder, OneBuilderAtATime)
{
    int wizards = 0;
    CWizardScript script({[&](HWND d) {
                              ++wizards;
                              WizardOf(d)->CancelTask();
                              return true;
                          },
                          [&](HWND d) {
                              ++wizards;
                              WizardOf(d)->CancelTask();
                              return true;
                          }});
    CSingleInstance other(BUILDER_ACTIVE_MAPPING);
    ASSERT_TRUE(other.TryClaim());
    Run();
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(m_builderUI.m_log, std::vector<std::wstring>{L"info:" + Key(L"IDS_WUX_MSG_BUILD_ALREADY_RUNNING") + L"|"});
    other.Release();
    Run();
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(other.TryClaim());   // the run gave the flag back
    other.Release();
}

// Another start that claims the flag between this start's look at it and its claim wins: the
// claim is one step, so this start does not open a second wizard beside the other one.
TEST_F(PortableSafeBuilder, ClaimRaceOpensOneWizard)
{
    static CSingleInstance* s_rival = nullptr;
    CSingleInstance rival(BUILDER_ACTIVE_MAPPING);
    s_rival = &rival;
    SetSingleInstanceClaimHook([](const wchar_t*) { s_rival->Claim(); });
    int wizards = 0;
    CWizardScript script({[&](HWND d) {
        ++wizards;
        WizardOf(d)->CancelTask();
        return true;
    }});
    Run();
    SetSingleInstanceClaimHook(nullptr);
    rival.Release();
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(m_builderUI.m_log, std::vector<std::wstring>{L"info:" + Key(L"IDS_WUX_MSG_BUILD_ALREADY_RUNNING") + L"|"});
}

// The CD/DVD road without an image: the files are copied and the safe made, the last free letter
// is offered and mounted, an empty safe is questioned, a filled one unmounted, and Finish opens
// the working folder, which holds the starter files and the safe.
TEST_F(PortableSafeBuilder, FillsTheSafeAndFinishes)
{
    std::wstring drive, lastFree;
    std::vector<std::wstring> seen;
    auto steps = ToDrivePage();
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEDRIVE_TITLE", [&](HWND d) {
        m_stages.push_back(GetBuildStage());
        TArray<TStrW> letters;
        (void)m_engine3.GetFreeDriveLetters(letters);
        lastFree = Wide(letters[letters.GetCount() - 1]);
        drive = ControlText(d, CHOOSEDRIVE_LIST);
        seen.push_back(IsBackEnabled(d) ? L"back" : L"no back");
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_MOUNTED_TITLE", [&](HWND d) {
        m_stages.push_back(GetBuildStage());
        m_builderUI.m_yesNo = {0};   // the empty safe: No keeps the page
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back([&](HWND d) {
        if (m_builderUI.m_log.size() < 2)
            return false;
        seen.push_back(ShowsPage(d, L"IDS_DLG_PORTABLESAFE_BUILDER_MOUNTED_TITLE") ? L"kept" : L"left");
        const std::wstring note = drive + L"\\note.txt";
        HANDLE file = CreateFileW(note.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "filled", 6, &written, nullptr);
        CloseHandle(file);
        m_builderUI.m_yesNo = {1};
        Press(d, WIZARD_NEXT);
        return true;
    });
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISH_TITLE", [&](HWND d) {
        m_stages.push_back(GetBuildStage());
        seen.push_back(Control(d, FINISH_BURN_BOX) ? L"burn box" : L"no burn box");
        Press(d, WIZARD_NEXT);
    }));
    CWizardScript script(steps);
    RunRoad();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(drive, lastFree);
    EXPECT_EQ(m_stages, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"no back", L"kept", L"no burn box"}));
    const std::vector<std::wstring> log = {
        L"info:" + Key(L"IDS_WUX_MSG_NT_COMPAT") + L"|PortableSafe_NT_Compatibility",
        L"ask:" + Expanded(L"IDS_WUX_ASK_NOFILES_CONTINUE", L"DEVICE", drive) + L"|",
        L"ask:" + Expanded(L"IDS_WUX_ASK_COPYCOMPLETE", L"DEVICE", drive) + L"|PortableSafe_PostCollection",
    };
    EXPECT_EQ(m_builderUI.m_log, log);
    ASSERT_FALSE(m_engine3.m_unmounts.empty());
    EXPECT_EQ(m_engine3.m_unmounts.front(), drive + L",1,kept");
    EXPECT_EQ(g_labels, std::vector<std::wstring>{drive + L"\\=" + Key(L"IDS_WUX_DEVICELABEL")});
    EXPECT_EQ(g_opened, std::vector<std::wstring>{Folder()});
    EXPECT_EQ(FolderEntries(), (std::vector<std::wstring>{L"autorun.inf", L"gdiplus.dll", L"kryvol.dll", L"kryvolapi.dll",
                                                          L"kryvolsetup.exe", L"starter.exe", L"starter.res", L"ui.res",
                                                          L"wux.kbn"}));
}

// A drive in use keeps the safe mounted (stage 3) with a note; Cancel then unmounts it before
// anything is deleted, and the folder goes with everything the run made.
TEST_F(PortableSafeBuilder, CancelWhileMountedUnmountsFirst)
{
    std::wstring drive;
    int stageAfterInUse = 0;
    auto steps = ToDrivePage();
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEDRIVE_TITLE", [&](HWND d) {
        drive = ControlText(d, CHOOSEDRIVE_LIST);
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_MOUNTED_TITLE", [&](HWND d) {
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", L"14");
        m_builderUI.m_yesNo = {1};
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back([&](HWND d) {
        if (m_builderUI.m_log.size() < 3)
            return false;
        stageAfterInUse = GetBuildStage();
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", nullptr);
        m_builderUI.m_yesNo = {1};
        Press(d, IDCANCEL);
        return true;
    });
    CWizardScript script(steps);
    RunRoad();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(stageAfterInUse, 3);
    const std::vector<std::wstring> log = {
        L"info:" + Key(L"IDS_WUX_MSG_NT_COMPAT") + L"|PortableSafe_NT_Compatibility",
        L"ask:" + Expanded(L"IDS_WUX_ASK_NOFILES_CONTINUE", L"DEVICE", drive) + L"|",
        L"info:" + Expanded(L"IDS_WUX_ERR_DEVICE_INUSE", L"DEVICE", drive) + L"|",
        Asked(),
        L"info:" + Key(L"IDS_WUX_MSG_BUILD_CANCELED") + L"|",
    };
    EXPECT_EQ(m_builderUI.m_log, log);
    // the in-use answer, then the clean-up's unmount while the container was still there
    ASSERT_GE(m_engine3.m_unmounts.size(), 2u);
    EXPECT_EQ(m_engine3.m_unmounts.back(), drive + L",1,kept");
    EXPECT_FALSE(IsDirectory(MakeSlashDirectoryPath(Folder().c_str())));
    EXPECT_FALSE(m_engine3.IsDriveMounted(drive.c_str()));
}

// The ISO road to its end with the stand-in image maker and burning program: the filled safe is
// unmounted, the image made of the working folder (the maker gets the folder without its final
// separator), the starter files and the safe then deleted so that only the image remains; the
// safe taken out of the image mounts and holds the file written into it, and Finish with its box
// ticked starts the burning program with the image.
// The ISO road in an entry of its own (under the same lock of the drive letters), so that no
// entry runs long.
class PortableSafeIsoRoad : public PortableSafeBuilder {};

TEST_F(PortableSafeIsoRoad, MakesTheImageAndHandsItOver)
{
    const std::wstring standIn = TestPaths::Build(L"standins/portablesafe/mkisofs.exe");
    ASSERT_TRUE(CopyFileW(standIn.c_str(), MakeBackslashPath((m_program.Path() + L"mkisofs.exe").GetBuffer()), FALSE));
    CTestFolder logs;
    const std::wstring isoLog = Wide(logs.Path()) + L"mkisofs.log", neroLog = Wide(logs.Path()) + L"nero.log";
    SetEnvironmentVariableW(L"MKISOFS_STANDIN_LOG", MakeBackslashPath(isoLog.c_str()));
    SetEnvironmentVariableW(L"NERO_STANDIN_LOG", MakeBackslashPath(neroLog.c_str()));
    CBurningProgramRegistration nero;
    std::wstring drive;
    std::vector<std::wstring> seen;
    auto steps = ToDrivePage(true);
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEDRIVE_TITLE", [&](HWND d) {
        drive = ControlText(d, CHOOSEDRIVE_LIST);
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_MOUNTED_TITLE", [&](HWND d) {
        m_stages.push_back(GetBuildStage());
        WriteNote(drive);
        m_builderUI.m_yesNo = {1};
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISH_TITLE", [&](HWND d) {
        m_stages.push_back(GetBuildStage());
        HWND box = Control(d, FINISH_BURN_BOX);
        seen.push_back(!box ? L"no burn box"
                            : SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"burn box ticked" : L"burn box");
        seen.push_back(ControlText(d, FINISH_SHOWFILES_LINK));
        Press(d, WIZARD_NEXT);
    }));
    CWizardScript script(steps);
    RunRoad();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_stages, (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"burn box ticked", Key(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISHISO_SHOWFILES")}));
    const std::vector<std::wstring> log = {
        L"info:" + Key(L"IDS_WUX_MSG_NT_COMPAT") + L"|PortableSafe_NT_Compatibility",
        L"ask:" + Expanded(L"IDS_WUX_ASK_COPYCOMPLETE", L"DEVICE", drive) + L"|PortableSafe_PostCollection",
    };
    EXPECT_EQ(m_builderUI.m_log, log);
    const std::wstring image = Folder() + L"Portable Safe.iso";
    const std::wstring windowsFolder = Wide(MakeBackslashPath(RemoveTrailingSlash(Folder().c_str())));
    EXPECT_EQ(LogLines(isoLog), (std::vector<std::wstring>{L"-joliet-long", L"-o", windowsFolder + L"\\Portable Safe.iso",
                                                            windowsFolder, L""}));
    EXPECT_EQ(FolderEntries(), std::vector<std::wstring>{L"Portable Safe.iso"});
    EXPECT_TRUE(g_opened.empty());
    // the burning program runs on its own: its record appears when it has looked at the image
    const DWORD until = GetTickCount() + TestPatience(20000);
    while (!IsFile(neroLog.c_str()) && GetTickCount() < until)
        Sleep(20);
    EXPECT_EQ(LogLines(neroLog), (std::vector<std::wstring>{L"1", windowsFolder + L"\\Portable Safe.iso", L"iso"}));

    // the safe of the image opens with its password and holds what was written into it
    IsoTesting::CImageReader reader(MakeBackslashPath(image.c_str()));
    IsoTesting::Image listing;
    ASSERT_TRUE(reader.List(listing));
    EXPECT_EQ(listing.descriptors, (std::vector<std::string>{"primary", "joliet", "end"}));
    std::vector<std::wstring> names;
    const IsoTesting::Entry* safe = nullptr;
    for (const IsoTesting::Entry& entry : listing.joliet) {
        names.push_back(entry.path);
        if (entry.path == L"wux.kbn")
            safe = &entry;
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"autorun.inf", L"gdiplus.dll", L"kryvol.dll", L"kryvolapi.dll",
                                                 L"kryvolsetup.exe", L"starter.exe", L"starter.res", L"ui.res",
                                                 L"wux.kbn"}));
    ASSERT_NE(safe, nullptr);
    const std::wstring copy = Wide(logs.Path()) + L"wux.kbn";
    ASSERT_TRUE(reader.Extract(*safe, MakeBackslashPath(copy.c_str())));
    ASSERT_EQ(m_engine3.Mount(drive.c_str(), copy.c_str(), m_engine3.m_password, 0), RESULT_SUCCESS);
    std::string note;
    EXPECT_TRUE(ReadTestFileBytes((drive + L"\\note.txt").c_str(), note));
    EXPECT_EQ(note, "filled");
    EXPECT_EQ(m_engine3.Unmount(drive.c_str(), 1), RESULT_SUCCESS);
}

} // namespace
} // namespace PortableSafe
} // namespace Velmorak
