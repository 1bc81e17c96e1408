// The secure-surfing pages of the configuration dialog.
#include "features/securesurfing/panels/ConfigPanelSecureSurfing.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/StringTable.h"
#include "core/text/TextConversion.h"
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include <commctrl.h>
#include <cmath>

namespace Velmorak {
namespace SecureSurfing {

namespace {

const wchar_t kRouletteProtocol[] = L"HTTP";
const wchar_t kIconActive[] = L"IDI_SECURESURFING_ACTIVE";
const wchar_t kIconInactive[] = L"IDI_SECURESURFING_INACTIVE";
const wchar_t kIconDisplay[] = L"IDI_SECURESURFING_DISPLAY";

HICON PanelIcon(IConfigUI* form, const wchar_t* name, bool large)
{
    CUI* ui = form ? form->GetUI() : nullptr;
    if (!ui)
        return nullptr;
    return large ? ui->LoadIconFromResources(name) : ui->LoadSmallIconFromResources(name);
}

TStrW DecimalText(DWORD value)
{
    wchar_t text[16] = {};
    _snwprintf(text, 15, L"%lu", static_cast<unsigned long>(value));
    return TStrW(text);
}

// The texts of a map's values in its order, with the text of the key to select (the fallback's
// when no key matches).
TStrW FillTexts(const CTagMap& map, const TStrW& key, const wchar_t* fallback, TArray<TStrW>& texts)
{
    TStrW selected = map.GetTag(fallback);
    for (int i = 0; i < map.GetCount(); ++i) {
        texts.Add(map.GetValueAt(i));
        if (map.GetKeyAt(i).Compare(key) == 0)
            selected = map.GetValueAt(i);
    }
    return selected;
}

} // namespace

double RoulettePercentFromSpeed(DWORD seconds)
{
    const double percent = 100.0 - (double(seconds) - 1.0) * 1.6949153;
    return percent > 100.0 ? 100.0 : percent;
}

DWORD RouletteSpeedFromPercent(double percent)
{
    const long p = long(std::trunc(percent));
    return DWORD((5900 - 59 * p) / 100 + 1);
}

// ---- main page

void CConfigPanelSecureSurfing::FillMaps()
{
    m_modes = CTagMap();
    m_modes.SetTag(L"0", LoadStringTableText(L"IDS_CONFIGPANEL_ANONYMIZE_MODE_0"));
    m_modes.SetTag(L"1", LoadStringTableText(L"IDS_CONFIGPANEL_ANONYMIZE_MODE_1"));
    m_intervals = CTagMap();
    m_intervals.SetTag(L"60", LoadStringTableText(L"IDS_CONFIGPANEL_AUTOCHECK_MODE_0"));
    m_intervals.SetTag(L"30", LoadStringTableText(L"IDS_CONFIGPANEL_AUTOCHECK_MODE_1"));
    m_intervals.SetTag(L"10", LoadStringTableText(L"IDS_CONFIGPANEL_AUTOCHECK_MODE_2"));
}

void CConfigPanelSecureSurfing::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_SECURESURFING_CONFIGPANEL_NAME");
}

HICON CConfigPanelSecureSurfing::GetIcon()
{
    return PanelIcon(GetConfigForm(), kIconActive, true);
}

HICON CConfigPanelSecureSurfing::GetSmallIcon()
{
    return PanelIcon(GetConfigForm(), kIconActive, false);
}

void CConfigPanelSecureSurfing::CreateControls()
{
    FillMaps();
    if (!m_engine)
        return;
    // an agent that cannot be locked leaves the values as they are: the page shows them all the same
    const SecureSurfingEngine::CAgentSettingsLock lock(*m_engine);
    CSecureSurfingEngineConfig& config = m_engine->GetConfig();

    AddSeparator(-1, LoadStringTableText(L"IDS_CONFIGPANEL_ANONYMIZE_MODE_TITLE"));
    AddImage(-1, GetIcon());
    AddLabel(-1, LoadStringTableText(L"IDS_CONFIGPANEL_ANONYMIZE_MODE_DETAIL"));
    TArray<TStrW> modes;
    const TStrW mode = FillTexts(m_modes, DecimalText(config.GetAnonymizeMode()), L"0", modes);
    AddComboBox(ID_ANONYMIZEMODE, mode, &modes, CBS_DROPDOWNLIST);
    AdvanceLayout(6);

    AddSeparator(-1, LoadStringTableText(L"IDS_CONFIGPANEL_PROXYCHANGE_TITLE"));
    AddCheckBox(ID_ROULETTE, LoadStringTableText(L"IDS_CONFIGPANEL_PROXYCHANGE_AUTOMATIC"),
                config.IsRoulette(kRouletteProtocol) != 0);
    AddLabel(-1, LoadStringTableText(L"IDS_CONFIGPANEL_PROXYCHANGE_HOWFAST"));
    const double percent = RoulettePercentFromSpeed(config.GetRouletteSpeed(kRouletteProtocol));
    const int slow = AllocateControlId(), fast = AllocateControlId();
    AddTrackBar(ID_ROULETTESPEED, float(percent), slow, LoadStringTableText(L"IDS_CONFIGPANEL_PROXYCHANGE_SLOW"), fast,
                LoadStringTableText(L"IDS_CONFIGPANEL_PROXYCHANGE_FAST"), ID_ROULETTESPEEDTEXT, L"               ");
    // the end labels a unit higher on each side, so that no font's line is cut
    for (int label : {slow, fast}) {
        RECT rect = GetControlRect(label);
        rect.top -= 1;
        rect.bottom += 1;
        SetControlRect(label, rect);
    }
    AdvanceLayout(6);

    AddSeparator(-1, LoadStringTableText(L"IDS_CONFIGPANEL_AUTOCHECK_TITLE"));
    AddLabel(-1, LoadStringTableText(L"IDS_CONFIGPANEL_AUTOCHECK_HOWFAST"));
    TArray<TStrW> intervals;
    const TStrW interval = FillTexts(m_intervals, DecimalText(m_engine->GetCheckInterval()), L"30", intervals);
    AddComboBox(ID_CHECKINTERVAL, interval, &intervals, CBS_DROPDOWNLIST);
    AddCheckBox(ID_IDLEDISCONNECT, LoadStringTableText(L"IDS_CONFIGPANEL_AUTOCHECK_IDLE_DISCONNECT"),
                m_engine->GetIdleToDisconnect() != 0);

    AddHandler(ID_ROULETTESPEED, &CConfigPanelSecureSurfing::OnSpeedChanged);
    OnSpeedChanged();
}

void CConfigPanelSecureSurfing::OnSpeedChanged()
{
    TArray<TStrW> args;
    const DWORD seconds = RouletteSpeedFromPercent(GetProgress(ID_ROULETTESPEED));
    args.Add(DecimalText(seconds));
    args.Add(LoadStringTableText(seconds == 1 ? L"IDS_DLG_SECOND" : L"IDS_DLG_SECONDS"));
    SetControlText(ID_ROULETTESPEEDTEXT, FormatText(L"{0} {1}", args));
}

TStrW CConfigPanelSecureSurfing::SelectedKey(int id, const CTagMap& map)
{
    const int index = GetSelectedIndex(id);
    return map.GetKeyAt(index >= 0 && index < map.GetCount() ? index : 0);
}

void CConfigPanelSecureSurfing::Apply()
{
    if (m_engine && m_modes.GetCount() > 0 && HasControl(ID_ANONYMIZEMODE)) {
        // an agent that cannot be locked still gets the values: it reads them at its next start
        const SecureSurfingEngine::CAgentSettingsLock lock(*m_engine);
        CSecureSurfingEngineConfig& config = m_engine->GetConfig();
        config.SetAnonymizeMode(DWORD(ParseLong(SelectedKey(ID_ANONYMIZEMODE, m_modes))));
        config.SetRoulette(kRouletteProtocol, GetCheck(ID_ROULETTE) ? 1 : 0);
        config.SetRouletteSpeed(kRouletteProtocol, RouletteSpeedFromPercent(GetProgress(ID_ROULETTESPEED)));
        m_engine->SetAutoCheck(1);   // the interval chosen is always checked
        config.SetCheckInterval(DWORD(ParseLong(SelectedKey(ID_CHECKINTERVAL, m_intervals))));
        m_engine->SetIdleToDisconnect(GetCheck(ID_IDLEDISCONNECT) ? kIdleMinutes : 0);
        (void)m_engine->UpdateConfig();   // the agent reads the values again at its next start otherwise
    }
    TConfigPanel<CConfigPanelSecureSurfing>::Apply();
}

// ---- excluded sites

CConfigPanelSecureSurfingBlacklist::CConfigPanelSecureSurfingBlacklist()
{
    m_sites.SetCompareFunction(CompareStringElements);
}

void CConfigPanelSecureSurfingBlacklist::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_SECURESURFING_BLACKLIST_CONFIGPANEL_NAME");
}

HICON CConfigPanelSecureSurfingBlacklist::GetIcon()
{
    return PanelIcon(GetConfigForm(), kIconInactive, true);
}

HICON CConfigPanelSecureSurfingBlacklist::GetSmallIcon()
{
    return PanelIcon(GetConfigForm(), kIconInactive, false);
}

void CConfigPanelSecureSurfingBlacklist::CreateControls()
{
    m_sites.RemoveAll();
    if (m_engine) {
        const SecureSurfingEngine::CAgentSettingsLock lock(*m_engine);   // see CreateControls above
        (void)m_engine->GetExcludeList(m_sites);   // none stored: an empty list
        m_sites.SortAscending();
    }

    AddSeparator(-1, LoadStringTableText(L"IDS_CONFIGPANEL_BLACKLIST_TITLE"));
    AddImage(-1, GetIcon());
    AddLabel(-1, LoadStringTableText(L"IDS_CONFIGPANEL_BLACKLIST_DETAIL"));
    AddEdit(ID_SITE, L"", 0);
    AddPushButton(ID_ADD, LoadStringTableText(L"IDS_CONFIGPANEL_BLACKLIST_ADD"), 0);
    m_list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                             0, 0, 10, 10, GetFormWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_list) {
        ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT);
        AttachControl(ID_LIST, m_list);
    }
    AddPushButton(ID_REMOVE, LoadStringTableText(L"IDS_CONFIGPANEL_BLACKLIST_REMOVE"), 0);

    // dialog units: the edit two thirds wide with the Add button beside it, the list below both
    const RECT client = GetClientRect();
    const int w = client.right - client.left;
    RECT edit = GetControlRect(ID_SITE);
    edit.right = edit.left + (w - 20) / 3 * 2 - 5;
    edit.bottom += 3;   // room for a whole line of the font
    SetControlRect(ID_SITE, edit);
    RECT add = GetControlRect(ID_ADD);
    const int addWidth = add.right - add.left, addHeight = add.bottom - add.top;
    add.left = edit.right + 5;
    add.right = add.left + addWidth;
    add.top = edit.top + ((edit.bottom - edit.top) - addHeight) / 2;
    add.bottom = add.top + addHeight;
    SetControlRect(ID_ADD, add);
    const RECT list = {edit.left, edit.bottom + 5, edit.left + w - 20, edit.bottom + 145};
    SetControlRect(ID_LIST, list);
    RECT remove = GetControlRect(ID_REMOVE);
    const int removeHeight = remove.bottom - remove.top;
    remove = {add.left, list.bottom + 5, list.right, list.bottom + 5 + removeHeight};
    SetControlRect(ID_REMOVE, remove);

    if (m_list) {
        RECT pixels = {};
        ::GetClientRect(m_list, &pixels);
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH;
        column.cx = pixels.right - pixels.left - 20;
        (void)ListView_InsertColumn(m_list, 0, &column);   // the index; a list without its column shows no text
    }
    AddHandler(ID_ADD, &CConfigPanelSecureSurfingBlacklist::OnAdd, BN_CLICKED);
    AddHandler(ID_REMOVE, &CConfigPanelSecureSurfingBlacklist::OnRemove, BN_CLICKED);
    FillList();
}

void CConfigPanelSecureSurfingBlacklist::FillList()
{
    if (m_list) {
        (void)ListView_DeleteAllItems(m_list);   // TRUE or FALSE; the rows go with the texts below
        for (int i = 0; i < m_sites.GetCount(); ++i) {
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = const_cast<wchar_t*>(m_sites[i].GetBuffer() ? m_sites[i].GetBuffer() : L"");
            (void)ListView_InsertItem(m_list, &item);   // a row the control refuses is not shown; m_sites keeps it
        }
    }
    EnableControl(ID_REMOVE, m_sites.GetCount() > 0 ? TRUE : FALSE);
}

void CConfigPanelSecureSurfingBlacklist::SelectItem(int index)
{
    if (!m_list || index < 0)
        return;
    ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(m_list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    (void)ListView_EnsureVisible(m_list, index, FALSE);   // scrolling only
}

void CConfigPanelSecureSurfingBlacklist::OnAdd()
{
    const TStrW site = GetSiteFromURL(GetControlText(ID_SITE));
    if (site.IsEmpty())
        return;
    m_sites.Add(site);
    (void)m_sites.RemoveDuplicates();   // the number removed
    m_sites.SortAscending();
    FillList();
    SelectItem(m_sites.Find(site));
    SetControlText(ID_SITE, L"");
}

void CConfigPanelSecureSurfingBlacklist::OnRemove()
{
    const int selected = m_list ? ListView_GetNextItem(m_list, -1, LVNI_SELECTED) : -1;
    if (selected < 0 || selected >= m_sites.GetCount())
        return;
    (void)m_sites.RemoveAt(selected);   // the index was checked above
    FillList();
    if (m_sites.GetCount() > 0)
        SelectItem(selected < m_sites.GetCount() ? selected : m_sites.GetCount() - 1);
}

void CConfigPanelSecureSurfingBlacklist::Apply()
{
    if (m_engine && HasControl(ID_LIST)) {
        const SecureSurfingEngine::CAgentSettingsLock lock(*m_engine);   // see Apply above
        (void)m_engine->SetExcludeList(m_sites);   // returns the count written
        (void)m_engine->UpdateConfig();   // see Apply above
    }
    TConfigPanel<CConfigPanelSecureSurfingBlacklist>::Apply();
}

int CConfigPanelSecureSurfingBlacklist::OnClose()
{
    m_list = nullptr;   // the form destroys the window with its page
    return 0;
}

// ---- display

CConfigPanelSecureSurfingDisplay::CConfigPanelSecureSurfingDisplay()
{
    SetControlId(L"CtrlCheckShowGlobe", ID_SHOWGLOBE);
    AddConfigItem(L"m_configItems.m_bShowGlobe", &m_showGlobe);
}

void CConfigPanelSecureSurfingDisplay::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_SECURESURFING_CONFIGPANEL_DISPLAY_NAME");
}

HICON CConfigPanelSecureSurfingDisplay::GetIcon()
{
    return PanelIcon(GetConfigForm(), kIconDisplay, true);
}

HICON CConfigPanelSecureSurfingDisplay::GetSmallIcon()
{
    return PanelIcon(GetConfigForm(), kIconDisplay, false);
}

void CConfigPanelSecureSurfingDisplay::CreateControls()
{
    IConfigUI* form = GetConfigForm();
    CUI* ui = form ? form->GetUI() : nullptr;
    CProduct* product = ui ? ui->GetProductObject() : nullptr;
    if (!product)
        return;   // no configuration to show
    m_showGlobe.Bind(product->GetConfig());
    CXMLConfigPanel<CConfigPanelSecureSurfingDisplay>::CreateControls();
    // The description's binding shows a missing value as 0, but the main dialog reads the
    // default (the globe) then.
    SetCheck(ID_SHOWGLOBE, m_showGlobe.ReadEffective() ? 1 : 0);
}

void CConfigPanelSecureSurfingDisplay::Apply()
{
    if (m_showGlobe.GetConfig() && HasControl(ID_SHOWGLOBE)) {
        const int checked = GetCheck(ID_SHOWGLOBE) ? 1 : 0;
        if (checked != (m_showGlobe.ReadEffective() ? 1 : 0))
            m_showGlobe.WriteUser(checked);
    }
    TConfigPanel<CConfigPanelSecureSurfingDisplay>::Apply();
}

} // namespace SecureSurfing
} // namespace Velmorak
