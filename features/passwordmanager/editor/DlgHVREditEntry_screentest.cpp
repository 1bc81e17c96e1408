// Pictures of the entry editor over its shipped description, in English and German, with a
// record that has every field, saved for people to look at.
#include "features/passwordmanager/editor/DlgHVREditEntry.h"
#include "features/passwordmanager/records/PasswordDatabase.h"
#include "features/passwordmanager/testing/EditorTestUI.h"
#include "product/testing/LanguageScope.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

// The client area as drawn now, in front of everything: without a window manager nobody draws
// the frame.
CPixels CaptureClient(HWND window)
{
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return CaptureScreen(client);
}

void Picture(const wchar_t* language, const wchar_t* name)
{
    CLanguageScope scope(language);
    CGdiplusSession gdiplus;
    CEditorTestUI ui;
    CPasswordDatabase database;
    for (const wchar_t* category : {L"Banking", L"Mail", L"Shopping"}) {
        CPasswordEntry other;
        other.InitNewRecord(category, L"x");
        other.SetString(L"PWDATA_CATEGORY", category);
        database.AddRecord(other);
    }
    CPasswordEntry record;
    record.InitNewRecord(L"Webmail at example.org", L"correct horse");
    record.SetString(L"PWDATA_USERNAME", L"anna.mueller");
    record.SetString(L"PWDATA_URL", L"https://mail.example.org/login");
    record.SetString(L"PWDATA_CATEGORY", L"Mail");
    record.SetString(L"PWDATA_INFO", L"Second address: anna@example.org");
    record.SetDWORD(L"PWDATA_AUTOFILL", 1);
    record.SetDWORD(L"PWDATA_AUTOFILL_ENABLE", 1);
    CPixels pixels;
    CModalDriver driver({[&](HWND dialog) {
        PumpPending();
        pixels = CaptureClient(dialog);
        EXPECT_TRUE(SavePng(pixels, name));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(RunEditEntryDialog(ui, nullptr, &database, record, false), EDITOR_CANCELLED);
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              500);
}

} // namespace

TEST(EntryEditorScreen, EnglishAndGerman)
{
    Picture(L"EN", L"passwordmanager_editentry");
    Picture(L"DE", L"passwordmanager_editentry_de");
}
