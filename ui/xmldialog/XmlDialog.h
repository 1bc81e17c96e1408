// CXMLDialogImpl: the base of dialogs built from dialog descriptions. It is a dialog form and
// the description's builder at once: at WM_INITDIALOG it loads the description named after the
// class, builds its controls, binds their event attributes to named actions (six standard ones
// and those a dialog registers) and moves values between bound controls and configuration
// items when the actions ask. It handles the head's 'background' and 'icon' and the body's
// 'toolbar' and 'statusbar' itself.
#pragma once
#include "core/system/Url.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/form/DialogExForm.h"
#include "ui/xmldialog/DialogName.h"
#include "ui/xmldialog/XmlAttributes.h"
#include "ui/xmldialog/XmlDialogConfig.h"
#include "ui/xmldialog/XmlDialogHead.h"
#include "ui/xmldialog/XmlDialogToolbar.h"
#include "ui/xmldialog/XmlElement.h"
#include "ui/xmldialog/XmlFormParser.h"
#include <map>
#include <string>

namespace Velmorak {

template <class T>
class CXMLDialogImpl : public TDialogExForm<T, IForm>, public CXMLFormParser {
    using Form = TDialogExForm<T, IForm>;

public:
    using Action = void (T::*)();

    explicit CXMLDialogImpl(Zuli::CWnd* owner = nullptr, int templateId = 0) : Form(owner, templateId) {}

    // "DLG_" and the qualified class name of T in capitals, "::" turned into "_".
    TStrW GetDialogName() override { return MakeDialogName(QualifiedClassName(typeid(T))); }

    // Registers an action under a name; a name that has one keeps it.
    void RegisterAction(const wchar_t* name, Action handler) { m_actions.emplace(std::wstring(name), handler); }
    bool HasAction(const wchar_t* name) const { return m_actions.count(std::wstring(name)) != 0; }
    // The standard actions; a dialog adds its own by overriding this and calling it.
    virtual void RegisterStandardActions()
    {
        RegisterAction(L"SyncConfigItemsTo", &CXMLDialogImpl::SyncConfigItemsTo);
        RegisterAction(L"SyncConfigItemsFrom", &CXMLDialogImpl::SyncConfigItemsFrom);
        RegisterAction(L"Help", &CXMLDialogImpl::RunHelp);
        RegisterAction(L"BrowseVelmorakUrl", &CXMLDialogImpl::BrowseVelmorakUrl);
        RegisterAction(L"OnOK", &CXMLDialogImpl::RunOK);
        RegisterAction(L"OnCancel", &CXMLDialogImpl::RunCancel);
    }

    // Every binding in ascending control id order; towards the items (SYNC_TO_ITEMS) the OR of
    // the location flags of the items written, from them 0.
    DWORD SyncConfigItems(int direction) { return SyncConfigBindings(*this, GetConfigBindings(), direction); }

    // The tool bar of the description (see CXmlDialogToolbar).
    [[nodiscard]] int CreateToolbar(bool resize, bool large, int* rebarId = nullptr)
    {
        return m_toolbar.Create(*this, resize, large, rebarId);
    }
    [[nodiscard]] int AddToolbarIcon(HICON icon) { return m_toolbar.AddIcon(icon); }
    void AddToolbarButton(int id, int image, const wchar_t* text)
    {
        m_toolbar.AddButton(*this, *this, id, image, text);
    }
    const CXmlDialogToolbar& GetToolbar() const { return m_toolbar; }

    // Control ids for new names and for the tool bar's buttons. Each showing hands them out
    // from the start again (the form's counter), past those the description's names keep.
    [[nodiscard]] int AllocateControlId() override
    {
        int id = Form::AllocateControlId();
        while (IsNamedControlId(id))
            id = Form::AllocateControlId();
        return id;
    }

    // The window's end: besides its controls and handlers (the dialog form), the tool bar and
    // the docked status bar are gone, so the next showing makes them afresh and lays out in a
    // client area that is not shrunk by the bars of this one.
    void OnFinalDestroy() override
    {
        Form::OnFinalDestroy();
        m_toolbar.Reset();
        m_statusBarDocked = false;
        this->SetImageOffset(0, 0);
    }

    // The client area the description lays out in: below the tool bar and above a docked
    // status bar, so that no control hides under them.
    RECT GetClientRect() override
    {
        RECT area = Form::GetClientRect();
        if (this->GetActivePanel() != -1)
            return area;
        area.top += m_toolbar.GetTopOffset();
        if (m_statusBarDocked) {
            RECT bar = this->GetControlRect(this->GetStatusBarId());
            area.bottom -= bar.bottom - bar.top;
        }
        return area;
    }

    // The dialog form's initialisation, then the description: head and body built, a
    // resizable dialog (or one that grew for its bars) laid out again, centred over its parent.
    BOOL OnInitDialog() override
    {
        Form::OnInitDialog();
        this->GetContext().m_owner = this->m_hWnd;
        SetTargetForm(this);
        LoadAndBuild(*this);
        if (IsResizable() || m_toolbar.GetTopOffset() || m_statusBarDocked) {
            Relayout(*this);
            this->DropCache();
        }
        this->CenterWindow();
        return TRUE;
    }

    // A resizable dialog lays its controls out again for its new size.
    void OnLayout(Zuli::MFC::CLayoutPass& pass) override
    {
        Form::OnLayout(pass);
        if (!pass.m_firstFlag || !IsResizable() || IsBusy())
            return;
        Relayout(*this);
        if (m_statusBarDocked)
            SendMessageW(this->GetControlWindow(this->GetStatusBarId()), WM_SIZE, 0, 0);
    }

protected:
    void OnBeforeBuild() override { RegisterStandardActions(); }

    void BindCommandAction(int id, const wchar_t* action, int code) override
    {
        // the description's "any code" of commands is the 16-bit 0xFFFF
        Bind(id, action, code == 0xFFFF ? CONTROL_EVENT_ANY : code, false);
    }
    void BindNotifyAction(int id, const wchar_t* action, int code) override { Bind(id, action, code, true); }

    void OnHeadElement(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags) override
    {
        if (IsElementNamed(element, L"background"))
            ApplyBackgroundElement(*this, element);
        else if (IsElementNamed(element, L"icon"))
            ApplyIconElement(*this, element, m_captionIcons);
    }

    void OnBodyElement(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags) override
    {
        if (IsElementNamed(element, L"toolbar"))
            BuildToolbar(element, tags);
        else if (IsElementNamed(element, L"statusbar"))
            BuildStatusBar(element, ids, tags);
    }

private:
    bool IsResizable() const { return (GetWindowLongW(this->m_hWnd, GWL_STYLE) & WS_THICKFRAME) != 0; }

    void Bind(int id, const wchar_t* action, int code, bool notify)
    {
        if (id == -1)
            return;
        auto found = m_actions.find(std::wstring(action));
        if (found == m_actions.end())
            return;
        if (notify)
            this->AddNotifyHandler(id, found->second, code);
        else
            this->AddHandler(id, found->second, code);
    }

    void BuildToolbar(XML::xml_node& element, const CTagMap& tags)
    {
        if (GetMode() != MODE_BUILD)
            return;
        bool resize = TStrW(GetAttributeText(element, L"resize")) != L"false";
        bool large = TStrW(GetAttributeText(element, L"buttons")) != L"small";
        (void)CreateToolbar(resize, large);  // the bar's id is read back from the toolbar when needed
        for (auto child = element.ChildrenBegin(); child != element.ChildrenEnd(); ++child)
            BuildToolbarChild(*child, tags);
    }

    void BuildToolbarChild(XML::xml_node& child, const CTagMap& tags)
    {
        bool noText = TStrW(GetAttributeText(child, L"defaulttext")) == L"false";
        if (IsElementNamed(child, L"configbutton")) {
            AddStandardButton(TOOLBAR_IMAGE_CONFIG, noText ? TStrW() : GetDisplayText(L"IDS_DLG_CONFIG", tags),
                              &CXMLDialogImpl::RunConfiguration);
        } else if (IsElementNamed(child, L"helpbutton")) {
            AddStandardButton(TOOLBAR_IMAGE_HELP, noText ? TStrW() : GetDisplayText(L"IDS_DLG_HELP", tags),
                              &CXMLDialogImpl::RunHelp);
        } else if (IsElementNamed(child, L"button")) {
            int id = GetControlId(EnsureElementName(child));
            int image = AddToolbarIcon(m_toolbar.LoadIcon(GetAttributeText(child, L"icon")));
            AddToolbarButton(id, image, GetDisplayText(GetAttributeText(child, L"value"), tags));
            BindEvent(child, L"onclick", 0, false);
        } else if (IsElementNamed(child, L"featurebutton")) {
            AddFeatureButton(child, tags);
        }
    }

    void AddStandardButton(int image, const TStrW& text, Action handler)
    {
        int id = this->AllocateControlId();
        AddToolbarButton(id, image, text);
        this->AddHandler(id, handler, 0);
    }

    void AddFeatureButton(const XML::xml_node& child, const CTagMap& tags)
    {
        IProductHost* product = this->GetProduct();
        const wchar_t* name = GetAttributeText(child, L"feature");
        if (!product || !product->HasFeatureID(name))
            return;
        IFeatureHost* feature = product->FindFeature(name);
        if (!feature)
            return;
        HICON icon = m_toolbar.AdoptIcon(feature->LoadFeatureIcon(m_toolbar.IsLarge()));
        TStrW text = GetDisplayText(GetAttributeText(child, L"value"), tags);
        if (text.IsEmpty())
            text = product->GetFeatureTitle(name, PRODUCT_NAME_TOOLBAR);
        int id = this->AllocateControlId();
        m_toolbar.SetFeature(id, feature);
        AddToolbarButton(id, AddToolbarIcon(icon), text);
        this->AddHandler(id, &CXMLDialogImpl::RunFeature, 0);
    }

    void BuildStatusBar(XML::xml_node& element, CXmlIdList& ids, const CTagMap& tags)
    {
        int id = GetControlId(EnsureElementName(element));
        bool docked = TStrW(GetAttributeText(element, L"resize")) != L"false";
        if (GetMode() == MODE_BUILD) {
            this->CreateStatusBar(id, docked, IsTrueAttribute(GetAttributeText(element, L"sizegrip")));
            m_statusBarDocked = docked;
        }
        if (docked || GetMode() == MODE_HEAD)
            return;
        ids.Add(id);
        RECT placed;
        ApplyCommonAttributes(element, id, tags, &placed, true);
    }

    // The standard actions.
    void SyncConfigItemsTo() { (void)SyncConfigItems(SYNC_TO_ITEMS); }
    void SyncConfigItemsFrom() { (void)SyncConfigItems(SYNC_FROM_ITEMS); }
    void RunHelp() { this->Help(); }
    void RunOK() { this->OnOK(); }
    void RunCancel() { this->OnCancel(); }
    void BrowseVelmorakUrl()
    {
        IProductHost* product = this->GetProduct();
        if (!product)
            return;
        TStrW url = product->GetWebUrl(L"logo");
        if (!url.IsEmpty())
            (void)OpenUrl(url);  // the shell reports its own failures to the user
    }
    void RunConfiguration()
    {
        if (IProductHost* product = this->GetProduct())
            this->OnAfterConfiguration(product->ShowConfiguration(this->m_hWnd));
    }
    void RunFeature()
    {
        if (IFeatureHost* feature = m_toolbar.GetFeature(this->GetCurrentControlId()))
            (void)feature->ExecuteCommand(L"");  // the feature shows its own errors
    }

    CXmlDialogToolbar m_toolbar;
    CXmlCaptionIcons m_captionIcons;
    bool m_statusBarDocked = false;
    std::map<std::wstring, Action> m_actions;
};

} // namespace Velmorak
