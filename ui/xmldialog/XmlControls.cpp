// The control elements of a description body: which form operation creates each one, its own
// attributes and events, and the attributes every control shares.
#include "core/resources/BitmapResource.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/resources/ResourceProvider.h"
#include "core/text/TextConversion.h"
#include "core/system/WindowHelpers.h"
#include "ui/form/ControlHandler.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlFormParser.h"
#include "ui/xmldialog/XmlControlsPicture.h"
#include <memory>

namespace Velmorak {

using XML::xml_node;

namespace {

enum EControl {
    CONTROL_NONE,
    CONTROL_LABEL,
    CONTROL_CHECKBOX,
    CONTROL_BUTTON,
    CONTROL_SEPARATOR,
    CONTROL_IMAGE,
    CONTROL_HYPERLINK,
    CONTROL_COMBOBOX,
    CONTROL_PASSWORDBOX,
    CONTROL_UPDOWN,
    CONTROL_EDIT,
    CONTROL_RADIOBUTTON,
    CONTROL_PANEL,
    CONTROL_PROGRESSBAR,
    CONTROL_LIST,
    CONTROL_WAITBAR,
    CONTROL_ELEMENT,
};

struct CControlName {
    const wchar_t* name;
    EControl kind;
};

const CControlName kControls[] = {
    {L"label", CONTROL_LABEL},         {L"checkbox", CONTROL_CHECKBOX},   {L"button", CONTROL_BUTTON},
    {L"separator", CONTROL_SEPARATOR}, {L"image", CONTROL_IMAGE},         {L"hyperlink", CONTROL_HYPERLINK},
    {L"combobox", CONTROL_COMBOBOX},   {L"passwordbox", CONTROL_PASSWORDBOX},
    {L"updownbuttons", CONTROL_UPDOWN}, {L"edit", CONTROL_EDIT},          {L"editbox", CONTROL_EDIT},
    {L"radiobutton", CONTROL_RADIOBUTTON}, {L"panel", CONTROL_PANEL},     {L"progressbar", CONTROL_PROGRESSBAR},
    {L"list", CONTROL_LIST},           {L"waitbar", CONTROL_WAITBAR},     {L"element", CONTROL_ELEMENT},
};

EControl ControlKind(const xml_node& element)
{
    for (const CControlName& control : kControls)
        if (IsElementNamed(element, control.name))
            return control.kind;
    return CONTROL_NONE;
}

// The event attributes a control reads besides the common ones.
struct CEventBinding {
    EControl kind;
    const wchar_t* attribute;
    int code;
    bool notify;
};

const CEventBinding kOwnEvents[] = {
    {CONTROL_CHECKBOX, L"onclick", BN_CLICKED, false},
    {CONTROL_BUTTON, L"onclick", BN_CLICKED, false},
    {CONTROL_RADIOBUTTON, L"onclick", BN_CLICKED, false},
    {CONTROL_HYPERLINK, L"onclick", BN_CLICKED, false},
    {CONTROL_ELEMENT, L"onclick", BN_CLICKED, false},
    {CONTROL_EDIT, L"onedit", EN_CHANGE, false},
    {CONTROL_EDIT, L"onfocus", EN_SETFOCUS, false},
    {CONTROL_PASSWORDBOX, L"onedit", EN_CHANGE, false},
    {CONTROL_PASSWORDBOX, L"onfocus", EN_SETFOCUS, false},
    {CONTROL_COMBOBOX, L"onselect", CBN_SELCHANGE, false},
    {CONTROL_LIST, L"onselect", int(LVN_ITEMCHANGED), true},
    {CONTROL_LIST, L"onselect", int(TVN_SELCHANGEDW), true},
    {CONTROL_ELEMENT, L"onselect", int(LVN_ITEMCHANGED), true},
    {CONTROL_ELEMENT, L"onselect", int(TVN_SELCHANGEDW), true},
    {CONTROL_LIST, L"oncolumnclick", int(LVN_COLUMNCLICK), true},
};

// Read on every control, in this order. Any code is CONTROL_EVENT_ANY on both tables.
const CEventBinding kCommonEvents[] = {
    {CONTROL_NONE, L"onany", CONTROL_EVENT_ANY, false},
    {CONTROL_NONE, L"onany", CONTROL_EVENT_ANY, true},
    {CONTROL_NONE, L"onkeydown", int(NM_KEYDOWN), true},
    {CONTROL_NONE, L"onkeydown", int(LVN_KEYDOWN), true},
    {CONTROL_NONE, L"oncontextmenu", 0x1000, true},
    {CONTROL_NONE, L"ondoubleclick", int(NM_DBLCLK), true},
    {CONTROL_NONE, L"ondoubleclick", BN_DOUBLECLICKED, false},
};

// One item of a described list: its id (from its name), icon and one text, shown in column 0.
class CXmlListItem : public IListEntry {
public:
    CXmlListItem(int id, const wchar_t* icon, const TStrW& text) : m_id(id), m_icon(icon), m_text(text) {}
    int GetData() override { return m_id; }
    TStrW GetIconSource() override { return m_icon; }
    TStrW GetColumnText(int column) override { return column == 0 || column == -1 ? m_text : TStrW(); }

private:
    int m_id;
    TStrW m_icon;
    TStrW m_text;
};

// Wide enough for any label's text on one line, in layout units.
const int kOneLineWidth = 8192;

int ParseMaximum(const xml_node& element)
{
    int maximum = static_cast<int>(ParseLong(GetAttributeText(element, L"max")));
    return maximum ? maximum : 100;
}

int ParseInteger(const xml_node& element, const wchar_t* name)
{
    return static_cast<int>(ParseLong(GetAttributeText(element, name)));
}

// The point size of "fontsize": "large" 11; 0 (or not a number) the dialog's default size.
int FontPoints(const wchar_t* text)
{
    if (wcscmp(text, L"large") == 0)
        return 11;
    int points = static_cast<int>(ParseLong(text));
    if (points)
        return points;
    DWORD developer = GetDeveloperConfig().GetDialogFontSize();
    if (developer)
        return static_cast<int>(developer);
    return IsWindows9x() && CompareNoCase(GetCurrentLanguage(), L"jp") == 0 ? 9 : 8;
}

} // namespace

bool CXMLFormParser::BuildControl(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    EControl kind = ControlKind(element);
    if (kind == CONTROL_NONE)
        return false;
    int id = GetControlId(GetAttributeText(element, L"name"));
    if (kind == CONTROL_UPDOWN) {
        BuildUpDownButtons(element, id, ids, tags);
        return true;
    }
    if (m_mode == MODE_BUILD)
        CreateControl(element, id, ids, tags);
    ids.Add(id);
    // An element binds its own events before the common ones, every other control after them.
    if (kind == CONTROL_ELEMENT)
        BindOwnEvents(element);
    ApplyCommonAttributes(element, id, tags, nullptr, true);
    if (kind == CONTROL_LIST && m_mode == MODE_BUILD)
        FillList(element, id, tags);
    if (kind != CONTROL_ELEMENT)
        BindOwnEvents(element);
    if (kind == CONTROL_PANEL)
        BuildPanelChildren(element, id, ids, tags);
    return true;
}

void CXMLFormParser::CreateControl(xml_node& element, int id, CXmlIdList& ids, const CTagMap& tags)
{
    TStrW text = GetDisplayText(GetElementText(element), tags);
    const wchar_t* style = GetAttributeText(element, L"style");
    switch (ControlKind(element)) {
    case CONTROL_LABEL:
        if (IsTrueAttribute(GetAttributeText(element, L"antialiased")))
            m_form.AddGdiplusLabel(id, text, 1, ParseTextAlignment(GetAttributeText(element, L"textalign"), 1));
        else
            m_form.AddLabel(id, text);
        break;
    case CONTROL_CHECKBOX:
        m_form.AddCheckBox(id, text, IsTrueAttribute(GetAttributeText(element, L"checked")));
        break;
    case CONTROL_RADIOBUTTON:
        m_form.AddRadioButton(id, text, IsTrueAttribute(GetAttributeText(element, L"checked")));
        break;
    case CONTROL_BUTTON:
        CreateButton(element, id, text);
        break;
    case CONTROL_SEPARATOR:
        m_form.AddSeparator(id, text);
        break;
    case CONTROL_IMAGE: {
        std::unique_ptr<Gdiplus::Bitmap> picture = LoadXmlPicture(GetAttributeText(element, L"source"));
        m_form.AddImageFromObject(id, picture.get());
        break;
    }
    case CONTROL_HYPERLINK:
        m_form.AddHyperlink(id, text);
        break;
    case CONTROL_COMBOBOX:
        CreateComboBox(element, id, text, tags);
        break;
    case CONTROL_PASSWORDBOX:
        m_form.AddPasswordBox(id, text);
        break;
    case CONTROL_EDIT:
        m_form.AddEdit(id, text, ParseEditKind(style));
        break;
    case CONTROL_PANEL:
        m_form.AddPanel(id);
        break;
    case CONTROL_PROGRESSBAR:
        m_form.AddProgressBarEx(id, ParseInteger(element, L"min"), ParseMaximum(element), 1);
        break;
    case CONTROL_LIST:
        m_form.AddListControl(id, ParseListStyle(style));
        break;
    case CONTROL_WAITBAR:
        m_form.AddWaitBar(id);
        break;
    case CONTROL_ELEMENT:
        CreateElementControl(id);
        break;
    default:
        break;
    }
}

void CXMLFormParser::CreateButton(const xml_node& element, int id, const TStrW& text)
{
    if (*GetAttributeText(element, L"image")) {
        CreateImageButton(element, id, text);
        return;
    }
    const wchar_t* style = GetAttributeText(element, L"style");
    if (wcscmp(style, L"transparent") == 0)
        m_form.AddButton(id, text, 0, 0);
    else if (wcscmp(style, L"multiline") == 0)
        m_form.AddButton(id, text, 0, BS_MULTILINE | BS_TOP);
    else if (wcscmp(style, L"suite") == 0)
        m_form.AddButton(id, text, 3, 0);
    else
        m_form.AddPushButton(id, text, 0);
}

void CXMLFormParser::CreateImageButton(const xml_node& element, int id, const TStrW& text)
{
    std::unique_ptr<Gdiplus::Bitmap> normal = LoadXmlPicture(GetAttributeText(element, L"image"));
    std::unique_ptr<Gdiplus::Bitmap> hover;
    std::unique_ptr<Gdiplus::Bitmap> pressed;
    // The pressed picture only goes with a hover picture.
    if (HasAttributeNamed(element, L"hoverimage")) {
        hover = LoadXmlPicture(GetAttributeText(element, L"hoverimage"));
        if (HasAttributeNamed(element, L"clickimage"))
            pressed = LoadXmlPicture(GetAttributeText(element, L"clickimage"));
    }
    m_form.AddImageButton(id, normal.get(), hover.get(), pressed.get());
    if (HasAttributeNamed(element, L"overlayimage")) {
        std::unique_ptr<Gdiplus::Bitmap> overlay = LoadXmlPicture(GetAttributeText(element, L"overlayimage"));
        m_form.SetImage(id, 3, overlay.get());
    }
    if (!text.IsEmpty())
        m_form.SetControlText(id, text);
    RECT margins = {ParseInteger(element, L"leftmargin"), ParseInteger(element, L"topmargin"),
                    ParseInteger(element, L"rightmargin"), ParseInteger(element, L"bottommargin")};
    m_form.SetImageButtonMargins(id, margins);
    int overlayWidth = ParseInteger(element, L"overlaywidth");
    int overlayHeight = ParseInteger(element, L"overlayheight");
    if (overlayWidth && overlayHeight)
        m_form.SetImageButtonOverlaySize(id, RECT{0, 0, overlayWidth, overlayHeight});
    m_form.SetImageButtonTextAlign(id, ParseTextAlignment(GetAttributeText(element, L"textalign"), 1));
    int imageWidth = ParseInteger(element, L"imagewidth");
    int imageHeight = ParseInteger(element, L"imageheight");
    if (imageWidth && imageHeight)
        m_form.SetImageButtonRect(id, RECT{0, 0, imageWidth, imageHeight});
    m_form.SetImageButtonImageAlign(id, ParseTextAlignment(GetAttributeText(element, L"imagealign"), 2),
                                    ParseVerticalAlignment(GetAttributeText(element, L"imagevalign"), 2));
}

void CXMLFormParser::CreateComboBox(const xml_node& element, int id, const TStrW& text, const CTagMap& tags)
{
    TArray<TStrW> options;
    int count = static_cast<int>(element.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node option = element.GetChild(i);
        if (IsElementNamed(option, L"option"))
            options.Add(GetDisplayText(GetAttributeText(option, L"value"), tags));
    }
    bool editable = wcscmp(GetAttributeText(element, L"style"), L"editable") == 0;
    m_form.AddComboBox(id, text, &options, editable ? 2 : 3);
    if (options.GetCount())
        m_form.SetEditSelection(id, 0, -1, FALSE);
}

void CXMLFormParser::FillList(const xml_node& element, int id, const CTagMap& tags)
{
    RECT client = {};
    ::GetClientRect(m_form.GetControlWindow(id), &client);
    TArray<TStrW> titles;
    TArray<TStrW> widthTexts;
    CListEntries items;
    int count = static_cast<int>(element.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node child = element.GetChild(i);
        if (IsElementNamed(child, L"header")) {
            titles.Add(GetDisplayText(GetAttributeText(child, L"value"), tags));
            widthTexts.Add(TStrW(GetAttributeText(child, L"width")));
        } else if (IsElementNamed(child, L"item")) {
            int itemId = GetControlId(GetAttributeText(child, L"name"));
            items.Add(new CXmlListItem(itemId, GetAttributeText(child, L"icon"),
                                       GetDisplayText(GetAttributeText(child, L"value"), tags)));
        }
    }
    if (titles.GetCount()) {
        TArray<int, int> widths;
        ComputeColumnWidths(widthTexts, client.right - client.left, widths);
        m_form.SetListColumns(id, titles, widths);
    }
    m_form.FillListView(id, &items, FALSE);
    for (IListEntry* item : items)
        delete item;
}

// The buddy controls come first, so the up-down control follows them in the flow; it keeps
// the rectangle the form gave it, which still counts for the line.
void CXMLFormParser::BuildUpDownButtons(xml_node& element, int id, CXmlIdList& ids, const CTagMap& tags)
{
    CXmlIdList own;
    BuildElements(element, own, tags);
    for (int child : own)
        ids.Add(child);
    if (m_mode == MODE_BUILD && own.GetCount()) {
        m_form.AddUpDownButtons(id, own[0], ParseInteger(element, L"min"), ParseMaximum(element));
    } else if (m_mode == MODE_RELAYOUT && own.GetCount()) {
        // the relayout gave the buddy its whole width back: attaching it again narrows it and
        // puts the buttons beside it, as the build did, instead of under it
        if (HWND spin = ControlWindow(id))
            SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(ControlWindow(own[0])), 0);
    }
    ids.Add(id);
    ApplyCommonAttributes(element, id, tags, nullptr, false);
}

void CXMLFormParser::CreateElementControl(int id)
{
    if (m_form.HasControl(id))
        return;
    int panel = m_form.GetActivePanel();
    HWND parent = panel != -1 ? m_form.GetControlWindow(panel) : m_form.GetFormWindow();
    if (HWND window = CreateElementWindow(id, parent))
        m_form.AttachControl(id, window);
}

void CXMLFormParser::BindOwnEvents(const xml_node& element)
{
    EControl kind = ControlKind(element);
    for (const CEventBinding& event : kOwnEvents)
        if (event.kind == kind)
            BindEvent(element, event.attribute, event.code, event.notify);
}

void CXMLFormParser::BindCommonEvents(const xml_node& element)
{
    for (const CEventBinding& event : kCommonEvents)
        BindEvent(element, event.attribute, event.code, event.notify);
}

void CXMLFormParser::ApplyCommonAttributes(xml_node& element, int id, const CTagMap& tags, RECT* rect, bool place)
{
    HWND window = ControlWindow(id);
    RECT r = WindowRect(window);
    if (m_mode == MODE_BUILD) {
        ApplyFont(element, id, window);
        ApplyColours(element, id);
    }
    const wchar_t* width = GetAttributeText(element, L"width");
    m_flow.ApplySize(r, width, GetAttributeText(element, L"height"));
    if (IsElementNamed(element, L"label"))
        FitLabel(element, window, r, *width != 0);
    m_flow.Place(r, place, IsElementNamed(element, L"separator"));
    if (m_mode == MODE_BUILD) {
        ApplyStates(element, id, tags);
        BindCommonEvents(element);
    }
    if (rect)
        *rect = r;
    MoveWindowTo(window, r);
}

void CXMLFormParser::ApplyFont(const xml_node& element, int id, HWND window)
{
    if (!HasAttributeNamed(element, L"fontsize") && !HasAttributeNamed(element, L"fontface") &&
        !HasAttributeNamed(element, L"bold"))
        return;
    TStrW face(GetAttributeText(element, L"fontface"));
    if (face.IsEmpty())
        face = GetDialogFontFaceName();
    int weight = IsTrueAttribute(GetAttributeText(element, L"bold")) ? FW_BOLD : FW_NORMAL;
    int height = FontPointsToHeight(nullptr, FontPoints(GetAttributeText(element, L"fontsize")));
    HFONT font = CreateSimpleFont(face, height, weight, FALSE, FALSE);
    if (!font)
        return;
    // The form takes the font over only for a control it has.
    if (window)
        m_form.SetLabelFont(id, font);
    else
        DeleteObject(font);
}

void CXMLFormParser::ApplyColours(const xml_node& element, int id)
{
    COLORREF colour = 0;
    if (ParseColorAttribute(GetAttributeText(element, L"hovercolor"), colour))
        m_form.SetButtonHoverColor(id, colour);
    if (ParseColorAttribute(GetAttributeText(element, L"color"), colour)) {
        // Each acts on the kinds of control it knows: labels, and the owner-drawn buttons.
        m_form.SetLabelColor(id, colour);
        m_form.SetButtonTextColor(id, colour);
    }
}

void CXMLFormParser::ApplyStates(const xml_node& element, int id, const CTagMap& tags)
{
    if (HasAttributeNamed(element, L"enabled") && !IsTrueAttribute(GetAttributeText(element, L"enabled")))
        m_form.EnableControl(id, FALSE);
    if (HasAttributeNamed(element, L"visible") && !IsTrueAttribute(GetAttributeText(element, L"visible")))
        m_form.ShowControl(id, FALSE);
    if (HasAttributeNamed(element, L"focused") && IsTrueAttribute(GetAttributeText(element, L"focused")))
        m_form.SetFocusControl(id);
    if (HasAttributeNamed(element, L"default") && IsTrueAttribute(GetAttributeText(element, L"default")))
        m_form.SetDefaultButton(id);
    if (HasAttributeNamed(element, L"group")) {
        AddOnce(GetGroup(GetAttributeText(element, L"group")), id);
    }
    if (HasAttributeNamed(element, L"tooltip"))
        m_form.SetToolTip(id, -1, GetDisplayText(GetAttributeText(element, L"tooltip"), tags));
}

// One line as wide as the text, its bottom kept; a given width, or a text wider than the label
// was, wraps at the width (keeping the top).
void CXMLFormParser::FitLabel(const xml_node& element, HWND window, RECT& rect, bool widthGiven)
{
    if (!window)
        return;
    bool antialiased = IsTrueAttribute(GetAttributeText(element, L"antialiased"));
    const int givenWidth = rect.right - rect.left;
    CDlgRect fit;
    fit = rect;
    if (antialiased) {
        // GDI+ measures within the rectangle's width, which is not yet the text's: one line
        // needs room.
        fit.right = fit.left + kOneLineWidth;
        fit.FitWindowTextGdiplus(window, false, true);
    } else {
        fit.FitWindowText(window, false, true, false);
    }
    bool wrapped = widthGiven || fit.Width() > givenWidth;
    if (widthGiven)
        fit.right = fit.left + givenWidth;
    if (wrapped) {
        if (antialiased)
            fit.FitWindowTextGdiplus(window, true, false);
        else
            fit.FitWindowText(window, true, false, true);
    }
    // Pixels measured become layout units and then pixels again, both truncated: where a unit
    // is no pixel that loses up to a pixel, enough to cut a letter or the last line off. One
    // unit more holds the measured text again.
    if (GetLayoutBaseUnit() != 8) {
        if (!wrapped)
            fit.right += 1;
        fit.bottom += 1;
    }
    rect = fit;
}

} // namespace Velmorak
