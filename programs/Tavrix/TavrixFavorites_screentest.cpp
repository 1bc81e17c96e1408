// Pictures of the private favourites' window as the program opens it for "-startfeature
// PrivateFavorites", in English and in German. (No layout check: the panel's tree starts a pixel
// above the rebar's bottom on purpose, so that its edge and the bar's lower line are one.)
#include "product/testing/RunnerFolder.h"
#include "product/testing/Screenshots.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(TavrixFavoritesScreen, WindowInEveryLanguage)
{
    TestWindows::CGdiplusSession gdiplus;
    for (const wchar_t* language : {L"EN", L"DE"}) {
        SCOPED_TRACE(std::string(TStrA(TStrW(language)).GetBuffer()));
        CRunnerProcess program(TavrixProgram(),
                               (L"-noinit -startfeature PrivateFavorites -language " + std::wstring(language)).c_str());
        HWND window = program.WaitForDialog();
        ASSERT_NE(window, nullptr);
        RECT client = {};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 500);
        EXPECT_EQ(client.bottom, 400);
        EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(window),
                                          L"TavrixPrivateFavorites_" + std::wstring(language)));
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.Ended());
    }
}
