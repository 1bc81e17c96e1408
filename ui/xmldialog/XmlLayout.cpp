// The structural elements of a description body: line breaks, frames, tables, centring,
// groups, layout blocks, panels, conditions and the menu bar.
#include "core/resources/Language.h"
#include "core/text/TextConversion.h"
#include "ui/units/DlgRect.h"
#include "ui/form/FormCore.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlFormParser.h"
#include <algorithm>
#include <vector>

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

// The frame sits on the line it starts, at the area's left; its sides are lengths against the
// area's size. Afterwards the line is as tall as what the frame's children used, so a following
// control shares the frame's top line and a line break moves below the whole frame.
void CXMLFormParser::BuildFrame(xml_node& element, CXmlIdList& ids, const CTagMap& tags)
{
    CXmlFlowState& state = m_flow.State();
    StartLine(state);
    const RECT area = state.area;
    const int lineTop = state.cursor.top;
    int width = Width(area);
    int height = Height(area);
    RECT frame = {area.left, lineTop, area.right, area.bottom};
    if (HasAttributeNamed(element, L"left"))
        frame.left = area.left + ParseLengthAttribute(GetAttributeText(element, L"left"), width);
    if (HasAttributeNamed(element, L"top"))
        frame.top = lineTop + ParseLengthAttribute(GetAttributeText(element, L"top"), height);
    if (HasAttributeNamed(element, L"width"))
        frame.right = frame.left + ParseLengthAttribute(GetAttributeText(element, L"width"), width);
    if (HasAttributeNamed(element, L"height"))
        frame.bottom = frame.top + ParseLengthAttribute(GetAttributeText(element, L"height"), height);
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
    int used = state.cursor.bottom - lineTop;
    state = saved;
    if (used > 0)
        state.cursor.bottom += used;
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

RECT CXMLFormParser::BoundingRect(const CXmlIdList& ids)
{
    RECT bound = {};
    bool first = true;
    for (int id : ids) {
        HWND window = ControlWindow(id);
        if (!window)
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
        RECT r = WindowRect(window);
        OffsetRect(&r, dx, dy);
        MoveWindowTo(window, r);
    }
}

} // namespace Velmorak
