// Pictures of the entry editor over its shipped description, in English and German, with a
// record that has every field, saved for people to look at; the dialog's layout is checked in
// each language.
#include "features/passwordmanager/editor/DlgHVREditEntry.h"
#include "core/testing/LanguageScope.h"
#include "features/passwordmanager/records/PasswordDatabase.h"
#include "features/passwordmanager/testing/EditorTestUI.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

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
        EXPECT_GE(database.AddRecord(other), 0);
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
        pixels = CaptureClientArea(dialog);
        EXPECT_TRUE(SaveShot(pixels, name));
        ExpectLayoutFits(dialog, ExtendedLayout());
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
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        Picture(language, language == std::wstring(L"EN") ? L"passwordmanager_editentry" : L"passwordmanager_editentry_de");
    }
}
