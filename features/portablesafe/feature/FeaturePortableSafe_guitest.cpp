// The portable safe feature in its product: its names and setup files, the start without an
// engine check while installing, and a second start of the feature that finds the open builder
// wizard through the feature's station, as the product's feature mode asks for it.
#include "features/portablesafe/builder/BuilderPages.h"
#include "features/portablesafe/feature/FeaturePortableSafe.h"
#include "features/safe/testing/SafeWizardTest.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;

class FeaturePortableSafe : public CSafeWizardTest {
protected:
    void SetUp() override
    {
        CSafeWizardTest::SetUp();
        m_feature = static_cast<CFeaturePortableSafe*>(CFeaturePortableSafe::Create());
        m_feature->SetProduct(&m_product);
    }
    void TearDown() override
    {
        (void)m_feature->ReleaseLast();
        CSafeWizardTest::TearDown();
    }
    CFeaturePortableSafe* m_feature = nullptr;
};

TEST_F(FeaturePortableSafe, NamesFilesAndIdentifiers)
{
    EXPECT_EQ(Wide(m_feature->GetID()), L"PortableSafe");
    EXPECT_EQ(m_feature->GetFeatureNumber(), 5);
    EXPECT_EQ(m_feature->RunsInOwnProcess(), 1);
    const struct {
        int kind;
        const wchar_t* key;
    } names[] = {{0, L"IDS_PORTABLESAFE_NAME_SHORT"}, {1, L"IDS_PORTABLESAFE_NAME_SHORT"}, {2, L"IDS_PORTABLESAFE_NAME"},
                 {3, L"IDS_PORTABLESAFE_NAME"},       {4, L"IDS_PORTABLESAFE_NAME"},       {5, L"IDS_PORTABLESAFE_NAME_SUITE"}};
    for (const auto& name : names)
        EXPECT_EQ(Wide(m_feature->GetName(name.kind)), Key(name.key)) << name.kind;
    TArray<TStrW> targets, sources;
    ASSERT_EQ(m_feature->GetAdditionalFiles(targets, sources), RESULT_SUCCESS);
    ASSERT_EQ(sources.GetCount(), 7);
    EXPECT_EQ(Wide(sources[0]), L"[RELEASEDIR]mkisofs.exe");
    EXPECT_EQ(Wide(sources[4]), L"[RELEASEDIR]wux/starter.exe");
    EXPECT_EQ(Wide(targets[4]), L"[INSTALLDIR]wux");
    // the starter's files lie where the builder takes them from: the set-up program beside it
    EXPECT_EQ(Wide(sources[5]), L"[RELEASEDIR]wux/kryvolsetup.exe");
    EXPECT_EQ(Wide(targets[5]), L"[INSTALLDIR]wux");
    EXPECT_EQ(Wide(sources[6]), L"[RELEASEDIR]gdiplus.dll");
    TArray<TStrW> identifiers;
    ASSERT_EQ(m_feature->GetIdentifiers(identifiers), RESULT_SUCCESS);
    ASSERT_EQ(identifiers.GetCount(), 2);
    EXPECT_EQ(Wide(identifiers[0]), L"FeaturePortableSafeMounter");
    EXPECT_EQ(Wide(identifiers[1]), L"FeaturePortableSafe");
}

// The builder's own picture: the safe window's tool bar and the tray menu show it, 16 and 32
// pixels, and the wizard's header its logo; without them each drew an empty place.
int IconWidth(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

TEST_F(FeaturePortableSafe, ItsIconInTheToolBarAndTheTrayMenu)
{
    for (bool large : {false, true}) {
        HICON icon = m_feature->LoadFeatureIcon(large);
        EXPECT_EQ(IconWidth(icon), large ? 32 : 16) << large;
        if (icon)
            DestroyIcon(icon);
    }
    CEZMenuItemArray items;
    ASSERT_EQ(m_feature->AddTrayMenuItems(items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(IconWidth(items[0].m_icon16), 16);
    EXPECT_EQ(IconWidth(items[0].m_icon32), 32);
    const CBitmapResource* logo = m_feature->GetLogoBitmap();
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->IsEmpty()) << "the wizard's header picture";
}

// While installing the feature starts without asking anything of the engine.
TEST_F(FeaturePortableSafe, InitialisesWithoutTheEngineWhileInstalling)
{
    m_product.SetRunMode(RUNMODE_EXPORT);
    EXPECT_EQ(m_feature->Init(), RESULT_SUCCESS);
    EXPECT_TRUE(m_ui.m_log.empty());
}

// The builder runs from the feature's main operation; a peer asking the feature's station for
// its window, as a second start of the feature does, gets the wizard.
TEST_F(FeaturePortableSafe, SecondStartFindsTheOpenWizard)
{
    m_product.SetRunMode(RUNMODE_EXPORT);
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    CIPCStation asker;
    ASSERT_EQ(asker.Create(m_product.GetID() + L".PortableSafe"), RESULT_SUCCESS);
    HWND wizard = nullptr, answered = nullptr;
    CWizardScript script({OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [&](HWND d) {
        wizard = d;
        uint32_t window = 0;
        (void)asker.Broadcast(IPC_QUERY_DIALOG_WINDOW, &window, sizeof(window), false, false, false);
        answered = WindowFromWire(window);
        WizardOf(d)->CancelTask();
    })});
    EXPECT_EQ(m_feature->ShowMainUI(), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_NE(wizard, nullptr);
    EXPECT_EQ(answered, wizard);
    uint32_t after = 0;
    (void)asker.Broadcast(IPC_QUERY_DIALOG_WINDOW, &after, sizeof(after), false, false, false);
    EXPECT_EQ(after, 0u);   // no wizard, no answer
}

} // namespace
} // namespace Velmorak
