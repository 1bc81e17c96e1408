// Pictures of the diagnostics dialog fresh, while the report runs and once it is finished, in
// English and German, saved for people to look at; the layout is checked in each state.
#include "features/diagnostics/DlgDiags.h"
#include "core/testing/LanguageScope.h"
#include "features/diagnostics/DiagnosticsTesting.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Testing;
using namespace Velmorak::TestWindows;

namespace {

void Shot(CDlgDiags& dialog, const std::wstring& name, int& taken)
{
    PumpPending();
    const CPixels pixels = CaptureClientArea(dialog.GetHandle());
    EXPECT_TRUE(SaveShot(pixels, name));
    ExpectLayoutFits(dialog.GetHandle(), ExtendedLayout());
    // more than a blank face: the controls and their texts are drawn
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              500);
    ++taken;
}

} // namespace

TEST(DiagnosticsDialogScreen, FreshRunningAndFinished)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CTestProductUI product;
        CLanguageScope scope(language);
        const std::wstring suffix = std::wstring(L"_") + language;
        int taken = 0;
        CDiagsDriver driver({
            [&](CDlgDiags& dialog) {
                Shot(dialog, L"diagnostics_fresh" + suffix, taken);
                Click(dialog, CDlgDiags::ID_START);
                return true;
            },
            [&](CDlgDiags& dialog) {
                // well into the report, the list scrolled by many lines
                if (!dialog.IsRunning() || SendMessageW(dialog.GetReportList(), LB_GETCOUNT, 0, 0) < 40)
                    return false;
                Shot(dialog, L"diagnostics_running" + suffix, taken);
                return true;
            },
            [&](CDlgDiags& dialog) {
                if (dialog.IsRunning())
                    return false;
                Shot(dialog, L"diagnostics_finished" + suffix, taken);
                Click(dialog, CDlgDiags::ID_CLOSE);
                return true;
            },
        }, DRIVER_TICKS);
        EXPECT_EQ(CDlgDiags::Show(product.m_ui), IDCANCEL);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(taken, 3);
    }
}
