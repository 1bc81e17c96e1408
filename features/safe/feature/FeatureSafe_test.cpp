// The safe feature without its window: names, entries, its root page, the engine module of the
// setup description, and the import of a predecessor's safes, which leaves the predecessor's
// safes in place unless all of them arrived.
#include "features/safe/feature/FeatureSafe.h"
#include "core/registry/Registry.h"
#include "core/system/WindowsVersion.h"
#include "core/testing/TestRegistryKey.h"
#include "features/safe/feature/RegistryMove.h"
#include "features/safe/feature/SafeService.h"
#include "features/safe/testing/SafeDriveTest.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CPredecessorProduct : public SafeTesting::CSafeTestProduct {
public:
    CPredecessorProduct(const TStrW& own, const TStrW& predecessor)
        : CSafeTestProduct(own), m_own(own), m_predecessor(predecessor)
    {
    }
    bool IsBeta() override { return false; }
    TStrW GetConfigurationPath() override { return m_own; }
    int GetPredecessorIDs(TArray<TStrW>& ids) override
    {
        ids.Add(TStrW(L"Tavrix7"));
        return 1;
    }
    int GetPredecessorConfigPath(const wchar_t*, TStrW& path) override
    {
        path = m_predecessor;
        return 0;
    }

private:
    TStrW m_own;
    TStrW m_predecessor;
};

void PutString(const TStrW& path, const wchar_t* name, const wchar_t* text)
{
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, name, text), RESULT_SUCCESS);
}

} // namespace

TEST(FeatureSafeImport, ThePredecessorsSafesMoveAndItsEnumGoesOnlyWhenAllArrived)
{
    CTestRegistryKey key;
    const TStrW predecessor = key.Sub(L"Old");
    PutString(predecessor + L"/Safe/Enum/user-0001", L"ID", L"Travel");
    PutString(predecessor + L"/Safe/Enum/user-0002", L"ID", L"Tax");
    PutString(predecessor + L"/Safe", L"SortOrder", L"1");

    {
        // a target that cannot be written: nothing may be lost, the question comes again
        CPredecessorProduct product(key.Sub(L"New/") + std::wstring(300, L'x').c_str(),
                                    predecessor);
        CFeatureSafe feature;
        feature.SetProduct(&product);
        int safes = 0;
        EXPECT_FALSE(feature.FindPredecessorSafes(&safes).IsEmpty());
        EXPECT_EQ(safes, 2);
        EXPECT_NE(feature.ImportPredecessorConfig(), RESULT_SUCCESS);
        TArray<TStrW> left;
        Safe::RegistryEnumSubKeys(HKEY_CURRENT_USER, predecessor + L"/Safe/Enum", &left);
        EXPECT_EQ(left.GetCount(), 2) << "the predecessor's safes were deleted after a failed copy";
    }
    {
        CPredecessorProduct product(key.Sub(L"New"), predecessor);
        CFeatureSafe feature;
        feature.SetProduct(&product);
        EXPECT_EQ(feature.ImportPredecessorConfig(), RESULT_SUCCESS);
        TStrW name;
        EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, key.Sub(L"New/Safe/Enum/user-0002"), L"ID", name),
                  RESULT_SUCCESS);
        EXPECT_EQ(name, L"Tax");
        int safes = -1;
        EXPECT_FALSE(feature.FindPredecessorSafes(&safes).IsEmpty());
        EXPECT_EQ(safes, 0) << "the question would come again";
    }
}

TEST(FeatureSafe, NamesEntriesAndTheFactory)
{
    CFeature* first = CFeatureSafe::Create();
    CFeature* second = CFeatureSafe::Create();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetFeatureNumber(), 4);
    EXPECT_EQ(first->GetID(), L"Safe");
    EXPECT_EQ(first->RunsInOwnProcess(), 1);
    TArray<TStrW> entries;
    EXPECT_EQ(first->GetEntries(entries), RESULT_SUCCESS);
    ASSERT_EQ(entries.GetCount(), 1);
    EXPECT_EQ(entries[0], L"hidden");
    // another letter case is no entry: nothing runs
    EXPECT_EQ(first->RunEntry(L"Hidden"), RESULT_SUCCESS);
    second->Release();
    first->Release();
    CFeature* again = CFeatureSafe::Create();
    EXPECT_NE(again, nullptr);
    again->Release();
}

namespace {

// A product whose switch for a feature's root page answers as told, and remembers whom it was
// asked for.
class CPanelSwitchProduct : public SafeTesting::CSafeTestProduct {
public:
    CPanelSwitchProduct(const TStrW& path, int shown) : CSafeTestProduct(path), m_shown(shown) {}
    int IsFeatureConfigPanelShown(CFeature* feature) override
    {
        m_asked = feature;
        return m_shown;
    }
    int m_shown;
    CFeature* m_asked = nullptr;
};

} // namespace

// The feature's own page comes only where the product's switch, asked for this feature, wants
// it; it is the page that names the feature.
TEST(FeatureSafe, TheRootPageFollowsTheProductsSwitch)
{
    CTestRegistryKey key;
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        CPanelSwitchProduct product(key.Sub(L"Product"), shown);
        CFeatureSafe feature;
        feature.SetProduct(&product);
        LiveEncryptionEngine::CLiveEncryptionEngine engine;
        Safe::CSafe service;
        ASSERT_EQ(service.Initialize(&feature, &engine, &feature.GetResources()), RESULT_SUCCESS);
        TArray<IConfigPanel*, IConfigPanel*> panels;
        EXPECT_EQ(service.GetConfigPanels(panels), RESULT_SUCCESS);
        EXPECT_EQ(product.m_asked, &feature);
        ASSERT_EQ(panels.GetCount(), shown);
        if (shown)
            EXPECT_NE(dynamic_cast<Safe::CConfigPanelSafe*>(panels[0]), nullptr);
    }
}

// The setup description takes the engine from the release folder: the file named there is one
// the build places beside the program.
TEST(FeatureSafe, TheEngineModuleIsAFileBesideTheProgram)
{
    CFeatureSafe feature;
    TArray<TStrW> modules;
    EXPECT_EQ(feature.GetMergeModules(modules), RESULT_SUCCESS);
    ASSERT_EQ(modules.GetCount(), 1);
    const std::wstring entry = modules[0].GetBuffer();
    const std::wstring tag = L"[RELEASEDIR]";
    ASSERT_EQ(entry.compare(0, tag.size(), tag), 0) << std::string(entry.begin(), entry.end());
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring beside = program;
    beside = beside.substr(0, beside.find_last_of(L"\\/") + 1) + entry.substr(tag.size());
    EXPECT_NE(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES) << std::string(beside.begin(), beside.end());
}

namespace {

// The feature with its questions answered by a script.
class CCheckingFeatureSafe : public CFeatureSafe {
public:
    explicit CCheckingFeatureSafe(CUI& ui) : m_scripted(ui) {}
    using CFeatureSafe::CheckEngine;
    CUI* GetUI() override { return &m_scripted; }

private:
    CUI& m_scripted;
};

class FeatureSafeEngine : public SafeTesting::CEngineTest {
};

} // namespace

// On the 95 line an engine that is not ready wants a restart: the feature offers it, and only a
// Yes restarts Windows. The request is refused either way.
TEST_F(FeatureSafeEngine, OnThe95LineOnlyYesRestarts)
{
    CWindowsVersionScope nineX(WINVER_CODE_98);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_DRIVER_VERSION", L"0x1324");   // an older driver: not ready
    CTestRegistryKey key;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        SafeTesting::CScriptedUI ui;
        ui.answers = {yes};
        SafeTesting::CSafeTestProduct product(key.Path());
        SafeTesting::CRecordingSystem system;
        CCheckingFeatureSafe feature(ui);
        feature.SetProduct(&product);
        feature.GetEngineObject().SetSystem(&system);
        EXPECT_EQ(feature.CheckEngine(), CFeatureSafe::RESULT_ENGINE_NOT_READY);
        EXPECT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(system.restarts, yes ? 1 : 0);
    }
}
