// The folder monitor's thread: change notifications on the watched tree, 2000 ms waits.
#include "features/filemanager/core/FolderMon.h"
#include "core/files/Path.h"

namespace Velmorak {
namespace FileManager {

namespace {

const DWORD kWaitMs = 2000;
const DWORD kStopWaitMs = 3000;

} // namespace

CFolderMon::CFolderMon() : m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CFolderMon::~CFolderMon()
{
    (void)Stop();   // nothing is left to report to
}

bool CFolderMon::Start(const wchar_t* folder, std::atomic<int32_t>* changed, uint32_t filter, int subtree,
                       const wchar_t* text)
{
    (void)Stop();   // a monitor watches one folder at a time
    m_folder = folder ? folder : L"";
    m_changed = changed;
    m_filter = filter;
    m_subtree = subtree;
    m_text = text ? text : L"";
    if (m_stopEvent)
        ResetEvent(m_stopEvent.Get());
    if (m_changed)
        *m_changed = 0;
    m_notification = FindFirstChangeNotificationW(MakeBackslashPath(m_folder), m_subtree ? TRUE : FALSE, m_filter);
    if (CThread<CFolderMon>::Start(THREAD_PRIORITY_NORMAL))
        return true;
    if (m_notification != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(m_notification);
    m_notification = INVALID_HANDLE_VALUE;
    return false;
}

bool CFolderMon::Stop()
{
    if (m_stopEvent)
        SetEvent(m_stopEvent.Get());
    return CThread<CFolderMon>::Stop(kStopWaitMs, 0) != 0;
}

void CFolderMon::ThreadMain()
{
    HANDLE notification = m_notification;
    m_notification = INVALID_HANDLE_VALUE;
    bool watching = notification != INVALID_HANDLE_VALUE;
    while (!IsStopRequested()) {
        // without a notification the thread idles until it is stopped
        HANDLE handles[2] = {notification, m_stopEvent.Get()};
        DWORD wait = WAIT_TIMEOUT;
        if (watching)
            wait = WaitForMultipleObjects(m_stopEvent ? 2 : 1, handles, FALSE, kWaitMs);
        else if (m_stopEvent)
            wait = WaitForSingleObject(m_stopEvent.Get(), kWaitMs) == WAIT_OBJECT_0 ? WAIT_OBJECT_0 + 1 : WAIT_TIMEOUT;
        if (wait == WAIT_OBJECT_0) {
            // re-armed before the owner hears of it: a change the owner's answer causes (or one
            // right after) must not fall between the report and the re-arming, where Wine loses it;
            // a notification that cannot be re-armed would fire without end
            if (!FindNextChangeNotification(notification)) {
                FindCloseChangeNotification(notification);
                watching = false;
            }
            if (m_changed)
                *m_changed = 1;
            OnFolderChanged();
        } else if (wait != WAIT_OBJECT_0 + 1) {
            Sleep(1);
        }
    }
    if (watching)
        FindCloseChangeNotification(notification);
}

} // namespace FileManager
} // namespace Velmorak
