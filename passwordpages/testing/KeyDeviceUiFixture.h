// Test support: a UI service like the product's with the key-device pages installed, for tests
// of those pages; the product's description says which key devices it supports.
#pragma once
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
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
    // The description supports removable drives as asked; keyDevices: further elements of the
    // description (the handheld and stick switches, which are off unless given here).
    explicit CKeyDeviceUiFixture(bool removableDrives, const std::string& keyDevices = std::string())
        : m_folder(ProductXml("T", std::string("<SupportRemovableKeyDevice value=\"") + (removableDrives ? "1" : "0") +
                                       "\"/>" + DefaultOff(keyDevices, "SupportCodeMeterKeyDevice") +
                                       DefaultOff(keyDevices, "SupportActiveSyncKeyDevice") + keyDevices))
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
        (void)m_ui.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_ui.GetContext().m_text = L"Tavrix";
        m_ui.GetContext().m_font = m_font;
    }
    void TearDown() override
    {
        SetKeyDeviceService(nullptr);
        ReleaseKeyDeviceSources();
        DeleteObject(m_font);
    }

    // The switch off, unless the elements given set it.
    static std::string DefaultOff(const std::string& elements, const char* name)
    {
        return elements.find(name) == std::string::npos ? std::string("<") + name + " value=\"0\"/>" : std::string();
    }

    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder;
    CProductHolder m_product{m_folder.NewProduct()};
    HFONT m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    CUI m_ui;
};

} // namespace Velmorak
