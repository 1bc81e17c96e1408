// The Maintain page of a safe's settings.
#include "features/safe/config/ConfigPanelSafeMaintain.h"
#include "core/base/Result.h"
#include "core/text/FormatChecked.h"
#include "features/safe/config/ColorChooser.h"
#include "ui/form/EnableControls.h"
#include "ui/form/FormBuilder.h"

namespace Velmorak {
namespace Safe {

namespace {

// Percent of the page's width kept free right of the labels that get a control beside them: room
// for "Change password..." in the product's font (at 37 it touched the button's edges).
constexpr int kLabelMarginPercent = 40;

} // namespace

void CConfigPanelSafeMaintain::CreatePanelControls()
{
    CSecureDriveConfig& config = m_safe->GetConfig();
    const bool hasColour = config.HasColor();
    m_colour = hasColour ? config.GetColor() : kDefaultColour;
    CUI* ui = GetPanelUI();
    const int labelMargin = ClientWidth() * kLabelMarginPercent / 100;

    SetFormFlags(7, TRUE);
    AddSeparator(-1, GetPanelTitle());
    AddImage(-1, ui ? ui->GetContext().m_bigIcon : nullptr);
    SetRightIndent(labelMargin);
    AddLabel(LABEL_NAME, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_ID_TITLE"));
    AdvanceLayout(4);
    AddCheckBox(BOX_OWN_COLOUR, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_COLOR"),
                config.GetUseCustomColor() && hasColour);
    AddHandler(BOX_OWN_COLOUR, &CConfigPanelSafeMaintain::OnUseColorClicked, BN_CLICKED);
    SetRightIndent(0);
    AdvanceLayout(5);
    AddLabel(-1, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_PASSWORD_MUSTBECLOSED"));
    AdvanceLayout(3);
    SetRightIndent(labelMargin);
    AddLabel(LABEL_LETTER, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_DEVICE"));
    AdvanceLayout(4);
    AddLabel(LABEL_PASSWORD, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_CHANGEPASSWORD"));
    AdvanceLayout(1);
    SetRightIndent(labelMargin);
    AddLabel(LABEL_DELETE, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_DELETE_MUSTBECLOSED"));
    SetRightIndent(0);
    AdvanceLayout(5);
    AddCheckBox(BOX_OPEN_ON_PLUGIN, LoadStringTableText(L"IDS_CONFIGPANEL_OPEN_ON_TOKEN_INSERT"),
                config.GetOpenOnTokenPlugin());
    AddCheckBox(BOX_CLOSE_ON_PLUGOUT, LoadStringTableText(L"IDS_CONFIGPANEL_CLOSE_ON_TOKEN_REMOVE"),
                config.GetCloseOnTokenPlugout());

    AddEdit(EDIT_NAME, m_safe->GetID(), FORM_EDIT_TEXT);
    PlaceBeside(Form(), EDIT_NAME, LABEL_NAME);
    AddComboBox(LIST_LETTER, L"", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL);
    PlaceBeside(Form(), LIST_LETTER, LABEL_LETTER, Zuli::FORM_COMBO_DROP_HEIGHT);
    AddPushButton(BUTTON_COLOUR, LoadStringTableText(L"IDS_SAFE_CONFIG_BUTTON_CHANGECOLOR"), 0);
    AddHandler(BUTTON_COLOUR, &CConfigPanelSafeMaintain::OnChangeColor, BN_CLICKED);
    PlaceBeside(Form(), BUTTON_COLOUR, BOX_OWN_COLOUR);
    AddPushButton(BUTTON_PASSWORD, LoadStringTableText(L"IDS_SAFE_CONFIG_BUTTON_CHANGEPASSWORD"), 0);
    AddHandler(BUTTON_PASSWORD, &CConfigPanelSafeMaintain::OnChangePassword, BN_CLICKED);
    PlaceBeside(Form(), BUTTON_PASSWORD, LABEL_PASSWORD);
    AddPushButton(BUTTON_DELETE, LoadStringTableText(L"IDS_SAFE_CONFIG_BUTTON_DELETE"), 0);
    AddHandler(BUTTON_DELETE, &CConfigPanelSafeMaintain::OnDelete, BN_CLICKED);
    PlaceBeside(Form(), BUTTON_DELETE, LABEL_DELETE);

    if (m_safe->IsClosed()) {
        EnableControls(Form(), {BUTTON_DELETE, BUTTON_PASSWORD, LIST_LETTER}, TRUE);
        FillDriveLetters();
    } else {
        EnableControls(Form(), {BUTTON_DELETE, BUTTON_PASSWORD, LIST_LETTER}, FALSE);
    }
    EnableControl(BUTTON_COLOUR, GetCheck(BOX_OWN_COLOUR) ? TRUE : FALSE);
    UpdateTokenOptions();
}

void CConfigPanelSafeMaintain::UpdateTokenOptions()
{
    const BOOL keyDevice = m_safe->GetPasswordInfo().GetType() == L"KEY_DEVICE" ? TRUE : FALSE;
    EnableControls(Form(), {BOX_OPEN_ON_PLUGIN, BOX_CLOSE_ON_PLUGOUT}, keyDevice);
}

void CConfigPanelSafeMaintain::FillDriveLetters()
{
    TArray<TStrW> letters;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const wchar_t root[] = {letter, L':', L'\\', 0};
        const wchar_t device[] = {letter, L':', 0};
        const UINT type = GetDriveTypeW(root);
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
            letters.Add(TStrW(device));
    }
    const int fallback = letters.GetCount() - 1 < 1 ? 0 : letters.GetCount() - 1;
    TStrW preferred = m_safe->GetConfig().GetDevice().ToUpper();
    if (preferred.IsEmpty())
        preferred = L"X:";
    int selected = -1;
    for (int i = 0; i < letters.GetCount() && selected < 0; ++i) {
        if (letters[i] == preferred)
            selected = i;
    }
    if (selected < 0) {
        selected = fallback;
        CUI* ui = GetPanelUI();
        const TStrW name = m_safe->GetID();
        const TStrW other = selected < letters.GetCount() ? letters[selected] : TStrW(L"");
        // a translated text is only ever filled with these four texts, never interpreted
        if (ui)
            // a notice: nothing follows from how it was closed
            (void)ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_USING_OTHER_DEVICE"),
                                                    {preferred, name, name, other}),
                                      nullptr, 0);
    }
    SetComboItems(LIST_LETTER, &letters);
    if (selected < letters.GetCount())
        SetEditSelection(LIST_LETTER, selected, selected, FALSE);
}

void CConfigPanelSafeMaintain::OnUseColorClicked()
{
    EnableControl(BUTTON_COLOUR, GetCheck(BOX_OWN_COLOUR) ? TRUE : FALSE);
}

void CConfigPanelSafeMaintain::OnChangeColor()
{
    CUI* ui = GetPanelUI();
    COLORREF colour = m_colour;
    if (ChooseSafeColor(ui ? ui->GetContext().m_owner : nullptr, colour))
        m_colour = colour;
}

void CConfigPanelSafeMaintain::OnChangePassword()
{
    (void)m_safe->ChangePassword(GetPanelUI()); // the change reports its own failures
    UpdateTokenOptions();
}

void CConfigPanelSafeMaintain::OnDelete()
{
    TStrW name = m_safe->GetID();
    const int result = m_collection->DeleteDrive(GetPanelUI(), &name);
    if (result == RESULT_USER_CANCELED)
        return;
    // The safe may be gone: no page may apply anything to it.
    (void)GetConfigForm()->EndCancel();
}

int CConfigPanelSafeMaintain::ApplyName()
{
    CUI* ui = GetPanelUI();
    const TStrW name = GetControlText(EDIT_NAME);
    if (name.GetLength() > kMaxNameLength) {
        if (ui)
            // a notice: nothing follows from how it was closed
            (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_TOOLONG"), nullptr, 0);
        return RESULT_PARAMETER_TOOLONG;
    }
    const TStrW lower = name.ToLower();
    if (lower == m_safe->GetID().ToLower())
        return RESULT_SUCCESS; // another letter case alone keeps the stored name
    const int result = m_collection->ValidateNewID(name);
    if (result == RESULT_ITEM_EXISTS) {
        if (ui)
            ui->ErrorDlg(FormatChecked(ui->LoadString(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_EXISTS"), {lower}), 0);
        return result;
    }
    if (result != RESULT_SUCCESS) {
        if (ui)
            ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_SETUP_ID_ERR_SAFEID_INVALID"), 0);
        return result;
    }
    return m_safe->SetID(name);
}

void CConfigPanelSafeMaintain::ApplyPanel()
{
    CSecureDriveConfig& config = m_safe->GetConfig();
    if (GetCheck(BOX_OWN_COLOUR)) {
        config.SetUseCustomColor(1);
        config.SetColor(m_colour);
    } else {
        config.SetUseCustomColor(0);
    }
    if (ApplyName() != RESULT_SUCCESS)
        return;
    if (m_safe->IsClosed() && GetSelectedIndex(LIST_LETTER) >= 0) {
        TStrW letter = GetControlText(LIST_LETTER);
        config.SetDevice(letter.ToUpper());
    }
    config.SetOpenOnTokenPlugin(GetCheck(BOX_OPEN_ON_PLUGIN) ? 1 : 0);
    config.SetCloseOnTokenPlugout(GetCheck(BOX_CLOSE_ON_PLUGOUT) ? 1 : 0);
}

} // namespace Safe
} // namespace Velmorak
