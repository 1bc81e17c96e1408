// Tests of the product's initialisation, its shutdown and its station: configuration locations,
// the UI language, the order in which the product lets go of its parts, and the answers of the
// product station to a second process.
#include "product/framework/XMLProduct.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/ProductStation.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "passwords/keydevices/KeyDeviceRelease.h"
#include "product/channel/Channel.h"
#include "product/feature/FeatureImpl.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::string Narrow(const TStrW& text)
{
    return std::string(TStrA(text).GetBuffer());
}

std::string ConfiguredProduct(const std::string& id, const CTestRegistryKey& key, const std::string& more)
{
    return ProductXml(id, "<Name value=\"Name\"/><ConfigurationPath value=\"" + Narrow(key.Path()) +
                              "\"/><PoliciesConfigurationPath value=\"" + Narrow(key.Sub(L"Policies")) +
                              "\"/><Languages><Language value=\"DE\"/><Language value=\"EN\"/></Languages>" + more);
}

void WriteUserValue(const TStrW& path, const wchar_t* name, const wchar_t* text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TStrW(path).Replace(L'/', L'\\'), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr), ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD((wcslen(text) + 1) * 2));
    RegCloseKey(key);
}

void WriteUserNumber(const TStrW& path, const wchar_t* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TStrW(path).Replace(L'/', L'\\'), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr), ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

} // namespace

TEST(ProductInit, LanguageFromTheListAndConfigurationLocations)
{
    CTestRegistryKey key;
    WriteUserNumber(key.Path(), L"Item", 5);
    const struct { const wchar_t* configured; const wchar_t* current; const wchar_t* expected; } rows[] = {
        {L"FR", L"JP", L"DE"},   // neither in the list: the first of the list
        {L"FR", L"EN", L"EN"},   // the process's language when the configured one is not listed
        {L"EN", L"DE", L"EN"},
        {L"", L"JP", L"DE"},
    };
    CLanguageScope language(L"DE");
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.configured) + L"/" + row.current));
        WriteUserValue(key.Path(), L"Language", row.configured);
        language.Set(row.current);
        CTestProductFolder folder(ConfiguredProduct(UniqueProductId("Init"), key, ""));
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(GetCurrentLanguage()), row.expected);
        EXPECT_EQ(product->GetState(), 1);
    }

    // without "bIsADMEnabled" no location is registered: a policy item (flags 12) reads its
    // default, an ordinary one (31) the user's settings below the configuration path
    CTestProductFolder folder(ConfiguredProduct(UniqueProductId("Init"), key, ""));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    CConfig* config = product->GetConfig();
    EXPECT_EQ(config->GetRoots().GetCount(), 0);
    EXPECT_EQ(config->ReadDWORDFromRoots(L"", L"Item", CONFIG_ITEM_POLICY), 0u);
    EXPECT_EQ(config->ReadDWORDFromRoots(L"", L"Item", CONFIG_ITEM_ORDINARY), 5u);
    EXPECT_EQ(product->GetUI()->GetProductObject(), product.get());
    EXPECT_EQ(std::wstring(product->GetUI()->GetContext().m_text), L"Name 2006");
    EXPECT_EQ(std::wstring(GetProductStation().GetFullName()), L"Velmorak.IPCWindow." + Wide(Narrow(product->GetID())));
    EXPECT_TRUE(GetProductStation().IsOpen());
    // a second Init changes nothing
    language.Set(L"JP");
    EXPECT_EQ(product->Init(true), RESULT_SUCCESS);
    EXPECT_EQ(product->GetConfig(), config);
    EXPECT_EQ(std::wstring(GetCurrentLanguage()), L"JP");

    CTestProductFolder adm(ConfiguredProduct(UniqueProductId("Adm"), key,
                                             "<Properties><bIsADMEnabled value=\"1\"/></Properties>"));
    CProductHolder admProduct(adm.NewProduct());
    ASSERT_TRUE(admProduct);
    product.reset();
    ASSERT_EQ(admProduct->Init(false), RESULT_SUCCESS);
    const TArray<CConfigRoot>& roots = admProduct->GetConfig()->GetRoots();
    ASSERT_EQ(roots.GetCount(), 4);
    const struct { HKEY root; TStrW path; DWORD flags; } expected[] = {
        {HKEY_LOCAL_MACHINE, key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES},
        {HKEY_CURRENT_USER, key.Sub(L"Policies"), CONFIG_USER_POLICIES},
        {HKEY_LOCAL_MACHINE, key.Path(), CONFIG_MACHINE_SETTINGS},
        {HKEY_CURRENT_USER, key.Path(), CONFIG_USER_SETTINGS},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(roots[i].m_root, expected[i].root);
        EXPECT_EQ(std::wstring(roots[i].m_path), std::wstring(expected[i].path));
        EXPECT_EQ(roots[i].m_flags, expected[i].flags);
    }
}

namespace {

// What the features saw while the product shut down.
struct CShutdownLog {
    std::vector<std::string> events;
    CChannel* channel = nullptr;
    CXMLProduct* product = nullptr;
};
CShutdownLog* s_log = nullptr;

template <int N>
class CLogFeature : public TFeature<CLogFeature<N>> {
public:
    ~CLogFeature() override
    {
        TArray<TStrW> resources;
        (void)s_log->product->GetResources(resources);  // always 0
        s_log->events.push_back(std::string("F") + char('0' + N) + " destroyed: station " +
                                (GetProductStation().IsOpen() ? "open" : "closed") + ", resources " +
                                std::to_string(resources.GetCount()) + ", channel references " +
                                std::to_string(s_log->channel->GetRefCount()) + ", product " +
                                (CXMLProduct::GetCurrent() ? "current" : "gone"));
    }
    TStrW GetID() override { return TStrW().Format(L"F%i", N); }
    int GetFeatureNumber() override { return N; }
    int ShowMainUI() override { return 0; }
    int GetIdentifiers(TArray<TStrW>& names) override
    {
        names.Add(TStrW(L"Feature") + GetID());
        return 0;
    }
    // The first feature's code fails while it is released.
    bool ReleaseLast() override
    {
        if (N != 1)
            return TFeature<CLogFeature<N>>::ReleaseLast();
        s_log->events.push_back("F1 release failed");
        throw std::runtime_error("F1");
    }
};

} // namespace

TEST(ProductShutdown, PartsGoInOrderAndAFailureSkipsNoRelease)
{
    CTestProductFolder folder(ProductXml(UniqueProductId("Down"), R"(<FeatureIDs><Feature value="F1"/>)"
                                                                    R"(<Feature value="F2"/></FeatureIDs>)"),
                              {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", ChannelXml("D", ""))});
    CRecordingProduct* product = folder.NewProduct();
    ASSERT_NE(product, nullptr);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    product->RegisterFeatureFactory(L"F1", &CLogFeature<1>::Create);
    product->RegisterFeatureFactory(L"F2", &CLogFeature<2>::Create);
    ASSERT_EQ(product->InstantiateFeatures(), RESULT_SUCCESS);
    CFeature* first = product->FindFeatureObject(L"F1");
    ASSERT_NE(first, nullptr);
    CShutdownLog log;
    log.channel = product->GetChannel();
    log.product = product;
    ASSERT_NE(log.channel, nullptr);
    log.channel->AddRef();
    s_log = &log;
    ASSERT_EQ(log.channel->GetRefCount(), 2);

    EXPECT_EQ(product->Shutdown(), RESULT_ERROR);
    // the features go after the station and before the channel, and no longer count as the
    // product's while they go: only "VelmorakUI" and the product id are left of the resources
    const std::vector<std::string> expected = {
        "F1 release failed",
        "F2 destroyed: station closed, resources 2, channel references 2, product current",
    };
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(log.channel->GetRefCount(), 1);
    EXPECT_EQ(CXMLProduct::GetCurrent(), nullptr);
    first->Release();   // the failed feature is still ours to end
    product->Release();
    log.channel->Release();
    s_log = nullptr;
}

namespace {

std::vector<std::string>* s_releaseLog = nullptr;

void RecordKeyDeviceRelease()
{
    s_releaseLog->push_back(std::string("key devices released: product ") +
                            (CXMLProduct::GetCurrent() ? "current" : "gone") + ", station " +
                            (GetProductStation().IsOpen() ? "open" : "closed"));
}

} // namespace

// The key-device sources, which belong to the password library, go first in the shutdown of the
// process's product, while its station (and COM of the program) still run.
TEST(ProductShutdown, TheKeyDeviceSourcesGoFirst)
{
    std::vector<std::string> log;
    s_releaseLog = &log;
    SetKeyDeviceRelease(&RecordKeyDeviceRelease);
    {
        CTestProductFolder folder(ProductXml(UniqueProductId("Keys"), ""));
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(product->Shutdown(), RESULT_SUCCESS);
        EXPECT_EQ(product->Shutdown(), RESULT_SUCCESS);   // runs once
    }
    SetKeyDeviceRelease(nullptr);
    s_releaseLog = nullptr;
    const std::vector<std::string> expected = {"key devices released: product current, station open"};
    EXPECT_EQ(log, expected);
}

namespace {

int s_failedInits = 0;

class CFailingFeature : public TFeature<CFailingFeature> {
public:
    TStrW GetID() override { return TStrW(L"Failing"); }
    int GetFeatureNumber() override { return 8; }
    int ShowMainUI() override { return 0; }
    int Init() override
    {
        ++s_failedInits;
        return RESULT_EXPECTED_ERROR;   // reported by the feature itself
    }
};

} // namespace

// The agent creates the listed features, which initialises each as it is made, and then
// initialises them all: a feature whose initialisation fails is tried once, not twice.
TEST(ProductRun, AFeatureThatFailsIsInitialisedOnceByTheAgent)
{
    CTestProductFolder folder(ProductXml(UniqueProductId("Once"), R"(<FeatureIDs><Feature value="Failing"/></FeatureIDs>)"),
                              {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", ChannelXml("D", ""))});
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    product->RegisterFeatureFactory(L"Failing", &CFailingFeature::Create);
    s_failedInits = 0;
    TArray<TStrW> arguments;
    arguments.Add(TStrW(L"Tavrix.exe"));
    arguments.Add(TStrW(L"-agent"));
    EXPECT_EQ(product->Run(arguments), RESULT_EXPECTED_ERROR);
    EXPECT_EQ(s_failedInits, 1);
    // asked again, the failure is given back without a further attempt
    EXPECT_EQ(product->InitializeFeatures(), RESULT_EXPECTED_ERROR);
    EXPECT_EQ(s_failedInits, 1);
}

namespace {

class COpenCounter : public CIPCStationEventHandler {
public:
    int OnPeerOpened(IIPCStation*, HWND) override { return ++m_opened, 0; }
    int m_opened = 0;
};

uint32_t QueryRunMode(CIPCStation& station, HWND peer)
{
    uint32_t mode = 0xFFFFFFFF;
    station.SendTo(peer, IPC_QUERY_RUN_MODE, &mode, sizeof(mode), false, false);
    return mode;
}

} // namespace

TEST(ProductStation, PeersAnswerTheirRunModeAndQuitWhenResidentOrProgram)
{
    std::string id = UniqueProductId("Peer");
    CTestProductFolder folder(ProductXml(id, ""));
    ASSERT_TRUE(folder.Written());
    CIPCStation mine;
    COpenCounter counter;
    mine.AddHandler(&counter);
    ASSERT_EQ(mine.Create(Wide(id).c_str()), RESULT_SUCCESS);
    TStrW arguments = TStrW(L"\"") + TStrW(folder.Folder().Path()) + L"\" PRODUCT_TEST ";
    CPeerProcess resident(L"product_peer.exe", arguments + L"5");
    CPeerProcess other(L"product_peer.exe", arguments + L"3");
    ASSERT_TRUE(resident.Started() && other.Started());
    ASSERT_TRUE(PumpUntil([&] { return counter.m_opened == 2; }));
    HWND residentWindow = StationWindowOf(mine, resident.Id());
    HWND otherWindow = StationWindowOf(mine, other.Id());
    EXPECT_EQ(QueryRunMode(mine, residentWindow), 5u);
    EXPECT_EQ(QueryRunMode(mine, otherWindow), 3u);
    EXPECT_EQ(mine.FindResidentPeer(), residentWindow);

    uint32_t agree = 1;
    (void)mine.Broadcast(IPC_QUIT_REQUEST, &agree, sizeof(agree), false, false, false); // the peer's end is what is checked
    ASSERT_TRUE(resident.Ended(10000));
    EXPECT_EQ(resident.ExitCode(), 7u);   // its loop ended on WM_QUIT
    // the peer in run mode 3 stays and still answers
    EXPECT_EQ(QueryRunMode(mine, otherWindow), 3u);
    EXPECT_EQ(other.ExitCode(), DWORD(STILL_ACTIVE));
    other.Kill();
    (void)mine.Close(); // the test is over; the station goes with it
}

TEST(ProductStation, QuitRequestPostsQuitInRunModesOneAndFive)
{
    std::string id = UniqueProductId("Quit");
    CTestProductFolder folder(ProductXml(id, ""));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    CIPCStation sender;
    ASSERT_EQ(sender.Create(Wide(id).c_str()), RESULT_SUCCESS);
    HWND productWindow = GetProductStation().GetWindow();
    const struct { int mode; bool quits; } rows[] = {{1, true}, {5, true}, {2, false}, {3, false}, {0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        product->SetRunMode(row.mode);
        EXPECT_EQ(QueryRunMode(sender, productWindow), uint32_t(row.mode));
        uint32_t agree = 1;
        (void)sender.SendTo(productWindow, IPC_QUIT_REQUEST, &agree, sizeof(agree), false, false); // the quit message is what is checked
        MSG msg;
        EXPECT_EQ(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, row.quits);
    }
    (void)sender.Close(); // the test is over; the station goes with it
}

namespace {

int s_readyInits = 0;

class CReadyFeature : public TFeature<CReadyFeature> {
public:
    TStrW GetID() override { return TStrW(L"Ready"); }
    TStrW GetName(int kind) override { return TStrW().Format(L"Ready %i", kind); }
    int GetFeatureNumber() override { return 9; }
    int ShowMainUI() override { return 0; }
    int Init() override
    {
        ++s_readyInits;
        return TFeature<CReadyFeature>::Init();
    }
};

class CRunNotification : public IFeatureRunNotification {
public:
    int OnFeatureStarted(int value) override { return m_started = value, 7; }
    int OnFeatureStopped(int value) override { return m_stopped = value, 9; }
    int m_started = 0, m_stopped = 0;
};

class CRefreshCounter : public CIPCStationEventHandler {
public:
    int OnRefresh(IIPCStation*, HWND) override { return ++m_refreshed, 0; }
    int m_refreshed = 0;
};

const std::string kReadyFeature = R"(<FeatureIDs><Feature value="Ready"/></FeatureIDs>)";

} // namespace

// The companion libraries' run modes: the channel is checked first, then the mode is set and the
// listed features are created and initialised, without the run step.
TEST(ProductRunModes, CompanionModesPrepareTheFeatures)
{
    const struct {
        const char* name;
        int (CProduct::*prepare)();
        int mode;
    } rows[] = {
        {"shell extension", &CProduct::PrepareRunMode2, RUNMODE_SHELL_EXTENSION},
        {"browser plug-in", &CProduct::PrepareRunMode6, RUNMODE_BROWSER_PLUGIN},
        {"mail operations", &CProduct::PrepareRunMode7, RUNMODE_MAIL_OPERATIONS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductFolder folder(ProductXml(UniqueProductId("Mode"), kReadyFeature),
                                  {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", ChannelXml("D", ""))});
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        product->RegisterFeatureFactory(L"Ready", &CReadyFeature::Create);
        s_readyInits = 0;
        EXPECT_EQ((product.get()->*row.prepare)(), RESULT_SUCCESS);
        EXPECT_EQ(product->GetRunMode(), row.mode);
        TArray<CFeature*, CFeature*> features;
        ASSERT_EQ(product->GetFeatureList(features), RESULT_SUCCESS);
        ASSERT_EQ(features.GetCount(), 1);
        EXPECT_EQ(features[0]->GetState(), 1);
        EXPECT_EQ(s_readyInits, 1);
    }
    // without a channel nothing is prepared
    CTestProductFolder bare(ProductXml(UniqueProductId("Mode"), kReadyFeature));
    CProductHolder product(bare.NewProduct());
    ASSERT_TRUE(product);
    product->RegisterFeatureFactory(L"Ready", &CReadyFeature::Create);
    s_readyInits = 0;
    EXPECT_EQ(product->PrepareRunMode2(), RESULT_CHANNEL_NOTFOUND);
    EXPECT_EQ(product->GetRunMode(), RUNMODE_NONE);
    EXPECT_EQ(s_readyInits, 0);
}

// The product's own answers that pass something on: window titles, run
// notifications, the tray icon's refresh and the property names.
TEST(ProductOperations, TitlesNotificationsRefreshAndPropertyNames)
{
    const std::string id = UniqueProductId("Ops");
    CTestProductFolder folder(ProductXml(id, kReadyFeature + R"(<Properties><b value="1"/><a value="x"/></Properties>)"),
                              {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", ChannelXml("D", ""))});
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    product->RegisterFeatureFactory(L"Ready", &CReadyFeature::Create);
    CFeature* ready = product->FindFeatureObject(L"Ready");
    ASSERT_NE(ready, nullptr);

    // titles: the given feature's, else the first one the command line names, else none
    EXPECT_EQ(product->GetMainWindowTitle(ready), L"Ready 7");
    EXPECT_TRUE(product->GetMainWindowTitle(nullptr).IsEmpty());
    TArray<TStrW> parameters;
    parameters.Add(TStrW(L"Ready"));
    ASSERT_EQ(product->ParseCommandLine(L"-startfeature", parameters), RESULT_SUCCESS);
    EXPECT_EQ(product->GetMainWindowTitle(nullptr), L"Ready 7");

    // notifications: the value goes to the target; the start answers 0, the stop the target's
    CRunNotification target;
    EXPECT_EQ(product->NotifyFeatureStarted(&target, 3), RESULT_SUCCESS);
    EXPECT_EQ(product->NotifyFeatureStopped(&target, 4), 9);
    EXPECT_EQ(target.m_started, 3);
    EXPECT_EQ(target.m_stopped, 4);

    // the tray icon's refresh reaches the peers of the product station
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    CIPCStation peer;
    CRefreshCounter counter;
    peer.AddHandler(&counter);
    ASSERT_EQ(peer.Create(Wide(id).c_str()), RESULT_SUCCESS);
    EXPECT_EQ(product->RefreshTrayIcon(), RESULT_SUCCESS);
    EXPECT_TRUE(PumpUntil([&] { return counter.m_refreshed == 1; }));
    (void)peer.Close(); // the test is over; the station goes with it

    // property names: the stored ones, then what the description adds, each once
    product->GetProperties().SetString(L"a", L"stored");
    TArray<TStrW> names;
    product->GetPropertyNames(names);
    int a = 0, b = 0;
    for (const TStrW& name : names) {
        a += name == L"a" ? 1 : 0;
        b += name == L"b" ? 1 : 0;
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    ASSERT_FALSE(names.IsEmpty());
    EXPECT_EQ(names[names.GetCount() - 1], L"b");
}

namespace {

// A UI service that records the question it is asked and answers No.
class CQuestionRecorder : public CUI {
public:
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_asked.push_back(text ? text : L"");
        return 0;
    }
    std::vector<std::wstring> m_asked;
};

} // namespace

// The quit question of the shipped texts (shared with the safe window, which names itself there)
// shows the program's name in every tag it uses; No keeps the program.
TEST(ProductOperations, TheQuitQuestionFillsEveryTagOfItsText)
{
    const std::string id = UniqueProductId("Quit");
    CTestProductFolder folder(ProductXml(id, "<Name value=\"Tavrix\"/>"));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    CQuestionRecorder ui;
    EXPECT_EQ(product->AskQuit(&ui), 0);
    ASSERT_EQ(ui.m_asked.size(), 1u);
    EXPECT_NE(ui.m_asked[0].find(L"Tavrix"), std::wstring::npos) << std::string(TStrA(ui.m_asked[0].c_str()).GetBuffer());
    EXPECT_EQ(ui.m_asked[0].find(L'<'), std::wstring::npos) << std::string(TStrA(ui.m_asked[0].c_str()).GetBuffer());
}
