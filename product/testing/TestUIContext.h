// Test support: the context a UI service has in the product, with a caption text, a dialog font
// and a large message font that live as long as the object.
#pragma once
#include "product/ui/UI.h"

namespace Velmorak {

class CTestUIContext {
public:
    CTestUIContext() = default;
    ~CTestUIContext()
    {
        DeleteObject(m_font);
        DeleteObject(m_messageFont);
    }
    CTestUIContext(const CTestUIContext&) = delete;
    CTestUIContext& operator=(const CTestUIContext&) = delete;

    void ApplyTo(CUI& ui) const
    {
        ui.GetContext().m_text = L"Tavrix";
        ui.GetContext().m_font = m_font;
        ui.GetContext().m_messageFont = m_messageFont;
    }

    HFONT m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HFONT m_messageFont = CreateFontW(-19, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
};

} // namespace Velmorak
