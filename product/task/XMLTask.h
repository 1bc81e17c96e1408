// CXMLTaskImpl: a task page whose controls come from a dialog description. Besides the body's
// controls, the description's head gives the page its title ("wizardtitle"), the line under it
// ("wizarddetailtitle") and its style ("taskstyle"), which overrides the page class's.
#pragma once
#include "product/task/TTask.h"
#include "ui/xmldialog/DialogName.h"
#include "ui/xmldialog/XmlDialogConfig.h"
#include "ui/xmldialog/XmlDialogHead.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlFormParser.h"
#include <map>
#include <string>
#include <typeinfo>

namespace Velmorak {

// The style a "taskstyle" value names; the style given for any other value.
[[nodiscard]] int ParseTaskStyle(const wchar_t* name, int otherwise);

template <class T, class I = ITask, class BASE = ITask>
class CXMLTaskImpl : public TTask<T, I, BASE>, public CXMLFormParser {
    using Task = TTask<T, I, BASE>;

public:
    using Action = void (T::*)();

    // "DLG_" and the qualified class name of T in capitals, "::" turned into "_".
    TStrW GetDialogName() override { return MakeDialogName(QualifiedClassName(typeid(T))); }

    // Registers the member function that an event attribute's action name runs; a name that
    // has one keeps it.
    void RegisterAction(const wchar_t* name, Action handler) { m_actions.emplace(std::wstring(name), handler); }

    // The description's head is read at every activation: its title and style may depend on
    // the page's tags.
    [[nodiscard]] int OnActivate() override
    {
        m_style = Task::GetTaskStyle();
        m_title.Empty();
        m_detailTitle.Empty();
        SetTargetForm(this);
        LoadDialog(*this);
        return 0;
    }
    // The description's style when it names one, else the page's.
    [[nodiscard]] int GetTaskStyle() override { return m_style; }
    void SetTaskStyle(int style) override
    {
        Task::SetTaskStyle(style);
        m_style = style;
    }
    const TStrW& GetXmlTitle() const { return m_title; }
    const TStrW& GetXmlDetailTitle() const { return m_detailTitle; }

    // Titles the description gives, then its body's controls, then the values of the bound
    // controls from their configuration items.
    [[nodiscard]] int CreateControls() override
    {
        if (!m_title.IsEmpty())
            this->SetTaskTitle(m_title);
        if (!m_detailTitle.IsEmpty())
            this->SetTaskDetailTitle(m_detailTitle);
        RebuildDialog(*this);
        for (const auto& entry : GetConfigBindings()) {
            const CXmlConfigBinding& binding = entry.second;
            // from the items: always 0
            (void)SyncConfigBinding(*this, entry.first, binding.m_element.GetName(), binding.m_bool,
                                    binding.m_string, binding.m_dword, SYNC_FROM_ITEMS);
        }
        return 0;
    }

    // Ids for new names skip those the description's names hold.
    [[nodiscard]] int AllocateControlId() override
    {
        int id = Task::AllocateControlId();
        while (IsNamedControlId(id))
            id = Task::AllocateControlId();
        return id;
    }

protected:
    void OnHeadElement(XML::xml_node& element, CXmlIdList&, const CTagMap& tags) override
    {
        if (IsElementNamed(element, L"wizardtitle"))
            m_title = GetDisplayText(GetElementText(element), tags);
        else if (IsElementNamed(element, L"wizarddetailtitle"))
            m_detailTitle = GetDisplayText(GetElementText(element), tags);
        else if (IsElementNamed(element, L"taskstyle"))
            m_style = ParseTaskStyle(GetAttributeText(element, L"value"), m_style);
    }

    void BindCommandAction(int id, const wchar_t* action, int code) override
    {
        if (Action handler = Find(id, action))
            this->AddHandler(id, handler, WORD(code));
    }
    void BindNotifyAction(int id, const wchar_t* action, int code) override
    {
        if (Action handler = Find(id, action))
            this->AddValueHandler(id, handler, code);
    }

private:
    Action Find(int id, const wchar_t* action) const
    {
        if (id == -1)
            return nullptr;
        auto found = m_actions.find(std::wstring(action));
        return found == m_actions.end() ? nullptr : found->second;
    }

    int m_style = TASK_STYLE_INTERIOR;
    TStrW m_title;
    TStrW m_detailTitle;
    std::map<std::wstring, Action> m_actions;
};

} // namespace Velmorak
