// A picture of the form fill's popup, fully out at the bottom right of the screen, with the
// popup picture and the fonts the form fill gives it.
#include "features/passwordmanager/formfill/TaskbarNotifierCtrl.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "core/testing/TestPeerProcess.h"
#include "product/testing/Screenshots.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/units/DialogFont.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

TEST(FormFillPopupScreen, SavedNotice)
{
    CGdiplusSession gdiplus;
    auto skin = GetResourceProvider().LoadBitmapResource(L"BMP_PASSWORDMANAGER_POPUP");
    ASSERT_TRUE(skin && skin->GetImage());
    CTaskbarNotifierCtrl popup;
    ASSERT_TRUE(popup.Create(nullptr));
    popup.SetSkin(skin->GetImage());
    popup.SetTextFont(CreateBoldDialogFont(), 0, CTaskbarNotifierCtrl::FONT_UNDERLINE);
    popup.SetTextColors(RGB(0, 0, 0), RGB(0, 0, 255));
    popup.SetTextRect({24, 10, 147, 92});
    popup.Show(L"Your new log-in was saved.", 500, 5000, 500);
    ASSERT_TRUE(PumpUntil([&] { return popup.GetState() == CTaskbarNotifierCtrl::STATE_SHOWN; }));
    // Wine hands a window that never took the focus to the X server a while after it drew
    // it: until then the screen shows black where it stands
    CPixels pixels;
    const auto textDrawn = [&] { return pixels.m_width == 171 && pixels.CountOther(24, 10, 123, 82, pixels.At(30, 15)) > 50; };
    EXPECT_TRUE(PumpUntil([&] {
        pixels = CaptureClientArea(popup.GetWindow());
        return textDrawn();
    }, 5000)) << "the text is drawn";
    EXPECT_TRUE(SaveShot(pixels, L"passwordmanager_formfill_popup"));
}
