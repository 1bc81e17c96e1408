// The folder monitor: real changes in a real folder tree, waited for through the hook.
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "features/filemanager/core/FolderMon.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

// Generous: the hook fires within milliseconds; the limit only ends a broken run.
const DWORD kChangeWaitMs = 20000;

class CSignallingMon : public CFolderMon {
public:
    CSignallingMon() : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~CSignallingMon() override
    {
        (void)Stop();   // before the event the hook sets goes
        CloseHandle(m_event);
    }
    void OnFolderChanged() override
    {
        ++calls;
        SetEvent(m_event);
    }
    bool WaitForChange() { return WaitForSingleObject(m_event, kChangeWaitMs) == WAIT_OBJECT_0; }
    // Until the flag is set: one change may call the hook twice (a file made, then written), and
    // the second call's signal may still stand when the flag is cleared for the next change.
    bool WaitForFlag()
    {
        while (changed == 0)
            if (!WaitForChange())
                return false;
        return true;
    }

    std::atomic<int32_t> changed{1};
    std::atomic<int> calls{0};

private:
    HANDLE m_event;
};

} // namespace

// A change reaches the owner: the flag is set and the hook runs on the monitor's thread; the
// flag set before Start is cleared, so old changes do not count. (The subtree is watched as
// well, but Wine reports no changes inside subfolders, so the changes here are at the top.)
TEST(FolderMon, ReportsChangesUntilStopped)
{
    CTestFolder folder;
    CSignallingMon monitor;
    ASSERT_TRUE(monitor.Start(folder.Path(), &monitor.changed, kFolderMonFilter, 1, L""));
    EXPECT_TRUE(monitor.IsRunning());
    EXPECT_EQ(0, monitor.changed);

    ASSERT_TRUE(folder.WriteFile(L"new.txt", "x", 1));
    ASSERT_TRUE(monitor.WaitForChange());
    EXPECT_EQ(1, monitor.changed);
    EXPECT_GE(monitor.calls, 1);

    // re-armed after the first change: a later one is seen as well
    monitor.changed = 0;
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    EXPECT_TRUE(monitor.WaitForFlag());

    EXPECT_TRUE(monitor.Stop());
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_TRUE(monitor.Stop());   // a second stop has nothing to wait for
}

// A folder that cannot be watched leaves the thread idle rather than ending or spinning on
// its hook; it still stops at once, and a later start on a real folder works.
TEST(FolderMon, AMissingFolderIdlesUntilStoppedAndARestartWatchesAgain)
{
    CTestFolder folder;
    CSignallingMon monitor;
    ASSERT_TRUE(monitor.Start(folder / L"missing/", &monitor.changed, kFolderMonFilter, 1, L""));
    EXPECT_TRUE(monitor.IsRunning());
    EXPECT_TRUE(monitor.Stop());
    EXPECT_EQ(0, monitor.calls);
    EXPECT_EQ(0, monitor.changed);

    ASSERT_TRUE(monitor.Start(folder.Path(), &monitor.changed, kFolderMonFilter, 0, L""));
    // (under Wine the subfolders are watched once the first change has been reported)
    ASSERT_TRUE(folder.WriteFile(L"top.txt", "x", 1));
    ASSERT_TRUE(monitor.WaitForChange());
    EXPECT_EQ(1, monitor.changed);
}
