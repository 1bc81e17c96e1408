// TConfigPanelSafe: the base of the four settings pages of one safe in the configuration dialog.
// A page knows the safe and the collection that holds it (neither owned), names itself and its
// icon through T's constants, builds its controls when the dialog builds its pages and writes
// them when the dialog is confirmed; actions of its buttons act at once.
#pragma once
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "features/safe/drive/MultidriveSafe.h"
#include "features/safe/drive/SecureDrive.h"
#include "product/config/ConfigPanel.h"

namespace Velmorak {
namespace Safe {

// Moves a control beside a label (or a check box): its left edge on the label's right edge, its
// right edge on the form's, its height kept and its middle on the label's. extraHeight is room
// the control's window needs below what it shows (a drop-down list's open list).
void PlaceBeside(IForm& form, int id, int labelId, int extraHeight = 0);

// T provides kTitleKey and kIconName, CreatePanelControls() and ApplyPanel().
template <class T>
class TConfigPanelSafe : public TConfigPanel<T> {
public:
    TConfigPanelSafe(IMultidriveSafe* collection, ISecureDrive* safe) : m_collection(collection), m_safe(safe) {}

    TStrW GetPanelTitle() { return LoadStringTableText(T::kTitleKey); }
    void GetName(TStrW& name) override { name = GetPanelTitle(); }
    HICON GetIcon() override { return m_icon.Get([] { return GetResourceProvider().LoadIcon(T::kIconName); }); }
    HICON GetSmallIcon() override
    {
        return m_smallIcon.Get([] { return GetResourceProvider().LoadIconSmall(T::kIconName); });
    }
    // The pages never refuse OK: a refused name is told and the rest still applies.
    [[nodiscard]] int HasPanelError() { return 0; }
    [[nodiscard]] int VetoOK() override { return HasPanelError(); }
    void CreateControls() override
    {
        this->RemoveAllHandlers();
        static_cast<T*>(this)->CreatePanelControls();
    }
    void Apply() override
    {
        static_cast<T*>(this)->ApplyPanel();
        TConfigPanel<T>::Apply();
    }

    ISecureDrive* GetSafe() const { return m_safe; }
    IMultidriveSafe* GetCollection() const { return m_collection; }

protected:
    // The configuration dialog's UI service: messages and actions of the page go through it.
    CUI* GetPanelUI() { return this->GetConfigForm() ? this->GetConfigForm()->GetUI() : nullptr; }
    IForm& Form() { return *this->GetConfigForm(); }
    // Width of the form's client rectangle in layout units.
    [[nodiscard]] int ClientWidth()
    {
        RECT client = this->GetConfigForm()->GetClientRect();
        return client.right - client.left;
    }

    IMultidriveSafe* m_collection;
    ISecureDrive* m_safe;

private:
    COwnedIcon m_icon;
    COwnedIcon m_smallIcon;
};

} // namespace Safe
} // namespace Velmorak
