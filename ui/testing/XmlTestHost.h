// Test support for the description builder: a real form window (a 300 x 200 borderless popup at
// a dialog base unit of 8, so layout units are pixels) that is also the builder's host, and
// records what the builder asks of its hooks.
#pragma once
#include "core/placeholders/TagMap.h"
#include "ui/form/ControlHandler.h"
#include "ui/units/DialogUnits.h"
#include "ui/form/FormBase.h"
#include "ui/testing/TestWindows.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlFormParser.h"
#include <cwchar>
#include <string>
#include <vector>

namespace Velmorak::TestXml {

class CHostWindow : public Zuli::CWnd {
public:
    ZULI_DECLARE_WND_CLASS(CS_DBLCLKS, COLOR_BTNFACE + 1)
};

// One call of BindCommandAction or BindNotifyAction.
struct CBoundAction {
    int id;
    std::wstring action;
    int code;
    bool notify;
    bool operator==(const CBoundAction& o) const
    {
        return id == o.id && action == o.action && code == o.code && notify == o.notify;
    }
};

class CTestHost : public Zuli::TFormBase<IForm, CHostWindow>, public CXMLFormParser {
public:
    explicit CTestHost(const wchar_t* xml) : m_xml(xml) {}

    TStrW GetDialogXml() override { return TStrW(m_xml.c_str()); }
    void OnHeadElement(XML::xml_node& element, CXmlIdList&, const CTagMap&) override
    {
        m_headElements.push_back(element.GetName());
    }
    void OnBodyElement(XML::xml_node& element, CXmlIdList& ids, const CTagMap&) override
    {
        m_bodyElements.push_back(element.GetName());
        // A pass started inside a pass does nothing.
        if (m_nestPass)
            Relayout(*this);
    }
    void BindCommandAction(int id, const wchar_t* action, int code) override
    {
        m_bound.push_back({id, action, code, false});
    }
    void BindNotifyAction(int id, const wchar_t* action, int code) override
    {
        m_bound.push_back({id, action, code, true});
    }
    void OnBeforeBuild() override { m_calls.push_back(L"before"); }
    void OnAfterBuild() override { m_calls.push_back(L"after"); }
    HWND CreateElementWindow(int id, HWND parent) override
    {
        m_elementParent = parent;
        return CreateWindowExW(0, L"STATIC", L"custom", WS_CHILD | WS_VISIBLE, 0, 0, 30, 10, parent, nullptr,
                               nullptr, nullptr);
    }
    void FillTagMap(CTagMap& tags) override
    {
        for (const auto& tag : m_tags)
            tags.SetTag(tag.first.c_str(), tag.second.c_str());
    }

    // The window, its font and the layout cursor at the top.
    bool Open(int width = 300, int height = 200)
    {
        RECT r = {50, 50, 50 + width, 50 + height};
        if (!Create(nullptr, &r, L"form", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN))
            return false;
        BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        return true;
    }
    ~CTestHost() override
    {
        if (GetHandle())
            DestroyWindow(GetHandle());
    }

    // Form operations that draw with GDI+ or owner-draw, recorded with their arguments (the
    // control id left out) before the form carries them out.
    void AddGdiplusLabel(int id, const wchar_t* text, int style, int alignment) override
    {
        Record(L"AddGdiplusLabel '" + std::wstring(text) + L"' " + Number(style) + L" " + Number(alignment));
        TFormBase::AddGdiplusLabel(id, text, style, alignment);
    }
    void AddButton(int id, const wchar_t* text, int type, DWORD style) override
    {
        Record(L"AddButton '" + std::wstring(text) + L"' " + Number(type) + L" " + Number(int(style)));
        TFormBase::AddButton(id, text, type, style);
    }
    void AddHyperlink(int id, const wchar_t* text) override
    {
        Record(L"AddHyperlink '" + std::wstring(text) + L"'");
        TFormBase::AddHyperlink(id, text);
    }
    void AddWaitBar(int id) override
    {
        Record(L"AddWaitBar");
        TFormBase::AddWaitBar(id);
    }
    void AddImageFromObject(int id, Gdiplus::Image* image) override
    {
        Record(L"AddImageFromObject " + Number(image != nullptr));
        TFormBase::AddImageFromObject(id, image);
    }
    void AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed) override
    {
        Record(L"AddImageButton " + Number(image != nullptr) + Number(hover != nullptr) + Number(pressed != nullptr));
        TFormBase::AddImageButton(id, image, hover, pressed);
    }
    void SetImage(int id, int kind, Gdiplus::Image* image) override
    {
        Record(L"SetImage " + Number(kind));
        TFormBase::SetImage(id, kind, image);
    }
    void SetImageButtonMargins(int id, const RECT& margins) override
    {
        Record(L"SetImageButtonMargins " + Rect(margins));
        TFormBase::SetImageButtonMargins(id, margins);
    }
    void SetImageButtonOverlaySize(int id, const RECT& size) override
    {
        Record(L"SetImageButtonOverlaySize " + Rect(size));
        TFormBase::SetImageButtonOverlaySize(id, size);
    }
    void SetImageButtonTextAlign(int id, int alignment) override
    {
        Record(L"SetImageButtonTextAlign " + Number(alignment));
        TFormBase::SetImageButtonTextAlign(id, alignment);
    }
    void SetImageButtonImageAlign(int id, int horizontal, int vertical) override
    {
        Record(L"SetImageButtonImageAlign " + Number(horizontal) + L" " + Number(vertical));
        TFormBase::SetImageButtonImageAlign(id, horizontal, vertical);
    }
    void SetImageButtonRect(int id, const RECT& rect) override
    {
        Record(L"SetImageButtonRect " + Rect(rect));
        TFormBase::SetImageButtonRect(id, rect);
    }
    void SetLabelColor(int id, COLORREF colour) override
    {
        Record(L"SetLabelColor " + Colour(colour));
        TFormBase::SetLabelColor(id, colour);
    }
    void SetButtonTextColor(int id, COLORREF colour) override
    {
        Record(L"SetButtonTextColor " + Colour(colour));
        TFormBase::SetButtonTextColor(id, colour);
    }
    void SetButtonHoverColor(int id, COLORREF colour) override
    {
        Record(L"SetButtonHoverColor " + Colour(colour));
        TFormBase::SetButtonHoverColor(id, colour);
    }
    void SetToolTip(int id, int toolTipId, const wchar_t* text) override
    {
        Record(L"SetToolTip " + Number(toolTipId) + L" '" + text + L"'");
        TFormBase::SetToolTip(id, toolTipId, text);
    }

    // The rectangle of a named control, in layout units.
    RECT RectOf(const wchar_t* name) { return GetControlRect(GetControlId(name, true)); }
    HWND WindowOf(const wchar_t* name) { return GetControlWindow(GetControlId(name, true)); }
    using CXMLFormParser::GetControlId;

    std::vector<std::wstring> m_operations;
    std::wstring m_xml;
    std::vector<std::pair<std::wstring, std::wstring>> m_tags;
    std::vector<std::wstring> m_headElements;
    std::vector<std::wstring> m_bodyElements;
    std::vector<std::wstring> m_calls;
    std::vector<CBoundAction> m_bound;
    HWND m_elementParent = nullptr;
    bool m_nestPass = false;

private:
    void Record(const std::wstring& operation) { m_operations.push_back(operation); }
    static std::wstring Number(int n) { return std::to_wstring(n); }
    static std::wstring Rect(const RECT& r)
    {
        return Number(r.left) + L"," + Number(r.top) + L"," + Number(r.right) + L"," + Number(r.bottom);
    }
    static std::wstring Colour(COLORREF colour)
    {
        wchar_t text[16] = {};
        swprintf(text, 16, L"%06x", unsigned(colour));
        return text;
    }
};

// Units of one pixel and GDI+ for the test's life.
class CXmlTestEnvironment {
public:
    CLayoutBaseUnitScope m_units{8};
    TestWindows::CGdiplusSession m_gdiplus;
};

// A description whose body holds the elements.
inline std::wstring InDialogBody(const wchar_t* elements)
{
    return std::wstring(L"<dialog><body>") + elements + L"</body></dialog>";
}

inline std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace Velmorak::TestXml
