// Tests of what the tray frame asks of the product while the agent runs: the quit question
// (answered by a scripted UI service where the dialog would appear), the automatic-quit test
// and the per-second tick; and the feature factories they rely on.
#include "product/feature/FeatureImpl.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CScriptedUI : public CUI {
public:
    int AskYesNo(const wchar_t* text, int yesIsDefault, const wchar_t* dontShowKey, int) override
    {
        ++m_asked;
        m_yesIsDefault = yesIsDefault;
        m_key = dontShowKey ? dontShowKey : L"";
        return m_answer;
    }
    int m_answer = 0;
    int m_asked = 0;
    int m_yesIsDefault = -1;
    std::wstring m_key;
};

class CScriptedProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    CUI* GetUI() override { return &m_scripted; }
    CScriptedUI m_scripted;
};

template <int N>
class CTickFeature : public TFeature<CTickFeature<N>> {
public:
    TStrW GetID() override { return TStrW(N == 1 ? L"Safe" : L"Shredder"); }
    int GetFeatureNumber() override { return N; }
    int ShowMainUI() override { return 0; }
    void OnTimer() override { ++m_ticks; }
    int StayResident() override { return m_stay; }
    int m_ticks = 0;
    int m_stay = 0;
};

CFeature* OtherSafeFactory()
{
    return nullptr;
}

bool QuitPosted()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

} // namespace

TEST(ProductQuit, TheQuestionDecidesAndItsFailureIsNoYes)
{
    CTestProductFolder folder(ProductXml(UniqueProductId("Quit"), "<Name value=\"Q\"/>"));
    CScriptedProduct* raw = new CScriptedProduct(&folder.Archives());
    ASSERT_EQ(raw->LoadDescription(L"PRODUCT_TEST"), RESULT_SUCCESS);
    std::unique_ptr<CScriptedProduct, CProductRelease> product(raw);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    product->SetRunMode(RUNMODE_RESIDENT);
    // a question the UI service cannot show yet answers 55: that must not quit the program
    const struct { int answer; int result; bool quits; } rows[] = {
        {0, 0, false}, {1, 1, true}, {RESULT_NOT_IMPLEMENTED, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        product->m_scripted.m_answer = row.answer;
        product->m_scripted.m_asked = 0;
        EXPECT_EQ(product->AskQuit(nullptr), row.result);
        EXPECT_EQ(product->m_scripted.m_asked, 1);
        EXPECT_EQ(product->m_scripted.m_yesIsDefault, 1);
        EXPECT_EQ(product->m_scripted.m_key, L"QuitProgramQuestion");
        EXPECT_EQ(QuitPosted(), row.quits);
    }
}

TEST(ProductQuit, TickAndAutomaticQuitAskEveryFeature)
{
    CTestProductFolder folder(ProductXml(UniqueProductId("Tick"), R"(<FeatureIDs><Feature value="Safe"/>)"
                                                                    R"(<Feature value="Shredder"/></FeatureIDs>)"));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    ASSERT_EQ(product->Init(false), RESULT_SUCCESS);
    product->RegisterFeatureFactory(L"Safe", &CTickFeature<1>::Create);
    product->RegisterFeatureFactory(L"Safe", &OtherSafeFactory);   // the first registration stays
    product->RegisterFeatureFactory(L"Shredder", &CTickFeature<2>::Create);
    product->SetRunMode(RUNMODE_RESIDENT);
    EXPECT_EQ(product->MayQuit(), 1);   // creates and initialises the listed features
    auto* safe = static_cast<CTickFeature<1>*>(product->FindFeatureObject(L"Safe"));
    auto* shredder = static_cast<CTickFeature<2>*>(product->FindFeatureObject(L"Shredder"));
    ASSERT_TRUE(safe && shredder);
    EXPECT_EQ(safe->GetState(), 1);
    EXPECT_EQ(shredder->GetState(), 1);
    product->Tick();
    product->Tick();
    EXPECT_EQ(safe->m_ticks, 2);
    EXPECT_EQ(shredder->m_ticks, 2);
    shredder->m_stay = 1;
    EXPECT_EQ(product->MayQuit(), 0);
}
