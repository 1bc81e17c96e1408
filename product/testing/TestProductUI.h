// Test support: a UI service as a feature's dialogs have it: GDI+, English texts, a product read
// from a test description, the caption, a dialog font and a large message font.
#pragma once
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "ui/testing/TestWindows.h"
#include <string>

namespace Velmorak {

class CTestProductUI {
public:
    // body: the elements of the product description.
    explicit CTestProductUI(const std::string& body = "<Name value=\"Tavrix\"/>")
        : m_folder(ProductXml("T", body)), m_product(m_folder.NewProduct())
    {
        if (m_product)
            (void)m_ui.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_context.ApplyTo(m_ui);
    }

    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder;
    CProductHolder m_product;
    CTestUIContext m_context;
    CUI m_ui;
};

} // namespace Velmorak
