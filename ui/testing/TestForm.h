// Helpers of the form tests: a 300 x 200 form window (a borderless popup: window and client
// area agree) with the GUI font, at a dialog base unit of 8 so that layout units are pixels.
#pragma once
#include "ui/units/DialogUnits.h"
#include "ui/form/FormBase.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

namespace Velmorak::TestWindows {

class CFormWindow : public Zuli::CWnd {
public:
    ZULI_DECLARE_WND_CLASS(CS_DBLCLKS, COLOR_BTNFACE + 1)
};

using CPlainForm = Zuli::TFormBase<IForm, CFormWindow>;

// A square icon of one 32-bit colour (alpha in the top byte); the caller destroys it.
inline HICON MakeIcon(int size, uint32_t argb)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < size * size; ++i)
        static_cast<uint32_t*>(bits)[i] = argb;
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO icon = {TRUE, 0, 0, mask, colour};
    HICON result = CreateIconIndirect(&icon);
    DeleteObject(colour);
    DeleteObject(mask);
    return result;
}

template <class FORM>
class TFormFixture : public ::testing::Test {
protected:
    void SetUp() override { Create(); }
    void TearDown() override
    {
        if (m_form.GetHandle())
            DestroyWindow(m_form.GetHandle());
    }
    void Create()
    {
        RECT r = {50, 50, 350, 250};
        ASSERT_NE(nullptr, m_form.Create(nullptr, &r, L"form", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
        m_form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    RECT Rect(int id) { return m_form.GetControlRect(id); }
    static std::string Text(const RECT& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    CLayoutBaseUnitScope m_units{8};
    CGdiplusSession m_gdiplus;
    FORM m_form;
};

} // namespace Velmorak::TestWindows
