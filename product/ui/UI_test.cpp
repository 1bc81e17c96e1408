// Tests of the UI service: the product and feature it serves, its context copies, the encrypted-
// file messages with their texts, and the dialogs still to come.
#include "product/ui/UI.h"
#include "core/streams/DataContainer.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CErrorRecorder : public CUI {
public:
    void ErrorDlg(const wchar_t* message, int) override { m_messages.push_back(message); }
    std::vector<std::wstring> m_messages;
};

class COldProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    int GetInterfaceVersion() override { return 63; }
};

} // namespace

// The messages of encrypted files show the string table's text, not its key.
TEST(UIService, EncryptedFileErrorsShowTheirTexts)
{
    CLanguageScope language(L"EN");
    CErrorRecorder ui;
    EXPECT_TRUE(ui.ShowEncryptedFileError(L"C:/a.zub", CONTAINER_READING, RESULT_ENCRYPTION_PASSWORD));
    EXPECT_FALSE(ui.ShowEncryptedFileError(L"C:/a.zub", CONTAINER_READING, RESULT_FILE_OPEN_ERROR));
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], L"C:/a.zub\n\nThe password is wrong.");
    EXPECT_EQ(std::wstring(ui.LoadString(L"IDS_NO_SUCH_TEXT")), L"IDS_NO_SUCH_TEXT");
}

TEST(UIService, ProductFeatureAndContextCopies)
{
    CTestProductFolder folder(ProductXml("T", ""));
    COldProduct* old = new COldProduct(&folder.Archives());
    CUI ui;
    // another interface version is stored all the same
    EXPECT_EQ(ui.SetProduct(old), 63);
    EXPECT_EQ(ui.GetProductObject(), old);
    EXPECT_EQ(ui.GetProduct(), static_cast<IProductHost*>(old));
    ui.GetContext().m_text = L"caption";
    ui.GetContext().m_owner = reinterpret_cast<HWND>(0x1234);

    CUI copy;
    copy.Assign(&ui);
    EXPECT_EQ(copy.GetProductObject(), old);
    EXPECT_EQ(std::wstring(copy.GetContext().m_text), L"caption");
    EXPECT_EQ(copy.GetContext().m_owner, reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(copy.GetContext().m_picture.IsEmpty());
    // a null source clears the words and the pointers, and keeps the text
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetProductObject(), nullptr);
    EXPECT_EQ(copy.GetContext().m_owner, nullptr);
    EXPECT_EQ(std::wstring(copy.GetContext().m_text), L"caption");
    old->Release();

    // without an installed diagnostics dialog there is nothing to show
    EXPECT_EQ(ui.ShowDiagnostics(), RESULT_NOT_INSTALLED);
    // the dialogs of later parts answer "not implemented" and show nothing
    EXPECT_EQ(ui.Reserved19(0, 0, 0), RESULT_NOT_IMPLEMENTED);
}
