// The passes of the description builder, the document and its head, names and ids, texts,
// configuration bindings and menus built by name.
#include "ui/xmldialog/XmlFormParser.h"
#include "core/registry/ConfigItem.h"
#include "core/resources/StringTable.h"
#include "core/placeholders/TagMap.h"
#include "ui/xmldialog/DialogSource.h"
#include "ui/form/FormCore.h"
#include "ui/window/Menu.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlMenu.h"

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
