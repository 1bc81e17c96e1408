// Tests of the free-space runs with the engine and the free bytes faked, on drive letters of
// Wine's mount manager: the weights, the administrator rule, the drives that are refused and
// the messages that close a run.
#include "features/shredder/runs/FreeSpaceRun.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "features/shredder/testing/RecordingShredderUI.h"
#include "features/shredder/testing/RecordingSink.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Shredder;

namespace {

const uint64_t GB = 1024ull * 1024 * 1024;

class FreeSpaceRun : public ::testing::Test {
protected:
    int Run(const TArray<TStrW>& devices) { return ShredFreeSpaceOf(devices, m_settings.config, m_ui, &m_sink); }
    static TArray<TStrW> List(std::initializer_list<TStrW> names)
    {
        TArray<TStrW> list;
        for (const TStrW& name : names)
            list.Add(name);
        return list;
    }

    CLanguageScope m_language{L"EN"};
    CTestShredderConfig m_settings;
    CFakeShredRunSystem m_engine;
    CRecordingShredderUI m_ui;
    CRecordingSink m_sink;
};

} // namespace

// The bar moves at an even pace: each drive weighs its share of the free bytes, and the position
// before each drive is sent first.
TEST_F(FreeSpaceRun, DrivesWeighTheirFreeBytes)
{
    CTestDrive second(DRIVE_FIXED);
    ASSERT_TRUE(second.IsMapped()) << second.Why();
    m_engine.freeBytes[L"C:"] = 30 * GB;
    m_engine.freeBytes[std::wstring(second.Device())] = 10 * GB;
    m_settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"Mode", 2);

    EXPECT_EQ(Run(List({L"C:", second.Device()})), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101, 102}), "102(0) 101(75) 102(75) 101(25)");
    ASSERT_EQ(m_engine.calls.size(), 2u);
    for (const auto& call : m_engine.calls) {
        EXPECT_EQ(call.kind, "device");
        EXPECT_EQ(call.options, 0xFFFFFFFFu);
        EXPECT_EQ(int(call.scheme), 2) << "the policy's scheme";
    }
    EXPECT_EQ(m_engine.calls[1].path, std::wstring(second.Device()));
    EXPECT_TRUE(m_ui.shown.empty());
}

// With no free byte anywhere, or a drive that cannot tell, the drives share the bar equally
// (a division by the sum would fail), however many drives there are.
TEST_F(FreeSpaceRun, UnknownOrNoFreeBytesGiveEqualWeights)
{
    m_engine.freeBytes[L"C:"] = 0;
    EXPECT_EQ(Run(List({L"C:", L"C:"})), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101}), "101(50) 101(50)");

    m_sink.Clear();
    m_engine.freeBytes.clear();
    m_engine.freeBytes[L"C:"] = 5 * GB;
    EXPECT_EQ(Run(List({L"C:", L"1:", L"2:", L"3:"})), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101}), "101(25) 101(25) 101(25) 101(25)");

    // more names than there are drive letters: one figure for each
    TArray<TStrW> many;
    for (int i = 0; i < 40; ++i)
        many.Add(TStrW().Format(L"%i:", i));
    m_sink.Clear();
    EXPECT_EQ(Run(many), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Only({101}).size(), 40u);
}

// A name that is no drive is skipped; its weight still moves the position.
TEST_F(FreeSpaceRun, NameThatIsNoDriveIsSkipped)
{
    m_engine.freeBytes[L"C:"] = GB;
    m_engine.freeBytes[L"nothing"] = GB;
    EXPECT_EQ(Run(List({L"nothing", L"C:"})), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101, 102}), "102(0) 101(50) 102(50) 101(50)");
    ASSERT_EQ(m_engine.calls.size(), 1u);
    EXPECT_EQ(m_engine.calls[0].path, L"C:");
}

TEST_F(FreeSpaceRun, WithoutAdministratorRightsNothingRuns)
{
    m_engine.admin = false;
    EXPECT_EQ(Run(List({L"C:"})), RESULT_ADMIN_REQUIRED);
    EXPECT_TRUE(m_sink.reports.empty());
    EXPECT_TRUE(m_engine.calls.empty());
    EXPECT_EQ(m_ui.shown, std::vector<std::wstring>{Info(L"IDS_SHREDDER_MSG_FSS_ADMINREQUIRED")});
}

// A CD-ROM drive ends the run with 110 and the free-space error; the drives before it are wiped.
TEST_F(FreeSpaceRun, RefusedDriveEndsTheRunWithItsError)
{
    CTestDrive cdrom(DRIVE_CDROM);
    ASSERT_TRUE(cdrom.IsMapped()) << cdrom.Why();
    EXPECT_EQ(Run(List({L"C:", cdrom.Device(), L"C:"})), RESULT_DEVICE_ERROR);
    EXPECT_EQ(m_engine.calls.size(), 1u);
    EXPECT_EQ(m_ui.shown, std::vector<std::wstring>{Error(L"IDS_SHREDDER_ERR_FREESPACE", RESULT_DEVICE_ERROR)});
}

TEST_F(FreeSpaceRun, EngineResultsAreTold)
{
    const std::wstring notReady = L"info:" + std::wstring(CTagMap(L"DEVICE", L"C:").Expand(
                                                LoadStringTableText(L"IDS_SHREDDER_MSG_DEVICE_NOT_READY")));
    const struct {
        int result;
        std::wstring message;
    } rows[] = {
        {RESULT_USER_CANCELED, Info(L"IDS_SHREDDER_ERR_USERCANCELED_FREESPACE")},
        {RESULT_DEVICE_READONLY, notReady},
        {RESULT_FILE_ACCESSDENIED, notReady},
        {RESULT_FILE_ERROR, Error(L"IDS_SHREDDER_ERR_FREESPACE", RESULT_FILE_ERROR)},
    };
    EXPECT_NE(notReady.find(L"Drive C: is"), std::wstring::npos) << "the tag names the drive";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        m_ui.shown.clear();
        m_engine.results[L"c:"] = row.result;
        EXPECT_EQ(Run(List({L"c:"})), row.result);
        EXPECT_EQ(m_ui.shown, std::vector<std::wstring>{row.message});
    }
}

// WipeDevices shares the bar equally, the last drive taking the rest, with the options asked for.
TEST_F(FreeSpaceRun, WipeDevicesGivesEqualWeights)
{
    CTestDrive second(DRIVE_FIXED);
    CTestDrive third(DRIVE_FIXED);
    ASSERT_TRUE(second.IsMapped() && third.IsMapped()) << second.Why() << third.Why();
    EXPECT_EQ(WipeDevices(List({L"C:", second.Device(), third.Device()}), 3, &m_sink, false, true, false),
              RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({101, 102}), "101(33) 102(33) 101(33) 102(66) 101(34) 102(100)");
    ASSERT_EQ(m_engine.calls.size(), 3u);
    EXPECT_EQ(m_engine.calls[2].options, 0xFFFFFAFFu);
    EXPECT_EQ(int(m_engine.calls[2].scheme), 3);

    m_sink.Clear();
    EXPECT_EQ(WipeDevices(TArray<TStrW>(), 0, &m_sink, true, true, true), RESULT_SUCCESS);
    EXPECT_EQ(m_sink.Joined({100, 101, 105}), "100(100) 105(0)");
}

TEST_F(FreeSpaceRun, WipeDeviceRefusesNamesThatAreNoWritableDrive)
{
    CTestDrive cdrom(DRIVE_CDROM);
    ASSERT_TRUE(cdrom.IsMapped()) << cdrom.Why();
    EXPECT_EQ(WipeDeviceWithOptions(L"nothing", 0, &m_sink, true, true, true), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(WipeDeviceWithOptions(cdrom.Device(), 0, &m_sink, true, true, true), RESULT_DEVICE_READONLY);
    EXPECT_TRUE(m_engine.calls.empty());
    EXPECT_EQ(m_sink.Joined({100, 105}), "100(100) 105(0) 100(100) 105(0)");
}
