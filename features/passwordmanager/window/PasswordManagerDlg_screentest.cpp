// Pictures of the password manager window over its shipped description, in English and German,
// with a few records and the first one focused, saved for people to look at, with the layout
// check of the window: its fields show their texts whole, its buttons stay inside it.
#include "features/passwordmanager/window/PasswordManagerDlg.h"
#include "features/passwordmanager/testing/WindowTestEnv.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

void Picture(const wchar_t* language, const wchar_t* name)
{
    CWindowTestEnv env;
    CLanguageScope scope(language);
    ASSERT_TRUE(env.WriteDatabase({
        {L"Bank of Example", L"anna.mueller", L"correct horse", L"https://bank.example/", L"Money"},
        {L"Forum", L"anna", L"battery staple", L"https://forum.example/", L""},
        {L"Webmail", L"anna@example.org", L"Tr0ub4dor", L"https://mail.example.org/", L"Mail"},
        {L"VPN", L"", L"vpn-secret", L"", L""},
    }));
    CPixels pixels;
    env.Run({[&](HWND dialog) {
        Window(dialog).GetList().SelectByName(L"Bank of Example");
        PostMessageW(dialog, GetUpdateControlsMessage(), 0, 0);
    },
             [&](HWND dialog) { RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); },
             [&](HWND dialog) {
                 PumpPending();
                 pixels = CaptureClientArea(dialog);
                 EXPECT_TRUE(SaveShot(pixels, name));
                 ExpectLayoutFits(dialog, ExtendedLayout());
                 PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
             }});
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              500);
}

} // namespace

TEST(PasswordManagerWindowScreen, EnglishAndGerman)
{
    const struct {
        const wchar_t* language;
        const wchar_t* picture;
    } cases[] = {{L"EN", L"passwordmanager_window"}, {L"DE", L"passwordmanager_window_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(TStrA(TStrW(c.language)).GetBuffer()));
        Picture(c.language, c.picture);
    }
}
