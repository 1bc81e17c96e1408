// The detected-sites dialog over its shipped description, run modally and driven from a timer of
// the test's thread: sites joining per tick while the pictures cycle, the slideshow's buttons,
// the site clicks and how the dialog ends.
#include "features/tracedestructor/sitesdlg/DlgPornDetectionDisplay.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "features/tracedestructor/sitesdlg/SitesDlgTesting.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <utility>

using namespace Velmorak;
using namespace Velmorak::PornDetection;
using namespace Velmorak::PornDetection::Testing;

namespace {

class DetectedSitesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenedUrls().clear();
        m_previous = CDlgPornDetectionDisplay::SetOpener(&RecordOpen);
        const COLORREF colors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 200, 200)};
        for (int i = 0; i < 5; ++i) {
            // the first is far smaller than the box, the second far wider
            const int width = i == 0 ? 40 : i == 1 ? 1200 : 300;
            const int height = i == 0 ? 30 : i == 1 ? 40 : 200;
            m_pictures.push_back(WritePicture((L"detected" + std::to_wstring(i)).c_str(), width, height, colors[i]));
        }
    }
    void TearDown() override
    {
        CDlgPornDetectionDisplay::SetOpener(m_previous);
        for (const std::wstring& picture : m_pictures)
            DeleteFileW(picture.c_str());
    }
    TArray<TStrW> Pictures()
    {
        TArray<TStrW> list;
        for (const std::wstring& picture : m_pictures)
            (void)list.Add(TStrW(picture.c_str()));
        return list;
    }
    static int Rows(CDlgPornDetectionDisplay& dialog)
    {
        return int(SendMessageW(dialog.GetSiteList().GetHandle(), LVM_GETITEMCOUNT, 0, 0));
    }

    CLanguageScope m_language{L"EN"};
    TestWindows::CGdiplusSession m_gdiplus;
    CDlgPornDetectionDisplay::Opener m_previous = nullptr;
    std::vector<std::wstring> m_pictures;
};

} // namespace

// Three sites and five pictures: one site after opening, one more per tick until all three are
// listed, while the pictures go round; the browse buttons do nothing until the slideshow stops.
TEST_F(DetectedSitesDialog, SitesJoinPerTickWhilePicturesCycle)
{
    const TArray<TStrW> sites = List({L"one.example", L"two.example", L"three.example"});
    const TArray<TStrW> addresses =
        List({L"http://one.example/0.jpg", L"http://one.example/1.jpg", L"http://two.example/2.jpg",
              L"http://three.example/3.jpg", L"http://three.example/4.jpg"});
    std::vector<std::pair<int, int>> seen; // (picture, rows) on every look
    bool wrapped = false;
    SIZE render = {}, drawn = {};
    CSitesDriver driver({
        [&](CDlgPornDetectionDisplay& dialog) {
            const std::pair<int, int> now(dialog.GetImageIndex(), Rows(dialog));
            if (now.second == 0)
                return false; // a look before the dialog's first fill (a loaded machine) tells nothing
            if (seen.empty()) {
                render = dialog.GetRenderSize();
                drawn = dialog.GetDrawnSize();
            }
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
            wrapped = seen.size() > 1 && now.first == 0;
            return wrapped;
        },
        [&](CDlgPornDetectionDisplay& dialog) {
            EXPECT_TRUE(dialog.IsSlideshowRunning());
            Press(dialog, L"CtrlToggleImageServices");
            EXPECT_FALSE(dialog.IsBrowseAllowed()) << "no browsing while the slideshow runs";
            Press(dialog, L"CtrlBrowseToImage");
            EXPECT_TRUE(OpenedUrls().empty());
            Press(dialog, L"CtrlToggleImageTimer");
            EXPECT_FALSE(dialog.IsSlideshowRunning());
            Press(dialog, L"CtrlToggleImageServices");
            EXPECT_TRUE(dialog.IsBrowseAllowed());
            Press(dialog, L"CtrlBrowseToImage");
            const int shown = dialog.GetImageIndex();
            EXPECT_EQ(OpenedUrls(), std::vector<std::wstring>{addresses[shown].GetBuffer()});
            Press(dialog, L"CtrlToggleImageTimer");
            EXPECT_TRUE(dialog.IsSlideshowRunning());
            EXPECT_FALSE(dialog.IsBrowseAllowed()) << "a restarted slideshow clears the browse flag";
            PostMessageW(dialog.GetHandle(), WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    EXPECT_EQ(CDlgPornDetectionDisplay::ShowDetectedSites(sites, Pictures(), addresses, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done() && !driver.TimedOut());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::make_pair(0, 1)) << "one site after opening";
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, (seen[i - 1].first + 1) % 5) << "pictures go round one per tick";
        if (seen[i].first != 0) {
            EXPECT_EQ(seen[i].second, std::min(seen[i].first + 1, 3)) << "one site more per tick";
        }
    }
    EXPECT_EQ(seen.back().second, 3);
    // the small first picture is enlarged to cover the box in both directions
    EXPECT_GE(drawn.cx, render.cx);
    EXPECT_GE(drawn.cy, render.cy);
    EXPECT_GT(render.cx, 40);
}

// A site is opened as "http://" + host and only as a plain host: whatever a page put into the
// cache ("user:pw@", a port, another scheme) opens nothing.
TEST_F(DetectedSitesDialog, SiteClicksOpenOnlyPlainHttpHosts)
{
    const TArray<TStrW> sites =
        List({L"good.example", L"user:pw@bad.example", L"bad.example:8080", L"file:C:\\x.exe"});
    CSitesDriver driver({[&](CDlgPornDetectionDisplay& dialog) {
        for (int row = 0; row < 5; ++row)
            SendMessageW(dialog.GetHandle(), Zuli::CXPListCtrl::WM_XPLIST_LINK,
                         reinterpret_cast<WPARAM>(dialog.GetSiteList().GetHandle()), MAKELPARAM(row, 0));
        PostMessageW(dialog.GetHandle(), WM_CLOSE, 0, 0);
        return true;
    }});
    EXPECT_EQ(CDlgPornDetectionDisplay::ShowDetectedSites(sites, Pictures(), TArray<TStrW>(), nullptr),
              RESULT_USER_CANCELED) << "closing other than by OK";
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(OpenedUrls(), std::vector<std::wstring>{L"http://good.example"});
}

// Without pictures there is nothing to show: the dialog closes by itself and reports a cancel.
TEST_F(DetectedSitesDialog, NoPicturesClosesAtOnce)
{
    EXPECT_EQ(CDlgPornDetectionDisplay::ShowDetectedSites(List({L"one.example"}), TArray<TStrW>(), TArray<TStrW>(),
                                                          nullptr),
              RESULT_USER_CANCELED);
}
