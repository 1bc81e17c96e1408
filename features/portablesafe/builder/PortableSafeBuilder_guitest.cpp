// The portable safe builder in the real wizard dialog, started as the feature starts it, driven
// with real messages from a timer on the test's thread: the pages of the CD/DVD road up to the
// password, the cancel question, the administrator's prohibitions, the welcome page's tick, the
// links of both roads, and one builder per machine.
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/registry/RegistryKeyCache.h"
#include "core/testing/TestFolder.h"
#include "features/portablesafe/builder/BuilderTaskChain.h"
#include "features/portablesafe/builder/PortableSafeBuilder.h"
#include "features/portablesafe/builder/SizeText.h"
#include "features/safe/testing/SafeWizardTest.h"
#include "product/framework/SingleInstance.h"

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

class PortableSafeBuilder : public CSafeWizardTest {
protected:
    void SetUp() override
    {
        CSafeWizardTest::SetUp();
        m_product.m_config.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        m_product.m_config.AddRoot(HKEY_CURRENT_USER, m_key.Sub(L"Policies"), CONFIG_USER_POLICIES);
        m_product.m_config.AddRoot(HKEY_CURRENT_USER, m_key.Path(), CONFIG_USER_SETTINGS);
        m_product.m_productUI = &m_builderUI;
        m_builderUI.SetProduct(&m_product);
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
        L"no back",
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
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_LATER_TITLE",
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

} // namespace
} // namespace PortableSafe
} // namespace Velmorak
