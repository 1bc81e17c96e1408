// Test support: a product read from a test folder's archives, and a UI service and product that
// record what they were asked to show.
#pragma once
#include "core/base/Result.h"
#include "core/resources/Language.h"
#include "core/resources/ZipResources.h"
#include "core/testing/LanguageScope.h"
#include "product/framework/XMLProduct.h"
#include "product/testing/TestDescriptions.h"
#include <memory>
#include <string>
#include <vector>

namespace Velmorak {

class CRecordingUI : public CUI {
public:
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        m_information.push_back(text ? text : L"");
        return RESULT_NOT_IMPLEMENTED;
    }
    int ShowHelp(const wchar_t* topic) override
    {
        m_help.push_back(topic ? topic : L"");
        return RESULT_NOT_IMPLEMENTED;
    }
    std::vector<std::wstring> m_information;
    std::vector<std::wstring> m_help;
};

class CRecordingProduct : public CXMLProduct {
public:
    using CXMLProduct::CXMLProduct;
    CUI* GetUI() override { return &m_recording; }
    int ShowHelp(CUIHost* ui, const wchar_t* topic) override
    {
        m_helpTopics.push_back(topic ? topic : L"");
        return CXMLProduct::ShowHelp(ui, topic);
    }
    CRecordingUI m_recording;
    std::vector<std::wstring> m_helpTopics;
};

// A folder whose archive "p.res" holds the product description PRODUCT_TEST and the channels.
class CTestProductFolder {
public:
    CTestProductFolder(const std::string& productXml, std::vector<CTestZipEntry> channels = {})
    {
        channels.push_back(DescriptionEntry("XMLPRODUCT", "PRODUCT_TEST", "qyp", productXml));
        m_written = WriteArchive(m_folder, L"p.res", channels);
        m_archives.reset(new CZipResources(m_folder.Path()));
    }
    bool Written() const { return m_written; }
    CZipResources& Archives() { return *m_archives; }
    const CTestFolder& Folder() const { return m_folder; }

    // A new product of the folder's description; released by the caller.
    CRecordingProduct* NewProduct()
    {
        CRecordingProduct* product = new CRecordingProduct(m_archives.get());
        if (product->LoadDescription(L"PRODUCT_TEST") != RESULT_SUCCESS) {
            product->Release();
            return nullptr;
        }
        return product;
    }

private:
    CTestFolder m_folder;
    std::unique_ptr<CZipResources> m_archives;
    bool m_written;
};

// Releases the product at the end of a scope.
struct CProductRelease {
    void operator()(CXMLProduct* product) const
    {
        if (product)
            product->Release();
    }
};
using CProductHolder = std::unique_ptr<CRecordingProduct, CProductRelease>;

} // namespace Velmorak
