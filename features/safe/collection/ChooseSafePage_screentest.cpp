// The page that picks a safe, in the product's common dialogue: the names in a drop-down list in
// the collection's order, the first one preselected; OK takes the picked one, Cancel none. The
// dialogue is driven with real messages from a timer on the test's thread, and its picture is
// build/screenshots/safe_choose.png; its layout is checked in English and German.
#include "features/safe/testing/SafeDriveTest.h"
#include "features/safe/collection/ChooseSafePage.h"
#include "features/safe/collection/SafeCollection.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "product/ui/CommonDlg.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace TestWindows;

class SafeChoosePage : public CEngineTest {
protected:
    void SetUp() override
    {
        CEngineTest::SetUp();
        ASSERT_TRUE(m_uiProduct);
        m_engine2.SetSystem(&m_system);
        ASSERT_EQ(m_engine2.Initialize(), RESULT_SUCCESS);
        (void)m_ui.SetProduct(m_uiProduct.get()); // the answer is the interface version; a mismatch was reported
        m_context.ApplyTo(m_ui);
        int n = 0;
        for (const wchar_t* name : {L"Tax papers", L"Photos", L"Letters"}) {
            Safe::CSecureDriveConfig config;
            config.SetPath(m_key.Sub(L"Safe/Enum/key-") + std::to_wstring(++n).c_str());
            config.SetID(name);
            config.SetFile(Container((std::to_wstring(n) + L".kbn").c_str()));
        }
    }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder{ProductXml("T", "<Name value=\"Tavrix\"/>")};
    CProductHolder m_uiProduct{m_folder.NewProduct()};
    CTestUIContext m_context;
    CUI m_ui;
    CTestRegistryKey m_key;
    CSafeTestProduct m_product{m_key.Path()};
    CSafeTestEngine m_engine2;
};

std::vector<std::wstring> ComboItems(HWND combo)
{
    std::vector<std::wstring> items;
    const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[100] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, LPARAM(text));
        items.push_back(text);
    }
    return items;
}

// The user picks the second name with the keyboard and confirms; the safe of that name comes
// back. Cancel gives none.
TEST_F(SafeChoosePage, PicksFromTheList)
{
    Safe::CMultidriveSafe safes(&m_product, &m_engine2, nullptr);
    std::vector<std::wstring> items;
    std::wstring preselected, label, comboClass;
    // one step: waiting for the page's controls pumps messages, and the driver's next step would
    // run inside it
    CModalDriver driver({[&](HWND dialog) {
        auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
        auto* page = host ? dynamic_cast<Safe::CTaskSafeChooseSecureDrive*>(host->GetCurrentTask()) : nullptr;
        ASSERT_NE(page, nullptr);
        HWND combo = page->GetControlWindow(Safe::CTaskSafeChooseSecureDrive::COMBO_ID);
        ASSERT_NE(combo, nullptr);
        wchar_t className[32] = {};
        GetClassNameW(combo, className, 32);
        comboClass = className;
        items = ComboItems(combo);
        wchar_t text[100] = {};
        GetWindowTextW(combo, text, 100);
        preselected = text;
        // the arrow key moves the selection of a closed drop-down list, as the user does it
        SetFocus(combo);
        SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 1);
        SendMessageW(combo, WM_KEYUP, VK_DOWN, 0xC0000001);
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpPending();
        GdiFlush();
        RECT window;
        GetWindowRect(dialog, &window);
        EXPECT_TRUE(SaveShot(CaptureScreen(window), L"safe_choose"));
        ExpectLayoutFits(dialog, ExtendedLayout());
        label = ControlTexts(dialog);
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }});
    TStrW headline = m_ui.LoadString(L"IDS_SAFE_DLG_OPEN_CHOOSESAFEID");
    Safe::ISecureDrive* chosen = safes.ChooseDrive(&m_ui, &headline);
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_EQ(items, (std::vector<std::wstring>{L"Tax papers", L"Photos", L"Letters"}));
    EXPECT_EQ(preselected, L"Tax papers");
    EXPECT_EQ(comboClass.compare(0, 8, L"COMBOBOX"), 0) << "a drop-down list of the system";
    EXPECT_NE(label.find(L"Which safe do you want to open?"), std::wstring::npos) << label;
    EXPECT_NE(label.find(L"Safe:"), std::wstring::npos) << label;
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::wstring(chosen->GetID().GetBuffer()), L"Photos");

    CModalDriver cancel({[&](HWND dialog) { PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }});
    EXPECT_EQ(safes.ChooseDrive(&m_ui, &headline), nullptr);
    EXPECT_FALSE(cancel.EndedByDriver());
    TArray<TStrW> none;
    EXPECT_TRUE(Safe::RunChooseSafe(&m_ui, headline, &none).IsEmpty()) << "no names, no page";
}

// The page's texts fit it in each language; its picture is build/screenshots/safe_choose_<language>.png.
TEST_F(SafeChoosePage, FitsInEveryLanguage)
{
    Safe::CMultidriveSafe safes(&m_product, &m_engine2, nullptr);
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        m_language.Set(language);
        CModalDriver driver({[&](HWND dialog) {
            EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), std::wstring(L"safe_choose_") + language));
            ExpectLayoutFits(dialog, ExtendedLayout());
            PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        }});
        TStrW headline = m_ui.LoadString(L"IDS_SAFE_DLG_OPEN_CHOOSESAFEID");
        EXPECT_EQ(safes.ChooseDrive(&m_ui, &headline), nullptr);
        EXPECT_TRUE(driver.RanAllSteps());
    }
}

} // namespace
} // namespace Velmorak
