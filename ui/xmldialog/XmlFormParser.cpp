// CXMLFormParser: the passes of the description builder, the document and its head, names and
// ids, texts, configuration bindings and menus built by name; then the structural elements of a
// body (line breaks, frames, tables, centring, groups, layout blocks, panels, conditions, the
// menu bar); then the control elements (which form operation creates each one, its own
// attributes and events, and the attributes every control shares).
#include "ui/xmldialog/XmlFormParser.h"
#include "ui/controls/BarCtrls.h"
#include "core/system/GdiObjects.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/ConfigItem.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/Language.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/WindowHelpers.h"
#include "core/text/TextConversion.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/form/ControlHandler.h"
#include "ui/form/FormCore.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include "ui/window/Menu.h"
#include "ui/xmldialog/DialogSource.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlControlsPicture.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlMenu.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace Velmorak {

using XML::xml_node;

namespace {

// The control id a form window carries in its property (id + 1); -1 without one.
int ReadControlId(HWND window)
{
    if (!IsWindow(window))
        return -1;
    return int(reinterpret_cast<INT_PTR>(GetPropW(window, Zuli::PROP_CTRLID))) - 1;
}

} // namespace

// What the menu builder needs, answered by the parser with the tags of the build.
class CXMLFormParser::CMenuHost : public IXmlMenuHost {
public:
    CMenuHost(CXMLFormParser& parser, const CTagMap& tags) : m_parser(parser), m_tags(tags) {}
    int GetControlId(const wchar_t* name) override { return m_parser.GetControlId(name, false); }
    TStrW GetDisplayText(const wchar_t* text) override { return m_parser.GetDisplayText(text, m_tags); }
    void BindMenuAction(int commandId, const wchar_t* action) override
    {
        m_parser.BindNotifyAction(commandId, action, kMenuCommandCode);
    }

private:
    CXMLFormParser& m_parser;
    const CTagMap& m_tags;
};

CXMLFormParser::CXMLFormParser() = default;

CXMLFormParser::~CXMLFormParser() = default;

void CXMLFormParser::LoadDialog(IForm& form)
{
    RunPasses(form, true, false, MODE_BUILD);
}

void CXMLFormParser::RebuildDialog(IForm& form)
{
    RunPasses(form, false, true, MODE_BUILD);
}

void CXMLFormParser::LoadAndBuild(IForm& form)
{
    RunPasses(form, true, true, MODE_BUILD);
}

void CXMLFormParser::Relayout(IForm& form)
{
    RunPasses(form, false, true, MODE_RELAYOUT);
}

void CXMLFormParser::RunPasses(IForm& form, bool head, bool build, int buildMode)
{
    if (m_busy)
        return;
    m_busy = true;
    if (m_form.GetForm() != &form)
        m_windows.clear();
    m_form.SetForm(&form);
    CTagMap tags;
    FillTagMap(tags);
    if (head) {
        m_mode = MODE_HEAD;
        BuildDocument(tags);
    }
    if (build) {
        m_mode = buildMode;
        if (buildMode == MODE_BUILD)
            OnBeforeBuild();
        BuildDocument(tags);
        if (buildMode == MODE_BUILD)
            OnAfterBuild();
    }
    m_mode = MODE_BUILD;
    m_busy = false;
}

HWND CXMLFormParser::ControlWindow(int id)
{
    if (id == -1)
        return nullptr;
    // A remembered window still counts when it carries the id: a control destroyed since then
    // has lost it, and a new window that got the old handle never had it.
    auto found = m_windows.find(id);
    if (found != m_windows.end() && ReadControlId(found->second) == id)
        return found->second;
    HWND window = m_form.GetControlWindow(id);
    if (window)
        m_windows[id] = window;
    else
        m_windows.erase(id);
    return window;
}

void CXMLFormParser::EnsureParsed()
{
    if (m_parsed)
        return;
    m_parsed = true;
    TStrW name = GetDialogName();
    m_text = name.IsEmpty() ? GetDialogXml() : LoadDialogSource(name);
    if (m_text.IsEmpty())
        return;
    // The parser cuts the text in place; the tree points into it for the parser's life.
    m_parser.Parse(m_text.GetBuffer(m_text.GetLength()), XML::parse_keep_options);
}

void CXMLFormParser::BuildDocument(const CTagMap& tags)
{
    EnsureParsed();
    xml_node dialog = m_parser.GetDocument().FindDescendant(L"dialog");
    if (dialog.IsEmpty())
        return;
    m_version = static_cast<int>(ParseLong(GetAttributeText(dialog, L"version")));
    if (m_mode == MODE_HEAD) {
        xml_node head = dialog.FindDescendant(L"head");
        CXmlIdList ids;
        if (!head.IsEmpty())
            BuildHead(head, ids, tags);
        return;
    }
    xml_node body = dialog.FindDescendant(L"body");
    if (!body.IsEmpty())
        BuildBody(body, tags);
}

void CXMLFormParser::BuildHead(xml_node& head, CXmlIdList& ids, const CTagMap& tags)
{
    int count = static_cast<int>(head.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node child = head.GetChild(i);
        if (child.GetType() != XML::node_element)
            continue;
        const wchar_t* name = GetAttributeText(child, L"name");
        if (IsElementNamed(child, L"title")) {
            m_form.SetTitle(GetDisplayText(GetElementText(child), tags));
        } else if (IsElementNamed(child, L"menu") || IsElementNamed(child, L"popupmenu")) {
            if (*name)
                m_menus.emplace(name, child);
        } else if (IsElementNamed(child, L"class")) {
            if (*name)
                m_classes.emplace(name, child);
        } else {
            OnHeadElement(child, ids, tags);
        }
    }
}

void CXMLFormParser::BuildBody(xml_node& body, const CTagMap& tags)
{
    m_flow = CXmlFlow(m_version);
    m_flow.Reset(m_form.GetClientRect());
    CXmlIdList ids;
    BuildElements(body, ids, tags);
}

void CXMLFormParser::BuildElements(xml_node& parent, CXmlIdList& ids, const CTagMap& tags)
{
    int count = static_cast<int>(parent.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node child = parent.GetChild(i);
        if (child.GetType() == XML::node_element)
            BuildElement(child, ids, tags);
    }
}

void CXMLFormParser::BuildElement(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    if (m_mode != MODE_RELAYOUT)
        ApplyClass(element);
    EnsureElementName(element);
    BindConfigItem(element);
    if (BuildControl(element, ids, tags) || BuildStructure(element, ids, tags))
        return;
    if (IsElementNamed(element, L"menu")) {
        if (m_mode == MODE_BUILD)
            BuildBodyMenu(element, tags);
        return;
    }
    OnBodyElement(element, ids, tags);
}

void CXMLFormParser::ApplyClass(xml_node& element)
{
    const wchar_t* name = GetAttributeText(element, L"class");
    auto found = m_classes.find(name);
    if (found != m_classes.end())
        ApplyClassAttributes(element, found->second);
}

int CXMLFormParser::GetControlId(const wchar_t* name, bool lookupOnly)
{
    if (!m_form.GetForm())
        return -1;
    return m_names.GetControlId(*m_form.GetForm(), name, lookupOnly);
}

void CXMLFormParser::AddOnce(CXmlIdList& ids, int id)
{
    for (int present : ids)
        if (present == id)
            return;
    ids.Add(id);
}

void CXMLFormParser::AddConfigItem(const wchar_t* name, IConfigItem* item)
{
    if (name && item)
        m_configItems.emplace(name, item);
}

void CXMLFormParser::BindConfigItem(const xml_node& element)
{
    auto found = m_configItems.find(GetAttributeText(element, L"configitem"));
    if (found == m_configItems.end())
        return;
    int id = GetControlId(GetAttributeText(element, L"name"));
    // A control keeps its first binding, so the relayout pass stores one only where none is.
    if (id == -1 || m_bindings.count(id))
        return;
    CXmlConfigBinding binding;
    binding.m_bool = dynamic_cast<IConfigItemBOOL*>(found->second);
    binding.m_string = dynamic_cast<IConfigItemCStr*>(found->second);
    binding.m_dword = dynamic_cast<IConfigItemDWORD*>(found->second);
    binding.m_element = element;
    m_bindings.emplace(id, binding);
}

TStrW CXMLFormParser::GetDisplayText(const wchar_t* text, const CTagMap& tags)
{
    return tags.Expand(GetStringTableText(text ? text : L""));
}

void CXMLFormParser::BindEvent(const xml_node& element, const wchar_t* attribute, int code, bool notify)
{
    if (m_mode == MODE_RELAYOUT)
        return;
    int id = GetControlId(GetAttributeText(element, L"name"));
    if (id == -1)
        return;
    TArray<TStrW> actions;
    SplitActionNames(GetAttributeText(element, attribute), actions);
    for (const TStrW& action : actions) {
        if (notify)
            BindNotifyAction(id, action, code);
        else
            BindCommandAction(id, action, code);
    }
}

bool CXMLFormParser::BuildMenuByName(const wchar_t* name, Zuli::CMenuT<1>& menu, int idOffset, const CTagMap* tags,
                                     const CXmlIdList* checked, const CXmlIdList* disabled)
{
    auto found = m_menus.find(name ? name : L"");
    if (found == m_menus.end())
        return false;
    CTagMap ownTags;
    if (!tags) {
        FillTagMap(ownTags);
        tags = &ownTags;
    }
    CMenuHost host(*this, *tags);
    return BuildXmlMenu(found->second, menu, idOffset, host, checked, disabled);
}

void CXMLFormParser::BuildBodyMenu(const xml_node& element, const CTagMap& tags)
{
    Zuli::CMenuT<1> menu;
    auto found = m_menus.find(GetAttributeText(element, L"name"));
    if (found != m_menus.end()) {
        CMenuHost host(*this, tags);
        BuildXmlMenu(found->second, menu, 1, host, nullptr, nullptr);
    }
    // From here on the window owns its menu bar.
    if (SetMenu(m_form.GetFormWindow(), menu.GetHandle()))
        menu.Detach();
}

} // namespace Velmorak

// The structural elements of a description body: line breaks, frames, tables, centring,
// groups, layout blocks, panels, conditions and the menu bar.

namespace Velmorak {

using XML::xml_node;

namespace {

// A new line at the bottom of the current one, without any added height or spacing.
void StartLine(CXmlFlowState& state)
{
    state.cursor.right = state.area.left;
    state.cursor.top = state.cursor.bottom;
}

void Append(CXmlIdList& to, const CXmlIdList& ids)
{
    for (int id : ids)
        to.Add(id);
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// "top" 0, "center" 1, "bottom" 2 (and left, center, right likewise); other values keep it.
int ParseLayoutAlignment(const wchar_t* text, const wchar_t* start, const wchar_t* end, int current)
{
    if (wcscmp(text, start) == 0)
        return 0;
    if (wcscmp(text, L"center") == 0)
        return 1;
    if (wcscmp(text, end) == 0)
        return 2;
    return current;
}

} // namespace

bool CXMLFormParser::BuildStructure(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    if (IsElementNamed(element, L"br"))
        m_flow.Break(GetAttributeText(element, L"size"));
    else if (IsElementNamed(element, L"frame"))
        BuildFrame(element, ids, tags);
    else if (IsElementNamed(element, L"table"))
        BuildTable(element, ids, tags);
    else if (IsElementNamed(element, L"center"))
        BuildCentered(element, ids, tags, false);
    else if (IsElementNamed(element, L"vcenter"))
        BuildCentered(element, ids, tags, true);
    else if (IsElementNamed(element, L"group"))
        BuildGroup(element, ids, tags);
    else if (IsElementNamed(element, L"layout"))
        BuildLayout(element, ids, tags);
    else if (IsElementNamed(element, L"if"))
        BuildCondition(element, ids, tags);
    else
        return false;
    return true;
}

// A frame starts a line of its own. Its sides are lengths against the area's size, measured
// from the area's edges; "top" too is an offset from the area's top, so a frame can be put at
// a place of the area below the line. It is never placed above its own line, where it would lie
// over the controls before it: there it starts at the line (keeping a given height). The line
// then reaches down to what the frame's children used, so a following control shares the
// frame's top line and a line break moves below the whole frame.
void CXMLFormParser::BuildFrame(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    CXmlFlowState& state = m_flow.State();
    StartLine(state);
    const RECT area = state.area;
    const int lineTop = state.cursor.top;
    int width = Width(area);
    int height = Height(area);
    RECT frame = area;
    if (HasAttributeNamed(element, L"left"))
        frame.left = area.left + ParseLengthAttribute(GetAttributeText(element, L"left"), width);
    if (HasAttributeNamed(element, L"top"))
        frame.top = area.top + ParseLengthAttribute(GetAttributeText(element, L"top"), height);
    if (HasAttributeNamed(element, L"width"))
        frame.right = frame.left + ParseLengthAttribute(GetAttributeText(element, L"width"), width);
    const bool heightGiven = HasAttributeNamed(element, L"height");
    if (heightGiven)
        frame.bottom = frame.top + ParseLengthAttribute(GetAttributeText(element, L"height"), height);
    if (frame.top < lineTop) {
        if (heightGiven)
            frame.bottom += lineTop - frame.top;
        frame.top = lineTop;
    }
    if (HasAttributeNamed(element, L"border")) {
        const wchar_t* border = GetAttributeText(element, L"border");
        int dx = ParseLengthAttribute(border, width);
        int dy = ParseLengthAttribute(border, height);
        frame = {frame.left + dx, frame.top + dy, frame.right - dx, frame.bottom - dy};
    }
    const CXmlFlowState saved = state;
    state.area = frame;
    state.cursor = {frame.left, frame.top, frame.left, frame.top};
    BuildElements(element, ids, tags);
    const int usedBottom = state.cursor.bottom;
    state = saved;
    if (usedBottom > state.cursor.bottom)
        state.cursor.bottom = usedBottom;
}

void CXMLFormParser::BuildTable(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    StartLine(m_flow.State());
    TArray<int, int> columns;
    int count = static_cast<int>(element.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node row = element.GetChild(i);
        if (IsElementNamed(row, L"tr"))
            BuildRow(row, columns, ids, tags);
    }
}

void CXMLFormParser::BuildRow(xml_node& row, TArray<int, int>& columns, CXmlIdList& ids, const CTagMap& tags)
{
    CXmlFlowState& state = m_flow.State();
    const CXmlFlowState saved = state;
    const int rowWidth = Width(state.area);
    const int rowTop = state.cursor.top;
    int rowHeight = 0;
    int widthLeft = rowWidth;
    int column = 0;
    std::vector<CXmlIdList> cells;
    int count = static_cast<int>(row.GetChildCount());
    for (int i = 0; i < count; ++i) {
        xml_node cell = row.GetChild(i);
        if (!IsElementNamed(cell, L"td"))
            continue;
        int width = 0;
        bool measured = false;
        if (column < columns.GetCount()) {
            width = columns[column];
        } else {
            width = ParseLengthAttribute(GetAttributeText(cell, L"width"), rowWidth);
            measured = width == 0;
            if (measured)
                width = widthLeft;
            else
                columns.Add(width);
        }
        // A column without width takes no cell: the next one of the row uses it.
        if (width <= 0)
            continue;
        state.area.right = state.area.left + width;
        state.area.top = rowTop;
        state.cursor = {state.area.left, rowTop, state.area.left, rowTop};
        CXmlIdList cellIds;
        BuildElements(cell, cellIds, tags);
        Append(ids, cellIds);
        if (measured) {
            width = cellIds.GetCount() ? Width(BoundingRect(cellIds)) : 0;
            state.area.right = state.area.left + width;
            columns.Add(width);
        }
        ++column;
        state.area.left = state.area.right + state.spacing;
        if (state.cursor.bottom - rowTop > rowHeight)
            rowHeight = state.cursor.bottom - rowTop;
        widthLeft -= width;
        cells.push_back(cellIds);
    }
    state = saved;
    state.cursor.bottom = state.cursor.top + rowHeight;
    int valign = ParseLayoutAlignment(GetAttributeText(row, L"valign"), L"top", L"bottom", state.valign);
    for (const CXmlIdList& cellIds : cells) {
        if (valign == 0 || !cellIds.GetCount())
            continue;
        RECT block = BoundingRect(cellIds);
        int dy = valign == 1 ? (state.cursor.top + state.cursor.bottom) / 2 - (block.top + block.bottom) / 2
                             : state.cursor.bottom - block.bottom;
        MoveControls(cellIds, 0, dy);
    }
    state.cursor.top = state.cursor.bottom = state.cursor.bottom + state.vspacing;
    state.cursor.right = state.area.left;
}

void CXMLFormParser::BuildCentered(xml_node& element, CXmlIdList& ids, const CTagMap& tags, bool vertical)
{
    CXmlIdList own;
    BuildElements(element, own, tags);
    if (own.GetCount()) {
        RECT bound = BoundingRect(own);
        for (int id : own) {
            HWND window = ControlWindow(id);
            if (!window || IsInListedPanel(window, own))
                continue;
            RECT r = WindowRect(window);
            int dx = vertical ? 0 : (bound.left + bound.right) / 2 - Width(r) / 2 - r.left;
            int dy = vertical ? (bound.top + bound.bottom) / 2 - Height(r) / 2 - r.top : 0;
            OffsetRect(&r, dx, dy);
            MoveWindowTo(window, r);
        }
    }
    Append(ids, own);
}

void CXMLFormParser::BuildGroup(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    CXmlIdList own;
    BuildElements(element, own, tags);
    CXmlIdList& group = GetGroup(GetAttributeText(element, L"name"));
    for (int id : own)
        AddOnce(group, id);
    if (m_mode == MODE_BUILD && HasAttributeNamed(element, L"visible") &&
        !IsTrueAttribute(GetAttributeText(element, L"visible"))) {
        for (int id : group)
            m_form.ShowControl(id, FALSE);
    }
    Append(ids, own);
}

void CXMLFormParser::BuildLayout(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    CXmlFlowState& state = m_flow.State();
    const CXmlFlowState saved = state;
    state.valign = ParseLayoutAlignment(GetAttributeText(element, L"valign"), L"top", L"bottom", state.valign);
    state.align = ParseLayoutAlignment(GetAttributeText(element, L"align"), L"left", L"right", state.align);
    if (HasAttributeNamed(element, L"spacing"))
        state.spacing = ParseLengthAttribute(GetAttributeText(element, L"spacing"), Width(state.area));
    if (HasAttributeNamed(element, L"vspacing"))
        state.vspacing = ParseLengthAttribute(GetAttributeText(element, L"vspacing"), Height(state.area));
    CXmlIdList own;
    BuildElements(element, own, tags);
    if (own.GetCount()) {
        RECT block = BoundingRect(own);
        const RECT& area = state.area;
        int dx = 0;
        int dy = 0;
        if (state.align == 1)
            dx = (area.left + area.right) / 2 - (block.left + block.right) / 2;
        else if (state.align == 2)
            dx = area.right - block.right;
        if (state.valign == 1)
            dy = (area.top + area.bottom) / 2 - (block.top + block.bottom) / 2;
        else if (state.valign == 2)
            dy = area.bottom - block.bottom;
        MoveControls(own, dx, dy);
    }
    state.align = saved.align;
    state.valign = saved.valign;
    state.spacing = saved.spacing;
    state.vspacing = saved.vspacing;
    Append(ids, own);
}

void CXMLFormParser::BuildPanelChildren(xml_node& element, int panelId, CXmlIdList& ids, const CTagMap& tags)
{
    int previousPanel = m_form.GetActivePanel();
    const CXmlFlowState saved = m_flow.State();
    m_form.SetActivePanel(panelId);
    m_flow.Reset(m_form.GetClientRect());
    CXmlIdList own;
    BuildElements(element, own, tags);
    m_form.SetActivePanel(previousPanel);
    m_flow.State() = saved;
    Append(ids, own);
}

void CXMLFormParser::BuildCondition(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    bool met = IsConditionMet(element, tags, GetCurrentLanguage());
    xml_node branch = SelectConditionBranch(element, met);
    if (!branch.IsEmpty())
        BuildElements(branch, ids, tags);
}

RECT CXMLFormParser::WindowRect(HWND window)
{
    RECT r = {};
    if (window)
        CDlgRect::FromWindow(window, r);
    return r;
}

namespace {

// A child window's rectangle in its parent's client coordinates, in pixels.
RECT ParentRect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

void CXMLFormParser::MoveWindowTo(HWND window, const RECT& rect)
{
    if (!window)
        return;
    // the line of a titled separator keeps its place beside the title
    auto line = static_cast<HWND>(GetPropW(window, Zuli::PROP_SEPARATORLINE));
    RECT before = line ? ParentRect(window) : RECT{};
    CDlgRect target;
    target = rect;
    target.MoveWindow(window, TRUE);
    if (line) {
        RECT after = ParentRect(window);
        RECT r = ParentRect(line);
        OffsetRect(&r, after.left - before.left, after.top - before.top);
        ::MoveWindow(line, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

// A panel's controls are listed after the panel: they lie in the panel's coordinates and move
// with it, so blocks are measured and moved by the panel alone.
// Most controls lie on the form itself, which is no listed control; a panel carries the id it
// was registered with, so only that id is looked up. A parent without one (a frame button of
// the form) is compared with each listed control.
bool CXMLFormParser::IsInListedPanel(HWND window, const CXmlIdList& ids)
{
    HWND parent = GetParent(window);
    if (!parent || parent == m_form.GetFormWindow())
        return false;
    const int parentId = ReadControlId(parent);
    if (parentId != -1) {
        const bool listed = std::find(ids.begin(), ids.end(), parentId) != ids.end();
        return listed && ControlWindow(parentId) == parent;
    }
    for (int id : ids) {
        if (ControlWindow(id) == parent)
            return true;
    }
    return false;
}

RECT CXMLFormParser::BoundingRect(const CXmlIdList& ids)
{
    RECT bound = {};
    bool first = true;
    for (int id : ids) {
        HWND window = ControlWindow(id);
        if (!window || IsInListedPanel(window, ids))
            continue;
        RECT r = WindowRect(window);
        // Not UnionRect: it drops empty rectangles, and a control of no width still has a place.
        if (first) {
            bound = r;
        } else {
            bound.left = std::min(bound.left, r.left);
            bound.top = std::min(bound.top, r.top);
            bound.right = std::max(bound.right, r.right);
            bound.bottom = std::max(bound.bottom, r.bottom);
        }
        first = false;
    }
    return bound;
}

void CXMLFormParser::MoveControls(const CXmlIdList& ids, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (int id : ids) {
        HWND window = ControlWindow(id);
        if (!window || IsInListedPanel(window, ids))
            continue;
        RECT r = WindowRect(window);
        OffsetRect(&r, dx, dy);
        MoveWindowTo(window, r);
    }
}

} // namespace Velmorak

// The control elements of a description body: which form operation creates each one, its own
// attributes and events, and the attributes every control shares.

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
        m_form.AddProgressBarEx(id, ParseInteger(element, L"min"), ParseMaximum(element), FORM_PROGRESS_SEGMENTED);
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
        m_form.SetImage(id, FORM_IMAGE_OVERLAY, overlay.get());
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
    (void)m_form.FillListView(id, &items, FALSE);  // -1 only for an id that is no list; the rows that could be added are shown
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
            Zuli::CUpDownRef(spin).SetBuddy(ControlWindow(own[0]));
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
    CGdiFont font(CreateSimpleFont(face, height, weight, FALSE, FALSE));
    if (!font)
        return;
    // The form takes the font over only for a control it has.
    if (window)
        m_form.SetLabelFont(id, font.Detach());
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
