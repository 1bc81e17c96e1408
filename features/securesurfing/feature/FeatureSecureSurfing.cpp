// The secure surfing feature: names, pictures, help, setup files, the main dialog with the agent
// running, the entry and the tray's proxy switch.
#include "features/securesurfing/feature/FeatureSecureSurfing.h"
#include "core/resources/ResourceProvider.h"
#include "core/text/FormatChecked.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <cwchar>

#ifndef VELMORAK_SURFAGENT_MODULE
#define VELMORAK_SURFAGENT_MODULE L"SecureSurfingEngine.msm"
#endif

namespace Velmorak {

namespace {

const wchar_t kIconName[] = L"IDI_FEATURE_SECURESURFING";
const wchar_t kEntryComfort[] = L"comfortandsecurity";

// The 3D globe's library and models with the images that belong to them.
const wchar_t* const kGlobeFiles[] = {
    L"3d.dll",      L"background.dat", L"background.png", L"crosshair.dat", L"crosshair.png",
    L"earth.dat",   L"earth.png",      L"server.dat",     L"server.png",
};

// The user-message types the open main dialog answers on the feature's station.
constexpr uint32_t kToggleProxy = 0;
constexpr uint32_t kAskProxyState = 1;

} // namespace

CFeatureSecureSurfing::CFeatureSecureSurfing() = default;

CFeatureSecureSurfing::~CFeatureSecureSurfing() = default;

SecureSurfingEngine::ISecureSurfingEngine& CFeatureSecureSurfing::Agent()
{
    if (!m_agent) {
        CProduct* product = GetProduct();
        m_agent.reset(new SecureSurfingEngine::CSecureSurfingEngine(product ? product->GetWebHost() : TStrW()));
    }
    return *m_agent;
}

TStrW CFeatureSecureSurfing::GetName(int kind)
{
    if (kind == PRODUCT_NAME_TINY || kind == PRODUCT_NAME_SHORT)
        return GetStringTableText(L"IDS_SECURESURFING_NAME_SHORT");
    return GetStringTableText(L"IDS_SECURESURFING_NAME");
}

int CFeatureSecureSurfing::OnInit()
{
    SecureSurfingEngine::ISecureSurfingEngine& agent = Agent();
    if (int result = agent.CreateLogFolder())
        return result;
    m_engine = &agent;
    // the defaults' result is the agent's registry, which the dialog shows as it finds it
    (void)m_service.Init(m_engine, this);
    m_panelMain.SetContext(&m_service, m_service.GetEngine());
    m_panelBlacklist.SetContext(&m_service, m_service.GetEngine());
    m_filters.Bind(&m_service.GetEngine()->GetConfig());
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::OnFirstTimeInit()
{
    CProduct* product = GetProduct();
    const TStrW name = product ? product->GetVerboseName(1) : GetName(PRODUCT_NAME_FULL);
    // The text comes from a string table: a translation whose placeholders do not match one
    // text is written as it stands rather than read as a format.
    const TStrW agentId = FormatChecked(LoadStringTableText(L"IDS_AGENTID_DEFAULT"), {name});
    m_filters.m_strAlternativeAgentID.Bind(&Agent().GetConfig());
    m_filters.m_strAlternativeAgentID.WriteUser(agentId);
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::GetMergeModules(TArray<TStrW>& modules)
{
    modules.Add(TStrW(L"[RELEASEDIR]") + VELMORAK_SURFAGENT_MODULE);
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_SECURESURFING_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                           : GetName(PRODUCT_NAME_SHORT));
    if (!product || product->GetNumberProperty(L"SecureSurfing_bIsComfortAndSecurityActivated", 1) != 0)
        // the index is not needed
        (void)topic.AddChild(CHelpTopic(L"IDH_SECURESURFING_FILTER", GetText(L"IDS_HELP_SECURESURFING_FILTER")));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_SECURESURFING_CONFIG", GetText(L"IDS_HELP_SECURESURFING_CONFIG")));
    (void)topic.AddChild(
        CHelpTopic(L"IDH_SECURESURFING_TROUBLESHOOTING", GetText(L"IDS_HELP_SECURESURFING_TROUBLESHOOTING")));
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    for (const wchar_t* file : kGlobeFiles) {
        sources.Add(TStrW(L"[RELEASEDIR]") + file);
        targets.Add(TStrW(L"[INSTALLDIR]"));
    }
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    panels.Add(&m_panelMain);
    panels.Add(&m_panelBlacklist);
    panels.Add(&m_panelDisplay);
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::RunMainDialog(int panel)
{
    SecureSurfingEngine::ISecureSurfingEngine* engine = m_service.GetEngine();
    if (!engine)
        return RESULT_OBJECT_NOT_INIT;
    // The agent's own failures show in the dialog as an inactive, unconnected state.
    if (engine->IsInstalled() == 0)
        (void)engine->RegisterSetupLibrary();  // see above
    const bool wasRunning = engine->IsEngineRunning() != 0;
    if (!wasRunning)
        (void)engine->Start();  // see above
    HWND parent = GetUI()->GetContext().m_owner;
    const int shown = panel == 1 ? m_service.ShowMainDialogSecondPanel(parent) : m_service.ShowMainDialog(parent);
    if (!wasRunning)
        (void)engine->Stop();  // an agent that does not stop ends itself with its last client's mutex
    return shown;
}

int CFeatureSecureSurfing::ShowMainUI()
{
    return RunMainDialog(0);
}

int CFeatureSecureSurfing::RunEntry(const wchar_t* entry)
{
    if (!entry || wcscmp(entry, kEntryComfort) != 0)
        return RESULT_NOT_IMPLEMENTED;
    return RunMainDialog(1);
}

int CFeatureSecureSurfing::GetEntries(TArray<TStrW>& entries)
{
    entries.Add(TStrW(kEntryComfort));
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::AddTrayMenuItems(CEZMenuItemArray& items)
{
    IIPCStation* station = GetIPCStation();
    // an open main dialog in another process answers with 1 while the proxy is on
    int32_t active = 0, unused = 0;
    if (station)
        station->BroadcastUserMessage(kAskProxyState, active, unused, false, false);
    const bool on = active == 1;
    const wchar_t* icon = on ? L"IDI_SECURESURFING_ACTIVE" : L"IDI_SECURESURFING_INACTIVE";
    const wchar_t* textKey = on ? L"IDS_QUB_MENU_DEACTIVATE_PROXY" : L"IDS_QUB_MENU_ACTIVATE_PROXY";
    IResourceProvider& resources = GetResourceProvider();
    HICON icon16 = resources.LoadIconSmall(icon);
    HICON icon32 = resources.LoadIcon(icon);
    CProduct* product = GetProduct();
    const TStrW title = product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL);
    items.Add(CEZMenuItem(TRAY_OPEN, title, icon16, icon32, 0));
    // the switch only while the dialog takes input: not behind one of its questions
    HWND dialog = station ? station->FindDialogWindowPeer(nullptr) : nullptr;
    // every entry has icons of its own: the menu's builder destroys each entry's after use
    if (dialog && IsWindowEnabled(dialog))
        if (items.AddItem(TRAY_TOGGLE_PROXY, GetText(textKey), resources.LoadIconSmall(icon), resources.LoadIcon(icon), 0) < 0)
            return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureSecureSurfing::ExecuteTrayCommand(int command)
{
    if (command == TRAY_OPEN) {
        (void)ExecuteCommand(L"");   // the feature's process reports its own failures
    } else if (command == TRAY_TOGGLE_PROXY) {
        IIPCStation* station = GetIPCStation();
        HWND peer = nullptr;
        HWND dialog = station ? station->FindDialogWindowPeer(&peer) : nullptr;
        DWORD owner = 0;
        if (dialog)
            GetWindowThreadProcessId(dialog, &owner);
        if (dialog && peer && (owner == GetCurrentProcessId() || IsWindowEnabled(dialog))) {
            int32_t a = 0, b = 0;
            (void)station->SendUserMessage(peer, kToggleProxy, a, b, false);   // the dialog shows the result
        }
    }
    return RESULT_SUCCESS;
}

HWND CFeatureSecureSurfing::CreateBandWindow(HWND parent, IWebBrowser2* browser)
{
    return m_service.CreateToolbar(GetUI(), parent, browser);
}

const CBitmapResource* CFeatureSecureSurfing::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_SECURESURFING");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeatureSecureSurfing::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIconName);
}

HICON CFeatureSecureSurfing::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIconName);
}

int CFeatureSecureSurfing::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

} // namespace Velmorak
