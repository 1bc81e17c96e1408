// CXMLConfigPanel: a page of the configuration dialog described by dialog XML. It builds the
// description on the page's window, shows the configuration items bound to its controls, and on
// OK writes the controls back into the items; an item whose change waits for the next start
// makes the page show the restart message. The events the description names reach the member
// functions that T registered under those names.
#pragma once
#include "core/registry/ConfigItem.h"
#include "product/config/ConfigPanel.h"
#include "ui/xmldialog/XmlDialogConfig.h"
#include "ui/xmldialog/XmlFormParser.h"
#include <map>
#include <string>

namespace Velmorak {

template <class T>
class CXMLConfigPanel : public TConfigPanel<T>, public CXMLFormParser {
public:
    using Action = void (T::*)();

    void CreateControls() override
    {
        IConfigUI* form = this->GetConfigForm();
        if (!form)
            return;
        RebuildDialog(*form);
        (void)SyncConfigBindings(*form, GetConfigBindings(), SYNC_FROM_ITEMS); // from the items: always 0
    }
    void Apply() override
    {
        IConfigUI* form = this->GetConfigForm();
        if (form && (SyncConfigBindings(*form, GetConfigBindings(), SYNC_TO_ITEMS) & CONFIG_ITEM_RESTART))
            this->SetNeedRestart(1);
        TConfigPanel<T>::Apply();
    }

protected:
    // The member function that an event attribute of the description names.
    void RegisterAction(const wchar_t* name, Action handler) { m_actions[name] = handler; }
    void BindCommandAction(int id, const wchar_t* action, int code) override
    {
        if (Action handler = FindAction(action))
            this->AddHandler(id, handler, code);
    }
    void BindNotifyAction(int id, const wchar_t* action, int code) override
    {
        if (Action handler = FindAction(action))
            this->AddNotifyHandler(id, handler, code);
    }

private:
    Action FindAction(const wchar_t* name)
    {
        auto found = m_actions.find(name ? name : L"");
        return found == m_actions.end() ? nullptr : found->second;
    }

    std::map<std::wstring, Action> m_actions;
};

} // namespace Velmorak
