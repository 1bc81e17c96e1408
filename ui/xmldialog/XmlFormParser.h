// CXMLFormParser: builds a form's controls from a dialog description (root 'dialog' with its
// 'head' and 'body') and lays them out again when the form changes size. Hosts (dialogs, pages,
// panels) derive from it and fill in the hook operations.
#pragma once
#include "core/xml/XmlParser.h"
#include "ui/form/FormHatch.h"
#include "ui/xmldialog/XmlControlNames.h"
#include "ui/xmldialog/XmlFlow.h"
#include <map>
#include <string>

namespace Velmorak {

class CTagMap;
class IConfigItem;
class IConfigItemBOOL;
class IConfigItemCStr;
class IConfigItemDWORD;

namespace Zuli {
template <int OWNED>
class CMenuT;
}

// The control ids a building step created, in document order.
using CXmlIdList = TArray<int, int>;

// A control bound to a configuration item, with the item seen through each typed view it has
// (the others null) and the control's element, whose name tells the kind of control.
struct CXmlConfigBinding {
    IConfigItemBOOL* m_bool = nullptr;
    IConfigItemCStr* m_string = nullptr;
    IConfigItemDWORD* m_dword = nullptr;
    XML::xml_node m_element;
};

// By control id, so that walking the map visits the bindings in ascending id order.
using CXmlConfigBindings = std::map<int, CXmlConfigBinding>;

class CXMLFormParser {
public:
    enum EMode : int {
        MODE_BUILD = 0,     // controls are created
        MODE_RELAYOUT = 1,  // only their rectangles are computed again
        MODE_HEAD = 2,      // title, menu and class definitions, host head elements
    };

    CXMLFormParser();
    virtual ~CXMLFormParser();
    CXMLFormParser(const CXMLFormParser&) = delete;
    CXMLFormParser& operator=(const CXMLFormParser&) = delete;

    // Hook operations, in this order; the base does nothing, or returns nothing.
    // The name the description is loaded by; when empty, GetDialogXml gives the text itself.
    virtual TStrW GetDialogName() { return TStrW(); }
    virtual TStrW GetDialogXml() { return TStrW(); }
    // A head element, or a body element, that the parser does not know.
    virtual void OnHeadElement(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags) {}
    virtual void OnBodyElement(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags) {}
    // One action name of an event attribute, for a control id and an event code: on the
    // command table (WM_COMMAND codes) or the notification table (WM_NOTIFY codes, 0x1000
    // context menus, 0x1001 menu commands).
    virtual void BindCommandAction(int id, const wchar_t* action, int code) {}
    virtual void BindNotifyAction(int id, const wchar_t* action, int code) {}
    virtual void OnBeforeBuild() {}
    virtual void OnAfterBuild() {}
    // The window of an 'element': a control only the host knows, created as a child of parent.
    virtual HWND CreateElementWindow(int id, HWND parent) { return nullptr; }
    // The placeholders every pass expands texts with.
    virtual void FillTagMap(CTagMap& tags) {}

    // Passes over the form. Each is a no-op while another pass of this parser runs (a pass
    // started from a handler during a pass does nothing). The description is loaded and parsed
    // on the first pass and kept, with everything the passes wrote into it.
    // Head pass: title, menu and class definitions, OnHeadElement.
    void LoadDialog(IForm& form);
    // Build pass: OnBeforeBuild, controls of the body, OnAfterBuild.
    void RebuildDialog(IForm& form);
    // The head pass and the build pass with one tag map.
    void LoadAndBuild(IForm& form);
    // Relayout pass: every control's rectangle computed again (lengths in percent follow the
    // form's new size); nothing is created, bound or restyled.
    void Relayout(IForm& form);

    // The id of an element name; a name keeps its id for the life of the parser. With
    // lookupOnly an unknown or empty name gives -1; otherwise the form hands out a new id
    // (remembered for a non-empty name). Outside a pass the form of SetTargetForm (or of the
    // last pass) hands it out; before there is one every name gives -1.
    [[nodiscard]] int GetControlId(const wchar_t* name, bool lookupOnly = false);
    // Fixes the id of a name before the build, so that code uses constant ids for described
    // controls; a name that has an id keeps it.
    void SetControlId(const wchar_t* name, int id) { m_names.SetControlId(name, id); }
    // Whether an element name holds the id (names keep theirs for the life of the parser).
    bool IsNamedControlId(int id) const { return m_names.HoldsId(id); }
    // The ids of the controls built into a 'group' or given its name by a 'group' attribute.
    CXmlIdList& GetGroup(const wchar_t* name) { return m_names.GetGroup(name); }
    // The form that ids are taken from before the first pass (a host names itself).
    void SetTargetForm(IForm* form) { m_form.SetForm(form); }

    // The items that 'configitem' attributes name; they belong to the host and must outlive
    // the parser. A name registered again keeps its first item.
    void AddConfigItem(const wchar_t* name, IConfigItem* item);
    const CXmlConfigBindings& GetConfigBindings() const { return m_bindings; }

    // Builds the head's 'menu' or 'popupmenu' definition of the name into the wrapper (see
    // BuildXmlMenu); false, and the wrapper empty, for an unknown name. Without a tag map the
    // texts are expanded with a fresh one from FillTagMap.
    bool BuildMenuByName(const wchar_t* name, Zuli::CMenuT<1>& menu, int idOffset, const CTagMap* tags,
                         const CXmlIdList* checked, const CXmlIdList* disabled);

    [[nodiscard]] int GetMode() const { return m_mode; }
    bool IsBusy() const { return m_busy; }
    // The root's "version" attribute.
    [[nodiscard]] int GetVersion() const { return m_version; }

protected:
    // For hosts that handle elements of their own.
    // A text as shown: looked up in the string table, then expanded with the tags.
    TStrW GetDisplayText(const wchar_t* text, const CTagMap& tags);
    // Font, colours, size, flow placement, states and the events every control reads; in the
    // relayout pass only size and placement. place: the control is moved to the layout cursor
    // (else it keeps its rectangle, which still counts for the line). rect: the final one.
    void ApplyCommonAttributes(XML::xml_node& element, int id, const CTagMap& tags, RECT* rect, bool place);
    // Binds the actions of an event attribute (split at ';') in the build pass.
    void BindEvent(const XML::xml_node& element, const wchar_t* attribute, int code, bool notify);
    // The form of the current pass, reached through the parser's hatch.
    CFormHatchImpl<Zuli::CNull, IForm>& Form() { return m_form; }
    CXmlFlow& Flow() { return m_flow; }

private:
    class CMenuHost;
    friend class CMenuHost;

    void RunPasses(IForm& form, bool head, bool build, int buildMode);
    void BuildDocument(const CTagMap& tags);
    void EnsureParsed();
    void BuildHead(XML::xml_node& head, CXmlIdList& ids, const CTagMap& tags);
    void BuildBody(XML::xml_node& body, const CTagMap& tags);
    void BuildElements(XML::xml_node& parent, CXmlIdList& ids, const CTagMap& tags);
    void BuildElement(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void ApplyClass(XML::xml_node& element);
    // A pass over the same form again finds the ids of its groups already there.
    static void AddOnce(CXmlIdList& ids, int id);
    void BindConfigItem(const XML::xml_node& element);

    // Structural elements.
    bool BuildStructure(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void BuildFrame(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void BuildTable(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void BuildRow(XML::xml_node& row, TArray<int, int>& columns, CXmlIdList& ids, const CTagMap& tags);
    void BuildCentered(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags, bool vertical);
    void BuildGroup(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void BuildLayout(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void BuildPanelChildren(XML::xml_node& element, int panelId, CXmlIdList& ids, const CTagMap& tags);
    void BuildCondition(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void BuildBodyMenu(const XML::xml_node& element, const CTagMap& tags);
    bool IsInListedPanel(HWND window, const CXmlIdList& ids);
    RECT BoundingRect(const CXmlIdList& ids);
    void MoveControls(const CXmlIdList& ids, int dx, int dy);
    // The control's window; null for -1 or an id without a control. Remembered: the form finds
    // a control by id with a linear search that asks every window for its id, and a relayout
    // would do that for every control again.
    HWND ControlWindow(int id);
    // In layout units and the parent's client coordinates; empty without a window.
    static RECT WindowRect(HWND window);
    static void MoveWindowTo(HWND window, const RECT& rect);

    // Control elements.
    bool BuildControl(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags);
    void CreateControl(XML::xml_node& element, int id, CXmlIdList& ids, const CTagMap& tags);
    void CreateButton(const XML::xml_node& element, int id, const TStrW& text);
    void CreateImageButton(const XML::xml_node& element, int id, const TStrW& text);
    void CreateComboBox(const XML::xml_node& element, int id, const TStrW& text, const CTagMap& tags);
    void FillList(const XML::xml_node& element, int id, const CTagMap& tags);
    void BuildUpDownButtons(XML::xml_node& element, int id, CXmlIdList& ids, const CTagMap& tags);
    void CreateElementControl(int id);
    void BindOwnEvents(const XML::xml_node& element);
    void BindCommonEvents(const XML::xml_node& element);
    void ApplyFont(const XML::xml_node& element, int id, HWND window);
    void ApplyColours(const XML::xml_node& element, int id);
    void ApplyStates(const XML::xml_node& element, int id, const CTagMap& tags);
    void FitLabel(const XML::xml_node& element, HWND window, RECT& rect, bool widthGiven);

    CXmlControlNames m_names;
    std::map<std::wstring, XML::xml_node> m_menus;
    std::map<std::wstring, XML::xml_node> m_classes;
    std::map<std::wstring, IConfigItem*> m_configItems;
    CXmlConfigBindings m_bindings;
    TStrW m_text;
    bool m_parsed = false;
    XML::xml_parser m_parser;
    int m_mode = MODE_BUILD;
    bool m_busy = false;
    CFormHatchImpl<Zuli::CNull, IForm> m_form;
    CXmlFlow m_flow;
    int m_version = 0;
    std::map<int, HWND> m_windows;  // of the form of the last pass
};

} // namespace Velmorak
