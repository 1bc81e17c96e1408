// The secure-surfing main dialog.
#include "features/securesurfing/service/DlgSecureSurfing.h"
#include "core/base/Result.h"
#include "core/ipc/IPCMessage.h"
#include "core/ipc/ProductStation.h"
#include "core/resources/Language.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/GdiObjects.h"
#include "core/system/KernelHandle.h"
#include "core/system/Url.h"
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "features/securesurfing/display/MapRefresh.h"
#include "features/securesurfing/display/ServerPlaces.h"
#include "features/securesurfing/service/SecureSurfing.h"
#include "product/framework/Product.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/units/DialogUnits.h"
#include <psapi.h>
#include <shellapi.h>

namespace Velmorak {
namespace SecureSurfing {

const wchar_t kChangePanelMethod[] = L"SecureSurfing.MainDlg.ChangePanel";

namespace {

const wchar_t* const kTabBitmaps[2] = {L"BMP_SECURESURFING_MAINSCREEN_TAB0", L"BMP_SECURESURFING_MAINSCREEN_TAB1"};
const wchar_t* const kButtonBitmaps[6] = {
    L"BMP_SECURESURFING_MSBUTTON_OFF", L"BMP_SECURESURFING_MSBUTTON_OFF_FOCUSED",
    L"BMP_SECURESURFING_MSBUTTON_OFF_PRESSED", L"BMP_SECURESURFING_MSBUTTON_ON",
    L"BMP_SECURESURFING_MSBUTTON_ON_FOCUSED", L"BMP_SECURESURFING_MSBUTTON_ON_PRESSED",
};

struct CNamedControl {
    const wchar_t* name;
    int id;
};

const CNamedControl kControls[] = {
    {L"CtrlPanelAnonymity", 0},
    {L"CtrlPanelComfortAndSecurity", 1},
    {L"CtrlButtonAnonymity", 2},
    {L"CtrlButtonComfortAndSecurity", 3},
    {L"CtrlButtonToggleSecureSurfing", 4},
    {L"CtrlButtonCheckAnonymity", 5},
    {L"CtrlButtonStatus", 6},
    {L"CtrlImageHook", 7},
    {L"CtrlHeaderFilteredContent", 8},
    {L"CtrlLabelPopupWindowsName", 9},
    {L"CtrlLabelPopupWindowsValue", 10},
    {L"CtrlLabelCookiesName", 11},
    {L"CtrlLabelCookiesValue", 12},
    {L"CtrlLabelJavaScriptsName", 13},
    {L"CtrlLabelJavaScriptsValue", 14},
    {L"CtrlLabelActiveXName", 15},
    {L"CtrlLabelActiveXValue", 16},
    {L"CtrlHeaderCurrentCloaking", 17},
    {L"CtrlImageFlag", 18},
    {L"CtrlLabelCountry", 19},
    {L"CtrlLabelIP", 20},
    {L"CtrlLabelClickToSurf", 21},
    {L"CtrlLabelRealIP", 22},
    {L"CtrlLabelAnonymizedApplications", 23},
    {L"CtrlImageAppIcon0", 24},
    {L"CtrlImageAppIcon1", 25},
    {L"CtrlImageAppIcon2", 26},
    {L"CtrlImageAppIcon3", 27},
    {L"CtrlImageAppIcon4", 28},
    {L"CtrlImageAppIcon5", 29},
    {L"CtrlImageAppIcon6", 30},
    {L"CtrlImageAppIcon7", 31},
    {L"CtrlImageAppIcon8", 32},
    {L"CtrlImageAppIcon9", 33},
    {L"CtrlWorldMap", 59},
};

// The server block and the country pair, in the order they are switched.
const int kServerBlock[] = {18, 20, 19, 23, 17};
const int kCountryPair[] = {18, 19};

// A text for the window calls, which take no null buffer.
const wchar_t* Text(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

// The path of the process's main module; empty when it cannot be opened or has none.
TStrW ProcessPath(DWORD process)
{
    const CKernelHandle handle(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process));
    if (!handle)
        return TStrW();
    HMODULE first = nullptr;
    DWORD needed = 0;
    std::unique_ptr<wchar_t[]> path(new wchar_t[32768]);
    const bool found = EnumProcessModules(handle.Get(), &first, sizeof(first), &needed) && needed &&
                       GetModuleFileNameExW(handle.Get(), first, path.get(), 32768) != 0;
    return found ? TStrW(path.get()) : TStrW();
}

} // namespace

CDlgSecureSurfing::CDlgSecureSurfing(CUI& ui, ISecureSurfing* service,
                                     SecureSurfingEngine::ISecureSurfingEngine* engine, int firstPanel)
    : m_ui(ui), m_callerOwner(ui.GetContext().m_owner), m_service(service), m_engine(engine), m_featureState(*this),
      m_firstPanel(firstPanel)
{
    CopyFrom(&ui);
    const DWORD now = GetTickCount();
    m_lastProxyCheck = m_lastListUpdate = m_lastRealAddress = m_lastIcons = m_lastMapRefresh = now;
    for (const CNamedControl& control : kControls)
        SetControlId(control.name, control.id);
    AddConfigItem(L"m_engineConfigItems.m_bFilterAgentID", &m_filters.m_bFilterAgentID);
    AddConfigItem(L"m_engineConfigItems.m_strAlternativeAgentID", &m_filters.m_strAlternativeAgentID);
    AddConfigItem(L"m_engineConfigItems.m_bFilterActiveX", &m_filters.m_bFilterActiveX);
    AddConfigItem(L"m_engineConfigItems.m_bFilterCookies", &m_filters.m_bFilterCookies);
    AddConfigItem(L"m_engineConfigItems.m_bFilterReferer", &m_filters.m_bFilterReferer);
    AddConfigItem(L"m_engineConfigItems.m_bFilterScripts", &m_filters.m_bFilterScripts);
    AddConfigItem(L"m_engineConfigItems.m_bFilterScriptsPopupWindow", &m_filters.m_bFilterScriptsPopupWindow);
    AddConfigItem(L"m_engineConfigItems.m_bFilterScriptsOnClose", &m_filters.m_bFilterScriptsOnClose);
    AddConfigItem(L"m_engineConfigItems.m_bFilterScriptsMouseFunction", &m_filters.m_bFilterScriptsMouseFunction);
    AddConfigItem(L"m_engineConfigItems.m_bFilterScriptsBackgroundSound",
                  &m_filters.m_bFilterScriptsBackgroundSound);
    if (m_engine)
        m_realAddress.reset(new CRealAddress(m_engine->GetRegistryPath()));
}

CDlgSecureSurfing::~CDlgSecureSurfing()
{
    if (m_crosshair)
        ImageList_Destroy(m_crosshair);
    m_ui.GetContext().m_owner = m_callerOwner;
}

int CDlgSecureSurfing::Run(CUI& ui, ISecureSurfing& service, HWND parent, int panel)
{
    // a main dialog open in another instance shows the panel asked for
    int remotePanel = panel == 1 ? 1 : 0;
    CIPCMessage call(kChangePanelMethod, &GetProductStation());
    call.AddOut(remotePanel);
    (void)call.Send();   // no other instance: this one opens the dialog
    CDlgSecureSurfing dialog(ui, &service, service.GetEngine(), panel);
    (void)dialog.DoModal(parent);   // OK and Cancel both end the feature's page
    return RESULT_SUCCESS;
}

void CDlgSecureSurfing::RegisterStandardActions()
{
    CXMLDialogImpl::RegisterStandardActions();
    RegisterAction(L"OnAnonymity", &CDlgSecureSurfing::OnAnonymity);
    RegisterAction(L"OnComfortAndSecurity", &CDlgSecureSurfing::OnComfortAndSecurity);
    RegisterAction(L"OnToggleSecureSurfing", &CDlgSecureSurfing::Guarded<&CDlgSecureSurfing::OnToggleSecureSurfing>);
    RegisterAction(L"OnCheckAnonymity", &CDlgSecureSurfing::OnCheckAnonymity);
    RegisterAction(L"ApplyComfortAndSecurity", &CDlgSecureSurfing::Guarded<&CDlgSecureSurfing::ApplyComfortAndSecurity>);
    RegisterAction(L"EnableFilterGroup", &CDlgSecureSurfing::EnableFilterGroup);
    RegisterAction(L"ShowFilterAgentIDsDetails", &CDlgSecureSurfing::Guarded<&CDlgSecureSurfing::ShowFilterAgentIDsDetails>);
    RegisterAction(L"ShowFilterActiveXDetails", &CDlgSecureSurfing::ShowFilterActiveXDetails);
    RegisterAction(L"ShowFilterCookiesDetails", &CDlgSecureSurfing::ShowFilterCookiesDetails);
    RegisterAction(L"ShowFilterRefererDetails", &CDlgSecureSurfing::ShowFilterRefererDetails);
    RegisterAction(L"ShowFilterScriptsDetails", &CDlgSecureSurfing::ShowFilterScriptsDetails);
    RegisterAction(L"ShowFilterScriptsBackgroundsoundDetails",
                   &CDlgSecureSurfing::ShowFilterScriptsBackgroundsoundDetails);
    RegisterAction(L"ShowFilterScriptsMouseFunctionDetails", &CDlgSecureSurfing::ShowFilterScriptsMouseFunctionDetails);
    RegisterAction(L"ShowFilterScriptsOnCloseDetails", &CDlgSecureSurfing::ShowFilterScriptsOnCloseDetails);
    RegisterAction(L"ShowFilterScriptsPopupsDetails", &CDlgSecureSurfing::ShowFilterScriptsPopupsDetails);
}

HWND CDlgSecureSurfing::CreateElementWindow(int id, HWND parent)
{
    if (id != ID_WORLDMAP)
        return nullptr;
    if (m_useGlobe) {
        RECT start = {0, 0, 100, 100};
        if (HWND globe = m_globe.Create(parent, start))
            return globe;
        m_useGlobe = false;   // no 3D library: the 2D map for the dialog's whole life
    }
    if (m_map.GetHandle())
        return nullptr;
    CGdiBitmap frame(GetResourceProvider().LoadBitmap(L"IDB_WORLDMAP0"));
    if (!frame)
        return nullptr;
    RECT area = {0, 0, 525, 206};
    ScaleRectByDialogBaseUnits(parent, area);
    HBITMAP frames[] = {frame};
    const int shift = GetCurrentLanguage() == L"JP" ? 158 : 0;
    HWND map = m_map.Create(parent, area, frames, 1, shift, 2400, 1000, -85, 61, -180, 175);
    if (!map)
        return nullptr;
    CGdiBitmap cross(GetResourceProvider().LoadBitmap(L"IDB_CROSSHAIR"));
    if (cross) {
        m_crosshair = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 1);
        if (m_crosshair)
            ImageList_AddMasked(m_crosshair, cross, RGB(255, 0, 255));
        m_map.SetCrosshairImages(m_crosshair);
    }
    return map;
}

CDlgSecureSurfing::CBusy::CBusy(CDlgSecureSurfing& dialog) : m_dialog(dialog), m_entered(dialog.m_busy == 0)
{
    if (m_entered)
        ++m_dialog.m_busy;
}

CDlgSecureSurfing::CBusy::~CBusy()
{
    if (!m_entered)
        return;
    if (--m_dialog.m_busy == 0 && m_dialog.m_closeDeferred) {
        m_dialog.m_closeDeferred = false;
        if (m_dialog.m_hWnd && IsWindow(m_dialog.m_hWnd))
            PostMessageW(m_dialog.m_hWnd, WM_CLOSE, 0, 0);
    }
}

BOOL CDlgSecureSurfing::OnInitDialog()
{
    CBusy busy(*this);
    return InitDialogWork();
}

BOOL CDlgSecureSurfing::InitDialogWork()
{
    CProduct* product = m_ui.GetProductObject();
    m_showGlobe.Bind(product ? product->GetConfig() : nullptr);
    if (m_engine)
        m_filters.Bind(&m_engine->GetConfig());
    m_useGlobe = m_showGlobe.ReadEffective() != 0;
    CXMLDialogImpl::OnInitDialog();
    // the questions and messages open over this window
    m_ui.GetContext().m_owner = m_hWnd;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CBitmapResource> bitmap = m_ui.LoadBitmapFromResources(kTabBitmaps[i]);
        m_tabBitmaps[i].SetImage(bitmap ? bitmap->GetImage() : nullptr);
    }
    for (int i = 0; i < 6; ++i) {
        std::unique_ptr<CBitmapResource> bitmap = m_ui.LoadBitmapFromResources(kButtonBitmaps[i]);
        m_buttonBitmaps[i].SetImage(bitmap ? bitmap->GetImage() : nullptr);
    }
    if (!m_engine)
        return TRUE;
    if (m_engine->IsConnected() == 0 &&
        m_ui.AskYesNo(LoadStringTableText(L"IDS_WARN_FIREWALL_CONFIGURATION"), 1, L"SecureSurfing_FirewallWarning", 0) ==
            1) {
        if (IFeatureHost* feature = GetFeature())
            (void)feature->ShowHelpTopic(&m_ui, L"IDH_SECURESURFING_TROUBLESHOOTING");   // the help shows its failures
    }
    ClearActiveProcesses();
    ShowApplicationIcons(true);
    (void)SyncConfigItems(SYNC_FROM_ITEMS);   // a control without its item keeps the layout's value
    EnableFilterGroup();
    // a hint: the dialog goes on whatever the user answers
    (void)m_ui.ShowInformation(LoadStringTableText(L"IDS_QUB_MSG_ACTIVATE_ANONPROXY"), L"SecureSurfing_ActivateAnonProxy",
                               0);
    if (m_firstPanel == 0 || GetServerCount(m_engine->GetConfig()) <= 10)
        UpdateServerList(true);
    PlaceServers(1);
    // a switch stored as on (a window that ended without switching off) is on only while the
    // agent runs
    if (m_engine->IsActive() && m_engine->IsEngineRunning() == 0)
        (void)m_engine->SetActive(0);   // stored off whatever the agent answers
    m_lastState = m_engine->IsActive();
    UpdateAfterStateChange();
    SetToggleButton();
    ShowApplicationIcons(false);
    if (IFeatureHost* feature = GetFeature()) {
        m_featureStation = feature->GetIPCStation();
        if (m_featureStation)
            (void)m_featureStation->AddHandler(&m_featureState);   // without it the state shows on the next refresh
    }
    RefreshRealAddress();
    UpdateAfterStateChange();
    SetToggleButton();
    if (m_firstPanel == 0 || m_firstPanel == 1)
        ShowPanel(m_firstPanel);
    GetProductStation().RegisterMethod(kChangePanelMethod, this, &CDlgSecureSurfing::ChangePanel);
    m_methodRegistered = true;
    return TRUE;
}

void CDlgSecureSurfing::OnFinalDestroy()
{
    if (m_methodRegistered) {
        GetProductStation().UnregisterObject(this);
        m_methodRegistered = false;
    }
    if (m_featureStation) {
        m_featureStation->RemoveHandler(&m_featureState);
        m_featureStation = nullptr;
    }
    // the proxy runs only while the dialog is open
    if (m_engine) {
        (void)m_engine->SetActive(0);   // tells a running agent; without one it is stored off all the same
    }
    CXMLDialogImpl::OnFinalDestroy();
}

LRESULT CDlgSecureSurfing::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    OnCancel();
    return 0;
}

void CDlgSecureSurfing::OnCancel()
{
    if (m_busy) {
        // a handler further up the stack waits for the agent: closed when it is done
        m_closeDeferred = true;
        return;
    }
    CBusy busy(*this);
    IProductHost* product = GetProduct();
    if (!product || product->AskQuit(&m_ui) != 1)
        return;   // declined: the dialog and the proxy stay as they are
    CXMLDialogImpl::OnCancel();
}

int CDlgSecureSurfing::ChangePanel(int& panel)
{
    if (!m_hWnd || !IsWindow(m_hWnd))
        return RESULT_OBJECT_NOT_INIT;
    ShowPanel(panel);
    return RESULT_SUCCESS;
}

void CDlgSecureSurfing::ShowPanel(int panel)
{
    const int shown = panel == 1 ? 1 : 0;
    SetBackgroundImage(m_tabBitmaps[shown].GetImage(), 2, 0, FALSE);
    DropCache();
    InvalidateRect(m_hWnd, nullptr, TRUE);
    ShowControl(ID_PANEL_ANONYMITY, shown == 0 ? TRUE : FALSE);
    ShowControl(ID_PANEL_COMFORT, shown == 1 ? TRUE : FALSE);
    SetCheck(ID_BUTTON_ANONYMITY, shown == 0 ? 1 : 0);
    SetCheck(ID_BUTTON_COMFORT, shown == 1 ? 1 : 0);
}

void CDlgSecureSurfing::OnToggleSecureSurfing()
{
    if (!m_engine)
        return;
    if (!m_engine->IsActive()) {
        SwitchOn();
        return;
    }
    // off is stored even when the agent is gone: it then carried nothing
    (void)m_engine->SetActive(0);
}

void CDlgSecureSurfing::SwitchOn()
{
    const wchar_t* failure = nullptr;
    if (m_engine->IsInstalled() == 0) {
        failure = L"IDS_SECURESURFING_AGENT_NOT_INSTALLED";
    } else if (m_engine->IsEngineRunning() == 0 || m_engine->SetActive(1) != RESULT_SUCCESS) {
        failure = L"IDS_SECURESURFING_AGENT_NOT_RUNNING";
        // a switch the agent was not told of goes back off; that failure says the same
        (void)m_engine->SetActive(0);
    }
    if (failure)
        (void)m_ui.ShowWarning(Text(LoadStringTableText(failure)), L"", 0);   // only an OK to answer
}

void CDlgSecureSurfing::OnCheckAnonymity()
{
    if (!m_service)
        return;
    // The check's page compares the real address it is given with the one the web sees, and is
    // the check's result. Without the agent, or without the real address it answers, the page
    // could tell nothing: the user is told why instead. A browser that does not start is said too.
    const wchar_t* failure = nullptr;
    if (!m_engine || m_engine->IsInstalled() == 0) {
        failure = L"IDS_SECURESURFING_CHECK_NOT_INSTALLED";
    } else {
        const TStrW url = m_service->GetSurfCheckURL();
        const TStrW realAddress = m_engine->GetConfig().ReadString(HKEY_CURRENT_USER, L"SecureSurfing/Proxy", L"RealIP");
        if (realAddress.TrimLeftCopy(L"\n \t").IsEmpty())
            failure = L"IDS_SECURESURFING_CHECK_NO_ADDRESS";
        else if (url.IsEmpty() || OpenUrl(url) != RESULT_SUCCESS)
            failure = L"IDS_SECURESURFING_CHECK_FAILED";
    }
    if (failure)
        (void)m_ui.ShowWarning(Text(LoadStringTableText(failure)), L"", 0);   // only an OK to answer
}

void CDlgSecureSurfing::ApplyComfortAndSecurity()
{
    (void)SyncConfigItems(SYNC_TO_ITEMS);   // as at the start
    if (m_engine)
        (void)m_engine->UpdateConfig();   // the settings are stored either way; the agent's refusal is its own
}

void CDlgSecureSurfing::EnableFilterGroup()
{
    const BOOL enable = m_engine && m_filters.m_bFilterScripts.ReadEffective() ? TRUE : FALSE;
    for (int id : GetGroup(L"FilterGroup"))
        EnableControl(id, enable);
}

void CDlgSecureSurfing::ShowFilterAgentIDsDetails()
{
    if (!m_engine)
        return;
    TStrW agent = m_filters.m_strAlternativeAgentID.ReadEffective();
    if (m_ui.GetTextFromUser(LoadStringTableText(L"IDS_AGENTID_DETAILS"), agent, 0, L"") != 0 || agent.IsEmpty())
        return;   // cancelled, or nothing entered: the old identification stays
    m_filters.m_strAlternativeAgentID.WriteUser(agent);
    (void)SyncConfigItems(SYNC_FROM_ITEMS);   // the identification's field shows it too
    (void)m_engine->UpdateConfig();   // as in ApplyComfortAndSecurity
}

void CDlgSecureSurfing::ShowDetails(const wchar_t* textId)
{
    (void)m_ui.ShowInformation(LoadStringTableText(textId), L"", 0);   // a text to read, nothing to answer
}

void CDlgSecureSurfing::SetToggleButton()
{
    const bool on = m_engine && m_engine->IsActive();
    SetControlText(ID_BUTTON_TOGGLE,
                   Text(LoadStringTableText(on ? L"IDS_BUTTON_ANONYMITY_DEACTIVATE" : L"IDS_BUTTON_ANONYMITY_ACTIVATE")));
    const int first = on ? 3 : 0;
    SetImage(ID_BUTTON_TOGGLE, FORM_IMAGE_NORMAL, m_buttonBitmaps[first].GetImage());
    SetImage(ID_BUTTON_TOGGLE, FORM_IMAGE_HOVER, m_buttonBitmaps[first + 1].GetImage());
    SetImage(ID_BUTTON_TOGGLE, FORM_IMAGE_PRESSED, m_buttonBitmaps[first + 2].GetImage());
}

void CDlgSecureSurfing::RefreshRealAddress()
{
    m_tags.RemoveAll();
    // the stored value; a question to the agent runs on a worker and shows on a later refresh
    m_tags.SetTag(L"REALIP", m_realAddress ? Text(m_realAddress->Get()) : L"");
}

TStrW CDlgSecureSurfing::ReadCurrentProxy()
{
    CSecureSurfingEngineConfig& config = m_engine->GetConfig();
    return config.ReadString(HKEY_CURRENT_USER, CSecureSurfingEngineConfig::GetProtocolKey(kMapProtocol),
                             L"CurrentProxy");
}

C3DWorldMapCtrl* CDlgSecureSurfing::GlobeIfAny()
{
    return m_useGlobe && IsWindow(m_globe.GetHandle()) ? &m_globe : nullptr;
}

CWorldMapCtrl* CDlgSecureSurfing::MapIfAny()
{
    return IsWindow(m_map.GetHandle()) ? &m_map : nullptr;
}

void CDlgSecureSurfing::UpdateAfterStateChange()
{
    ShowControl(ID_WORLDMAP, TRUE);
    if (m_engine && m_engine->IsActive()) {
        RefreshRealAddress();
        const TStrW proxy = ReadCurrentProxy();
        ShowCurrentServer(proxy);
        LocateCurrentServer(proxy);
        if (MapIfAny())
            ShowControl(ID_WORLDMAP, TRUE);
        if (C3DWorldMapCtrl* globe = GlobeIfAny())
            globe->SetActive(1);
        return;
    }
    ShowCurrentServer(TStrW());
    // the 2D map shows only while the proxy is on; the globe stays and fades
    if (MapIfAny())
        ShowControl(ID_WORLDMAP, FALSE);
    if (C3DWorldMapCtrl* globe = GlobeIfAny())
        globe->SetActive(0);
}

void CDlgSecureSurfing::ShowCurrentServer(const TStrW& proxy)
{
    SetControlText(ID_LABEL_REALIP, Text(m_tags.ExpandText(LoadStringTableText(L"IDS_SECURESURFING_REALIP"))));
    BOOL icons = FALSE;
    if (!proxy.IsEmpty()) {
        for (int id : kServerBlock)
            ShowControl(id, TRUE);
        CSecureSurfingEngineConfig& config = m_engine->GetConfig();
        const TStrW key = config.GetServerListKey(kMapProtocol) + proxy;
        const TStrW country = config.ReadString(HKEY_CURRENT_USER, key, L"Country");
        if (!country.IsEmpty()) {
            std::unique_ptr<CBitmapResource> flag = m_ui.LoadBitmapFromResources(TStrW(L"BMP_COUNTRY_") + country);
            SetImageBitmap(ID_IMAGE_FLAG, flag ? flag->GetImage() : nullptr, TRUE);
            SetControlText(ID_LABEL_COUNTRY, Text(LoadStringTableText(TStrW(L"IDS_COUNTRY_") + country)));
            for (int id : kCountryPair)
                ShowControl(id, TRUE);
        } else {
            for (int id : kCountryPair)
                ShowControl(id, FALSE);
        }
        const TStrW name = config.ReadString(HKEY_CURRENT_USER, key, L"Name");
        SetControlText(ID_LABEL_IP, Text(name.IsEmpty() ? proxy : name));
        ShowControl(ID_LABEL_CLICKTOSURF, FALSE);
        icons = TRUE;
    } else {
        for (int id : kServerBlock)
            ShowControl(id, FALSE);
        SetImageBitmap(ID_IMAGE_FLAG, nullptr, FALSE);
        SetControlText(ID_LABEL_IP, L" ");
        SetControlText(ID_LABEL_COUNTRY, L" ");
        ShowControl(ID_LABEL_CLICKTOSURF, TRUE);
        ClearActiveProcesses();
        ShowApplicationIcons(true);
    }
    for (int i = 0; i < APPICON_COUNT; ++i)
        if (HasControl(ID_IMAGE_APPICON0 + i))
            ShowControl(ID_IMAGE_APPICON0 + i, icons);
}

void CDlgSecureSurfing::LocateCurrentServer(const TStrW& proxy)
{
    CSecureSurfingEngineConfig& config = m_engine->GetConfig();
    int latitude = 0, longitude = 0;
    CurrentServerPosition(config.GetServerLatitude(kMapProtocol, proxy), config.GetServerLongitude(kMapProtocol, proxy),
                          latitude, longitude);
    if (CWorldMapCtrl* map = MapIfAny()) {
        map->m_latitude = latitude;
        map->m_longitude = longitude;
        map->SetAnimation(1);
    }
    if (C3DWorldMapCtrl* globe = GlobeIfAny())
        (void)globe->SelectLocation(latitude, longitude, 0);   // 0 only without a window
}

void CDlgSecureSurfing::ClearActiveProcesses()
{
    TArray<DWORD, DWORD> processes;
    (void)m_engine->GetActiveProcesses(processes);   // empty when the agent does not answer
    for (int i = 0; i < processes.GetCount(); ++i)
        (void)m_engine->RemoveActiveProcess(processes[i]);   // one it keeps is listed again next time
}

void CDlgSecureSurfing::ShowApplicationIcons(bool forced)
{
    TArray<DWORD, DWORD> processes;
    (void)m_engine->GetActiveProcesses(processes);   // as in ClearActiveProcesses
    for (int i = 0; i < processes.GetCount(); ++i)
        if (ProcessPath(processes[i]).IsEmpty())
            (void)m_engine->RemoveActiveProcess(processes[i]);   // a process gone is only listed
    (void)m_engine->GetActiveProcesses(processes);   // see above
    bool changed = processes.GetCount() != m_lastProcesses.GetCount();
    for (int i = 0; !changed && i < processes.GetCount(); ++i)
        changed = processes[i] != m_lastProcesses[i];
    if (!forced && !changed)
        return;
    for (int i = 0; i < APPICON_COUNT; ++i) {
        const int id = ID_IMAGE_APPICON0 + i;
        if (i >= processes.GetCount()) {
            SetImageBitmap(id, nullptr, FALSE);
            continue;
        }
        const TStrW path = ProcessPath(processes[i]);
        if (path.IsEmpty()) {
            (void)m_engine->RemoveActiveProcess(processes[i]);   // as above
            continue;
        }
        if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
            continue;
        SHFILEINFOW info = {};
        if (!SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) || !info.hIcon)
            continue;
        {
            Gdiplus::Bitmap icon(info.hIcon);
            SetImageBitmap(id, &icon, TRUE);
        }
        DestroyIcon(info.hIcon);
    }
    m_lastProcesses = processes;
}

void CDlgSecureSurfing::UpdateServerList(bool forced)
{
    // a failed update leaves the stored list, which the map shows
    (void)m_listUpdate.Run(*m_engine, &m_ui, forced ? 1 : 0, [this](int add) { PlaceServers(add); });
}

void CDlgSecureSurfing::PlaceServers(int add)
{
    TArray<CServerPlace> places;
    ReadServerPlaces(m_engine->GetConfig(), places);
    SecureSurfing::PlaceServers(places, GlobeIfAny(), MapIfAny(), add);
}

void CDlgSecureSurfing::RefreshMaps()
{
    SecureSurfing::RefreshMaps(m_engine->GetRegistryPath(), GlobeIfAny(), MapIfAny());
}

void CDlgSecureSurfing::OnIdle()
{
    CBusy busy(*this);
    if (busy.Entered())
        IdleWork();
}

void CDlgSecureSurfing::IdleWork()
{
    if (!m_engine)
        return;
    const DWORD state = m_engine->IsActive();
    if (state != m_lastState) {
        m_lastState = state;
        RefreshRealAddress();
        UpdateAfterStateChange();
        SetToggleButton();
    }
    DWORD now = GetTickCount();
    if (now - m_lastIcons > ICONS_INTERVAL - 1) {
        ShowApplicationIcons(false);
        m_lastIcons = GetTickCount();
    }
    if (now - m_lastRealAddress > REALIP_INTERVAL - 1) {
        RefreshRealAddress();
        SetControlText(ID_LABEL_REALIP, Text(m_tags.ExpandText(LoadStringTableText(L"IDS_SECURESURFING_REALIP"))));
        m_lastRealAddress = GetTickCount();
    }
    if (!state)
        return;
    if (now - m_lastProxyCheck > PROXY_INTERVAL - 1) {
        const TStrW proxy = ReadCurrentProxy();
        if (proxy != m_lastServer) {
            UpdateAfterStateChange();
            m_lastServer = proxy;
        }
        m_lastProxyCheck = GetTickCount();
    }
    if (now - m_lastListUpdate > LISTUPDATE_INTERVAL - 1) {
        UpdateServerList(false);
        m_lastListUpdate = GetTickCount();
    }
    now = GetTickCount();
    if (now - m_lastMapRefresh > MAPREFRESH_INTERVAL - 1) {
        RefreshMaps();
        m_lastMapRefresh = GetTickCount();
    }
}

int CDlgSecureSurfing::CFeatureStateHandler::AnswerWindow(uint32_t* window)
{
    // while a modal child is open the dialog is disabled: the tray must not reach it
    const HWND dialog = m_dialog.GetHandle();
    if (!dialog || !IsWindow(dialog) || !IsWindowEnabled(dialog))
        return 0;
    *window = WindowToWire(dialog);
    return 0;
}

int CDlgSecureSurfing::CFeatureStateHandler::OnQueryMainWindow(IIPCStation*, HWND, uint32_t* window)
{
    return AnswerWindow(window);
}

int CDlgSecureSurfing::CFeatureStateHandler::OnQueryDialogWindow(IIPCStation*, HWND, uint32_t* window)
{
    return AnswerWindow(window);
}

int CDlgSecureSurfing::CFeatureStateHandler::OnUserMessage(IIPCStation*, HWND, uint32_t type, int32_t* a, int32_t*)
{
    if (type == 0)
        m_dialog.PostControlCommand(ID_BUTTON_TOGGLE, 0);
    else if (type == 1 && m_dialog.m_engine && m_dialog.m_engine->IsActive())
        *a = 1;
    return 0;
}

} // namespace SecureSurfing
} // namespace Velmorak
