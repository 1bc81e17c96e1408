// The shredder's page of the configuration dialog.
#include "features/shredder/settings/ConfigPanelShredMode.h"
#include "core/base/Result.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "ui/form/EnableControls.h"
#include "ui/form/Form.h"

namespace Velmorak {

namespace {

const wchar_t kIcon[] = L"IDI_ERASE";
const wchar_t* const kSchemeTexts[] = {L"IDS_CONFIGPANEL_SHREDMODE_0", L"IDS_CONFIGPANEL_SHREDMODE_1",
                                       L"IDS_CONFIGPANEL_SHREDMODE_2"};

} // namespace

TStrW CConfigPanelShredMode::GetPanelTitle()
{
    return LoadStringTableText(L"IDS_CONFIGPANEL_TRACE_DESTRUCTION_METHOD");
}

HICON CConfigPanelShredMode::GetPanelIcon()
{
    return GetResourceProvider().LoadIcon(kIcon);
}

HICON CConfigPanelShredMode::GetPanelSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIcon);
}

int CConfigPanelShredMode::CreatePanelControls(IForm* form)
{
    if (!form)
        return RESULT_PARAMETER_INVALID;
    m_form = form;
    RemoveAllHandlers();
    form->AddSeparator(-1, GetPanelTitle());
    form->AddImage(-1, GetPanelIcon());
    form->AddLabel(-1, LoadStringTableText(L"IDS_CONFIGPANEL_TRACE_DESTRUCTION_METHOD_LABEL"));
    // A stored scheme outside the buttons' range checks none and is written back unchanged.
    m_selected = uint8_t(m_config->m_shredderMode.ReadEffective() & 0xFF);
    for (int scheme = 0; scheme < SCHEME_COUNT; ++scheme) {
        const int id = BUTTON_FIRST_SCHEME + scheme;
        form->AddRadioButton(id, LoadStringTableText(kSchemeTexts[scheme]), scheme == m_selected);
        AddHandler(id, &CConfigPanelShredMode::OnSchemeClicked, BN_CLICKED);
    }
    if (m_config->m_shredderModePolicy.ReadEffective())
        EnableControls(*form, {BUTTON_FIRST_SCHEME + 2, BUTTON_FIRST_SCHEME + 1, BUTTON_FIRST_SCHEME}, FALSE);
    return RESULT_SUCCESS;
}

int CConfigPanelShredMode::ApplyPanel()
{
    m_config->m_shredderMode.WriteUser(m_selected);
    return RESULT_SUCCESS;
}

void CConfigPanelShredMode::OnSchemeClicked()
{
    m_selected = uint8_t(GetCurrentControlId() - BUTTON_FIRST_SCHEME);
}

} // namespace Velmorak
