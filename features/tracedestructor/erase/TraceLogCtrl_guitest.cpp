// Tests of the erase run's log list with its real window: the executor's events come from a
// second thread as in a run, and the rows are read back with LVM_GETITEMTEXT.
#include "features/tracedestructor/erase/TraceLogCtrl.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// Counts the writes of the progress column.
class CCountingLog : public CTraceLogCtrl {
public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == LVM_SETITEMTEXTW && reinterpret_cast<const LVITEMW*>(lParam)->iSubItem == 1)
            ++m_progressWrites;
        return CTraceLogCtrl::OnMessage(message, wParam, lParam);
    }
    int m_progressWrites = 0;
};

struct CRow {
    std::wstring text;
    std::wstring progress;
    int image;
};

class TraceLogTest : public ::testing::Test {
protected:
    TraceLogTest() : m_owner(m_key.Sub(L"Product")), m_parent(RGB(255, 255, 255), {40, 40, 760, 440}, WS_POPUP | WS_VISIBLE)
    {
        m_group = std::make_unique<CTestGroup>(
            L"Windows", std::vector<CTestGroup::Factory>{[] { return new CTestTrace(L"TempFiles", TRUE); },
                                                         [] { return new CTestTrace(L"Recent", TRUE); }});
        m_group->Init(&m_owner);
        RECT r = {10, 10, 710, 390};
        EXPECT_TRUE(m_log.CreateInDialog(nullptr, 0, r, m_parent, 771));
        m_log.SetupColumns();
        m_log.FillTraces(*m_group->GetTraces());
    }
    ITrace* Trace(int i) { return (*m_group->GetTraces())[i]; }
    // The events as the executor sends them: on another thread, each returning at once.
    void OnWalkThread(const std::function<void(CTraceLogCtrl&)>& events)
    {
        std::thread walk([&] { events(m_log); });
        walk.join();
        PumpPending();
    }
    std::vector<CRow> Rows()
    {
        std::vector<CRow> rows;
        const int count = int(SendMessageW(m_log, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            rows.push_back(CRow{ListItemText(m_log, i, 0), ListItemText(m_log, i, 1), ListItemImage(m_log, i)});
        }
        return rows;
    }
    static std::wstring Text(const wchar_t* key) { return LoadStringTableText(key).GetBuffer(); }

    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestTraceDestructor m_owner;
    std::unique_ptr<CTestGroup> m_group;
    CColouredParent m_parent;
    CCountingLog m_log;
};

} // namespace

TEST_F(TraceLogTest, OneRowPerTraceNamedByGroupAndTrace)
{
    std::vector<CRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::wstring expected = std::wstring(m_group->GetDisplayName().GetBuffer()) + L": " +
                                      Trace(i)->GetDisplayName().GetBuffer();
        EXPECT_EQ(rows[size_t(i)].text, expected);
        EXPECT_EQ(rows[size_t(i)].image, -1);
        EXPECT_EQ(rows[size_t(i)].progress, L"");
    }
    EXPECT_TRUE(GetWindowLongW(m_log, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

// A repeated percentage must not redraw the row.
TEST_F(TraceLogTest, RepeatedPercentIsWrittenOnceThenOkWithTheSuccessIcon)
{
    const int before = m_log.m_progressWrites;
    OnWalkThread([&](CTraceLogCtrl& log) {
        log.OnBeginTrace(nullptr, Trace(0));
        log.OnTraceProgress(nullptr, 37);
        log.OnTraceProgress(nullptr, 37);
    });
    EXPECT_EQ(Rows()[0].progress, L"37%");
    EXPECT_EQ(m_log.m_progressWrites - before, 1);
    OnWalkThread([&](CTraceLogCtrl& log) {
        log.OnTraceProgress(nullptr, 100);
        log.OnEndTrace(nullptr, Trace(0), RESULT_SUCCESS);
    });
    std::vector<CRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u) << "success adds no line";
    EXPECT_EQ(rows[0].progress, Text(L"IDS_TRACELOG_OK"));
    EXPECT_EQ(rows[0].image, m_log.GetKindImage(TRACELOG_KIND_SUCCESS));
    EXPECT_EQ(m_log.m_progressWrites - before, 2);
}

// Each result's text goes below the trace row. 85 and 86 mean the erase is done and takes effect
// after a restart or a new log-on: they show as success with a line that says so.
TEST_F(TraceLogTest, EachResultShowsItsTextIconAndProgressText)
{
    ASSERT_GE(m_log.GetKindImage(TRACELOG_KIND_SUCCESS), 0);
    ASSERT_GE(m_log.GetKindImage(TRACELOG_KIND_ERROR), 0);
    ASSERT_NE(m_log.GetKindImage(TRACELOG_KIND_SUCCESS), m_log.GetKindImage(TRACELOG_KIND_ERROR));
    const struct {
        int result;
        std::wstring line;
        int kind;
        std::wstring progress;
    } rows[] = {
        {212, L"The trace could not be erased completely (error 212).", TRACELOG_KIND_ERROR, Text(L"IDS_TRACELOG_CANCELLED")},
        {RESULT_ADMIN_REQUIRED, Text(L"IDS_REPORT_ADMIN_REQUIRED"), TRACELOG_KIND_ERROR, Text(L"IDS_TRACELOG_CANCELLED")},
        {RESULT_USER_CANCELED, Text(L"IDS_REPORT_ERROR_USER_CANCELED"), TRACELOG_KIND_ERROR, Text(L"IDS_TRACELOG_CANCELLED")},
        {RESULT_NEED_REBOOT, Text(L"IDS_REPORT_NEED_REBOOT"), TRACELOG_KIND_SUCCESS, Text(L"IDS_TRACELOG_OK")},
        {RESULT_NEED_RELOGIN, Text(L"IDS_REPORT_NEED_RELOGIN"), TRACELOG_KIND_SUCCESS, Text(L"IDS_TRACELOG_OK")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        OnWalkThread([&](CTraceLogCtrl& log) {
            log.OnBeginTrace(nullptr, Trace(1));
            log.OnTraceProgress(nullptr, 50);
            log.OnEndTrace(nullptr, Trace(1), row.result);
        });
        std::vector<CRow> all = Rows();
        ASSERT_GE(all.size(), 3u);
        // the newest line sits right below the trace row
        EXPECT_EQ(all[2].text, row.line);
        EXPECT_EQ(all[2].image, m_log.GetKindImage(row.kind));
        EXPECT_EQ(all[1].image, m_log.GetKindImage(row.kind));
        EXPECT_EQ(all[1].progress, row.progress);
    }
}

// A long line wraps at 80 characters; a mark after a blank stays with its word.
TEST_F(TraceLogTest, LongLinesWrapUnderTheTraceRowWithTheIconOnTheFirstOnly)
{
    std::wstring words;
    for (int i = 0; i < 40; ++i)
        words += i ? L" abcd" : L"abcd";
    std::wstring question;
    for (int i = 0; i < 15; ++i)
        question += L"abcd ";
    question += L"wxyz ?";
    OnWalkThread([&](CTraceLogCtrl& log) {
        log.OnBeginTrace(nullptr, Trace(0));
        log.OnLog(nullptr, words.c_str(), TRACELOG_KIND_ERROR, 0);
        log.OnLog(nullptr, question.c_str(), TRACELOG_KIND_ARROW, 0);
    });
    std::vector<CRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u + 3u + 2u);
    EXPECT_EQ(rows[1].image, m_log.GetKindImage(TRACELOG_KIND_ERROR));
    EXPECT_EQ(rows[2].image, -1);
    EXPECT_EQ(rows[3].image, -1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_LE(rows[size_t(i)].text.size(), 81u) << i;
    EXPECT_EQ(rows[4].image, m_log.GetKindImage(TRACELOG_KIND_ARROW));
    for (const CRow& row : rows)
        EXPECT_NE(row.text.substr(0, 1), L"?") << "a '?' after a blank started a row";
    EXPECT_EQ(rows[5].text, L"wxyz\x00A0?");
    // the lines went between the trace's row and the next trace's
    EXPECT_NE(rows[6].text.find(Trace(1)->GetDisplayName().GetBuffer()), std::wstring::npos);
}

// The lines cross from the walk thread while the window's thread reads them: every line
// arrives once and in order, also when the window works through them while they are added.
TEST_F(TraceLogTest, LinesFromTheWalkThreadArriveCompleteAndInOrder)
{
    const int count = 400;
    std::thread walk([&] {
        m_log.OnBeginTrace(nullptr, Trace(0));
        for (int i = 0; i < count; ++i)
            m_log.OnLog(nullptr, std::to_wstring(i).c_str(), 0, 0);
    });
    for (int rounds = 0; rounds < 2000 && int(SendMessageW(m_log, LVM_GETITEMCOUNT, 0, 0)) < count + 2; ++rounds)
        PumpPending();
    walk.join();
    PumpPending();
    std::vector<CRow> rows = Rows();
    ASSERT_EQ(rows.size(), size_t(count + 2));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(rows[size_t(i + 1)].text, std::to_wstring(i));
}
