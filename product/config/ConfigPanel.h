// IConfigPanel, IConfigUI and TConfigPanel: a page of the configuration dialog and the form it
// lives on. A panel names itself, gives its icon, builds its controls on the form that the dialog
// hands to it and writes its values when the user presses OK; the panel base shows the restart
// message after an Apply that changed something that takes effect only at the next start.
#pragma once
#include "core/placeholders/TagMap.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include "ui/form/ControlHandler.h"
#include "ui/form/FormHatch.h"

namespace Velmorak {

// The form interface of the configuration dialog and of its panel windows.
class IConfigUI : public IForm {
public:
    // The UI service whose messages belong to the dialog.
    virtual CUI* GetUI() = 0;
    // Presses OK: 40 (RESULT_USER_CANCELED's value) when a panel vetoes and the dialog stays
    // open, else 0.
    [[nodiscard]] virtual int EndOK() = 0;
    [[nodiscard]] virtual int EndCancel() = 0;
};

class IConfigPanel {
public:
    virtual ~IConfigPanel() = default;
    virtual void GetName(TStrW& name) = 0;
    virtual HICON GetIcon() = 0;
    virtual HICON GetSmallIcon() = 0;
    // A WM_COMMAND or WM_NOTIFY of one of the panel's controls, dispatched to the handlers that
    // the panel registered for the id and code.
    virtual void OnControlEvent(int id, WORD code) {}
    virtual void OnControlEventEx(int id, int code, NMHDR* record) {}
    void OnCommand(int id, int code) { OnControlEvent(id, WORD(code)); }
    virtual void CreateControls() {}
    virtual void SetForm(IConfigUI* form) = 0;
    virtual void Apply() = 0;
    // Called once, right after SetForm.
    [[nodiscard]] virtual int Reset() = 0;
    // The dialog window is going away (after OK and after Cancel).
    [[nodiscard]] virtual int OnClose() { return 0; }
    // Non-zero keeps the dialog open on OK; the panel says why itself.
    [[nodiscard]] virtual int VetoOK() { return 0; }
    virtual IConfigUI* GetConfigForm() = 0;
};

using CConfigPanels = TArray<IConfigPanel*, IConfigPanel*>;

// An icon that a panel takes from a loader handing out new ones, once, and destroys with itself
// (the dialog copies it into its image list).
class COwnedIcon {
public:
    COwnedIcon() = default;
    ~COwnedIcon()
    {
        if (m_icon)
            DestroyIcon(m_icon);
    }
    COwnedIcon(const COwnedIcon&) = delete;
    COwnedIcon& operator=(const COwnedIcon&) = delete;
    template <class LOAD>
    HICON Get(LOAD load)
    {
        if (!m_icon)
            m_icon = load();
        return m_icon;
    }

private:
    HICON m_icon = nullptr;
};

// The panel base: control operations called on the panel run on its form (the hatch), control
// events reach the member functions T registered, and the restart flag drives the message.
template <class T>
class TConfigPanel : public CControlHandlerImpl<T, CFormHatchImpl<IConfigPanel, IConfigUI>> {
    using Hatch = CFormHatchImpl<IConfigPanel, IConfigUI>;

public:
    void SetForm(IConfigUI* form) override { Hatch::SetForm(form); }
    IConfigUI* GetConfigForm() override { return Hatch::GetForm(); }
    HICON GetSmallIcon() override { return nullptr; }
    [[nodiscard]] int Reset() override
    {
        m_needRestart = 0;
        return 0;
    }
    // The last step of every Apply: the restart message, named after the product.
    void Apply() override
    {
        if (!m_needRestart)
            return;
        CUI* ui = GetConfigForm() ? GetConfigForm()->GetUI() : nullptr;
        if (!ui)
            return;
        CProduct* product = ui->GetProductObject();
        CTagMap tags(L"APPNAME", product ? product->GetVerboseName(VERSIONLEVEL_NONE) : TStrW());
        (void)ui->ShowInformation(tags.Expand(ui->LoadString(L"IDS_MSG_NEEDRESTART")), nullptr, 0); // information only
    }

    [[nodiscard]] int NeedsRestart() const { return m_needRestart; }
    void SetNeedRestart(int on) { m_needRestart = on ? 1 : 0; }

private:
    int m_needRestart = 0;
};

} // namespace Velmorak
