// Test support: a UI service like the product's with the key-device pages installed, for tests
// of those pages; the product's description says whether it supports removable key devices.
#pragma once
#include "passwords/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "product/testing/TestProduct.h"
#include "product/ui/UI.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>

namespace Velmorak {

class CKeyDeviceUiFixture : public testing::Test {
protected:
    // properties: further elements of the description's <Properties>.
    explicit CKeyDeviceUiFixture(bool removableDrives, const std::string& properties = std::string())
        : m_folder(ProductXml("T", removableDrives || !properties.empty()
                                       ? "<Properties>" +
                                             std::string(removableDrives
                                                             ? "<SupportRemovableKeyDevice value=\"1\"/>"
                                                             : "") +
                                             properties + "</Properties>"
                                       : std::string()))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_product);
        // as the program's entry does: bars, trees and up-down buttons are common controls
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES |
                                                               ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        InstallKeyDeviceService();
        m_ui.SetProduct(m_product.get());
        m_ui.GetContext().m_text = L"Tavrix";
        m_ui.GetContext().m_font = m_font;
    }
    void TearDown() override
    {
        SetKeyDeviceService(nullptr);
        ReleaseKeyDeviceSources();
        DeleteObject(m_font);
    }

    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder;
    CProductHolder m_product{m_folder.NewProduct()};
    HFONT m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    CUI m_ui;
};

} // namespace Velmorak
