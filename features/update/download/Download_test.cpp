// CDownload against the local web and FTP server: schemes, refused answers, bodies without size,
// in pieces, cut or slow, cancel, and the events with their pace.
#include "features/update/download/Download.h"
#include "core/base/Result.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "features/update/testing/TestWebServer.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The server's body pattern.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((7 * i + 3) & 0xFF);
    return bytes;
}

std::string ReadAll(const TStrW& path)
{
    std::string bytes;
    TStrW system(path);
    system.Replace(L'/', L'\\');
    HANDLE file = CreateFileW(system, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool Exists(const TStrW& path)
{
    TStrW system(path);
    system.Replace(L'/', L'\\');
    return GetFileAttributesW(system) != INVALID_FILE_ATTRIBUTES;
}

// Every event with the tick the download timed it by (the transfer's start for the accepted
// answer, the report's own tick for progress): a handler's own clock would add how late each
// call came, which on a loaded machine differs from one event to the next. Optionally cancels at
// the first event of a kind.
class CRecordingHandler : public CDownloadEventHandler {
public:
    void OnEvent(IDownload* download, int event) override
    {
        m_events.push_back(event);
        const DownloadState* state = download->GetState();
        m_ticks.push_back(event == DOWNLOAD_EVENT_ACCEPTED   ? state->startTick
                          : event == DOWNLOAD_EVENT_PROGRESS ? state->reportTick
                                                             : GetTickCount());
        if (event == m_cancelAt)
            (void)download->Cancel();
    }
    void OnResult(IDownload*, int result) override { m_results.push_back(result); }

    std::vector<int> m_events;
    std::vector<DWORD> m_ticks;
    std::vector<int> m_results;
    int m_cancelAt = -1;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_server.Port() == 0)
            GTEST_SKIP() << m_server.Why();
        // a file in the target's place shows that a failed transfer removes it
        ASSERT_TRUE(m_folder.WriteFile(L"target.bin", "old", 3));
    }
    int Fetch(const std::wstring& path, CRecordingHandler& handler, const wchar_t* scheme = L"http")
    {
        (void)m_download.AddHandler(&handler);
        return m_download.Download(m_server.Url(scheme, path).c_str(), Target());
    }
    TStrW Target() const { return m_folder / L"target.bin"; }

    CTestFolder m_folder;
    CTestWebServer m_server{m_folder};
    CDownload m_download;
};

} // namespace

TEST(DownloadAddress, OnlyLowerCaseHttpAndFtpAreTried)
{
    const wchar_t* refused[] = {L"HTTP://x/a", L"Ftp://x/a", L"file:///c:/a", L"https://x/a", L"", L"http:/x"};
    for (const wchar_t* address : refused) {
        SCOPED_TRACE(testing::Message() << address);
        CDownload download;
        CRecordingHandler handler;
        (void)download.AddHandler(&handler);
        EXPECT_EQ(download.Download(address, L"C:/never.bin"), RESULT_ERROR);
        EXPECT_TRUE(handler.m_events.empty());
    }
}

TEST_F(DownloadTest, ContentTypeMustBeExactlyOctetStream)
{
    const struct { const wchar_t* path; int result; } rows[] = {
        {L"/type/text%2Fplain/100", RESULT_SERVER_URL_NOT_FOUND},
        {L"/type/application%2Foctet-stream%3B%20q%3D1/100", RESULT_SERVER_URL_NOT_FOUND},
        {L"/type/application%2Foctet-stream/100", RESULT_SUCCESS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path);
        ASSERT_TRUE(m_folder.WriteFile(L"target.bin", "old", 3));
        CRecordingHandler handler;
        EXPECT_EQ(Fetch(row.path, handler), row.result);
        EXPECT_EQ(Exists(Target()), row.result == RESULT_SUCCESS);
        if (row.result == RESULT_SUCCESS) {
            EXPECT_EQ(ReadAll(Target()), Pattern(100));
        }
        ASSERT_FALSE(handler.m_events.empty());
        EXPECT_EQ(handler.m_events.front(), DOWNLOAD_EVENT_BEGIN);
        EXPECT_EQ(handler.m_events.back(), DOWNLOAD_EVENT_END);
        m_download.RemoveHandler(&handler);
    }
}

TEST_F(DownloadTest, BodyWithoutLengthInThreePartsArrivesWhole)
{
    CRecordingHandler handler;
    EXPECT_EQ(Fetch(L"/parts/3/30000", handler), RESULT_SUCCESS);
    EXPECT_EQ(ReadAll(Target()), Pattern(30000));
    EXPECT_EQ(m_download.GetState()->done, 30000u);
    EXPECT_EQ(m_download.GetState()->total, 0u);
}

TEST_F(DownloadTest, BodyCutShortOfItsLengthFailsAndLeavesNoFile)
{
    CRecordingHandler handler;
    EXPECT_EQ(Fetch(L"/cut/1000/400", handler), RESULT_NOT_IMPLEMENTED);
    EXPECT_FALSE(Exists(Target()));
    EXPECT_EQ(handler.m_events.back(), DOWNLOAD_EVENT_END);
}

// One byte per segment makes reads that return less than the server had announced: all of them
// count, and the events keep their pace.
TEST_F(DownloadTest, SlowSegmentsArriveWholeWithPacedProgress)
{
    CRecordingHandler handler;
    EXPECT_EQ(Fetch(L"/slow/14/100", handler), RESULT_SUCCESS);
    EXPECT_EQ(ReadAll(Target()), Pattern(14));
    ASSERT_GE(handler.m_events.size(), 4u);
    EXPECT_EQ(handler.m_events[0], DOWNLOAD_EVENT_BEGIN);
    EXPECT_EQ(handler.m_events[1], DOWNLOAD_EVENT_ACCEPTED);
    EXPECT_EQ(handler.m_events.back(), DOWNLOAD_EVENT_END);
    int progress = 0;
    for (size_t i = 2; i + 1 < handler.m_events.size(); ++i) {
        EXPECT_EQ(handler.m_events[i], DOWNLOAD_EVENT_PROGRESS);
        // more than 500 ms since the accepted answer or the last progress
        EXPECT_GT(handler.m_ticks[i] - handler.m_ticks[i - 1], kDownloadReportIntervalMs);
        ++progress;
    }
    // 14 pauses of 100 ms: at least one report
    EXPECT_GE(progress, 1);
    EXPECT_EQ(handler.m_results, std::vector<int>{RESULT_SUCCESS});
}

// Without a known size a cancelled transfer is no complete one.
TEST_F(DownloadTest, CancelWithoutKnownSizeFailsAndLeavesNoFile)
{
    CRecordingHandler handler;
    handler.m_cancelAt = DOWNLOAD_EVENT_ACCEPTED;
    EXPECT_EQ(Fetch(L"/parts/3/30000", handler), RESULT_USER_CANCELED);
    EXPECT_FALSE(Exists(Target()));
    ASSERT_GE(handler.m_events.size(), 2u);
    EXPECT_EQ(handler.m_events[handler.m_events.size() - 2], DOWNLOAD_EVENT_CANCELED);
}

TEST_F(DownloadTest, TargetThatCannotBeCreated)
{
    CRecordingHandler handler;
    (void)m_download.AddHandler(&handler);
    const TStrW target = m_folder / L"missing/target.bin";
    EXPECT_EQ(m_download.Download(m_server.Url(L"http", L"/parts/1/10").c_str(), target), RESULT_FILE_CREATE_ERROR);
    EXPECT_FALSE(Exists(target));
}

TEST_F(DownloadTest, NothingListeningIsServerNotFound)
{
    CRecordingHandler handler;
    (void)m_download.AddHandler(&handler);
    // port 1 of the loopback address: nothing listens there
    EXPECT_EQ(m_download.Download(L"http://127.0.0.1:1/parts/1/10", Target()), RESULT_SERVER_NOTFOUND);
    EXPECT_FALSE(Exists(Target()));
    EXPECT_EQ(handler.m_events, (std::vector<int>{DOWNLOAD_EVENT_BEGIN, DOWNLOAD_EVENT_END}));
}

// A test's server ends with the test: once the object is gone its port answers nothing. A server
// that lingered would serve a later test that happens to get the same port, and a suite's
// servers would pile up for minutes beside it.
TEST(DownloadServer, EndsWithTheObjectThatStartedIt)
{
    std::wstring address;
    {
        CTestFolder root;
        CTestWebServer server(root);
        if (server.Port() == 0)
            GTEST_SKIP() << server.Why();
        address = server.Url(L"http", L"/parts/1/10");
    }
    CTestFolder folder;
    CDownload download;
    EXPECT_EQ(download.Download(address.c_str(), folder / L"target.bin"), RESULT_SERVER_NOTFOUND) << "the server runs on";
}

TEST(DownloadFtp, FileArrivesWhole)
{
    CTestFolder root;
    const std::string body = Pattern(20000);
    ASSERT_TRUE(root.WriteFile(L"update.exe", body.data(), DWORD(body.size())));
    CTestWebServer server(root, true);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    CTestFolder folder;
    CDownload download;
    EXPECT_EQ(download.Download(server.Url(L"ftp", L"/update.exe").c_str(), folder / L"got.bin"), RESULT_SUCCESS);
    EXPECT_EQ(ReadAll(folder / L"got.bin"), body);
    EXPECT_EQ(download.GetState()->done, 20000u);
}

// Over FTP the size is not always known (never under Wine): a cancel is seen all the same, and a
// server that falls silent ends the transfer at the stall limit as broken off, also where WinInet
// does not time FTP reads (Wine); nothing is left behind. (The server falls silent after 100,000
// bytes for as long as the transfer lasts; the limit here is 2 s.)
TEST(DownloadFtp, CancelAndSilenceEndATransferOfUnknownSize)
{
    CTestFolder root;
    const std::string body = Pattern(4000000);
    ASSERT_TRUE(root.WriteFile(L"update.exe", body.data(), DWORD(body.size())));
    ASSERT_TRUE(root.WriteFile(L"stall.exe", body.data(), 200000));
    CTestWebServer server(root, true);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    const struct {
        const char* name;
        const wchar_t* path;
        int cancelAt;
        int result;
    } rows[] = {
        {"cancelled at the start", L"/update.exe", DOWNLOAD_EVENT_ACCEPTED, RESULT_USER_CANCELED},
        {"silent after 100,000 bytes", L"/stall.exe", -1, RESULT_NOT_IMPLEMENTED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        ASSERT_TRUE(folder.WriteFile(L"got.bin", "old", 3));
        CDownload download;
        download.SetStallLimit(2000);
        CRecordingHandler handler;
        handler.m_cancelAt = row.cancelAt;
        (void)download.AddHandler(&handler);
        EXPECT_EQ(download.Download(server.Url(L"ftp", row.path).c_str(), folder / L"got.bin"), row.result);
        EXPECT_FALSE(Exists(folder / L"got.bin"));
        ASSERT_GE(handler.m_events.size(), 2u);
        EXPECT_EQ(handler.m_events.back(), DOWNLOAD_EVENT_END);
        if (row.result == RESULT_USER_CANCELED) {
            EXPECT_EQ(handler.m_events[handler.m_events.size() - 2], DOWNLOAD_EVENT_CANCELED);
            EXPECT_LT(download.GetState()->done, body.size());
        }
    }
}

// A full volume stops the transfer: the write is checked, and nothing half-written stays.
TEST(DownloadFullVolume, WriteErrorOnTmpfs)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    CTestFolder root;
    CTestWebServer server(root);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    CDownload download;
    const TStrW target = drive.Root() + L"big.bin";
    // more than the 8 MiB volume holds
    EXPECT_EQ(download.Download(server.Url(L"http", L"/type/application%2Foctet-stream/9437184").c_str(), target),
              RESULT_FILE_WRITE_ERROR);
    EXPECT_FALSE(Exists(target));
}

// A server that stops sending after its head, with or without a few bytes of the body, ends the
// transfer at the stall limit as broken off: no thread waits on it for ever. (The server stays
// silent for 40 s; the limit here is 2 s.)
TEST_F(DownloadTest, SilentServerEndsAtTheStallLimit)
{
    const wchar_t* paths[] = {L"/stall/10/40", L"/stall/0/40"};
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(testing::Message() << path);
        CDownload download;
        download.SetStallLimit(2000);
        CRecordingHandler handler;
        (void)download.AddHandler(&handler);
        ASSERT_TRUE(m_folder.WriteFile(L"target.bin", "old", 3));
        EXPECT_EQ(download.Download(m_server.Url(L"http", path).c_str(), Target()), RESULT_NOT_IMPLEMENTED);
        EXPECT_FALSE(Exists(Target()));
        EXPECT_EQ(handler.m_events.back(), DOWNLOAD_EVENT_END);
    }
}
