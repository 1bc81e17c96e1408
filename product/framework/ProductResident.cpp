// The resident agent: its loop, the first-time initialisation of a user's configuration, and
// what the tray frame asks of the product while the agent runs.
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/threads/MessagePump.h"
#include "product/feature/Feature.h"
#include "product/framework/Autostart.h"
#include "product/framework/ResidentFrame.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

namespace {

// The configuration key below HKEY_CURRENT_USER, in '\' form.
TStrW UserKeyPath(TStrW configurationPath, const wchar_t* subKey)
{
    if (subKey && *subKey)
        configurationPath += TStrW(L"/") + subKey;
    return configurationPath.Replace(L'/', L'\\');
}

DWORD ReadUserNumber(const TStrW& path, const wchar_t* name)
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, path, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return 0;
    return value;
}

int WriteUserNumber(const TStrW& path, const wchar_t* name, DWORD value)
{
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return RESULT_ACCESSDENIED;
    CRegistryKey key;
    key.Attach(opened);
    const LONG status =
        RegSetValueExW(key.Handle(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    return status == ERROR_SUCCESS ? RESULT_SUCCESS : RESULT_ACCESSDENIED;
}

} // namespace

int CXMLProduct::RunResident()
{
    TStrW mainId = GetMainFeatureID();
    return ResidentLoop(mainId.IsEmpty() ? nullptr : FindFeatureObject(mainId));
}

int CXMLProduct::ResidentLoop(CFeature* feature)
{
    if (GetStation()->FindResidentPeer()) {
        // no second tray icon: the feature opens beside the agent that runs
        if (feature)
            (void)ExecuteCommand(feature, L"");  // a start that failed is not this run's failure
        return RESULT_SUCCESS;
    }
    m_runMode = RUNMODE_RESIDENT;
    (void)FirstTimeInit();  // a configuration that cannot be written does not stop the agent
    (void)InstantiateFeatures();  // a listed feature without factory is left out
    RunResidentFrame(*this, feature, m_currentFrame);
    m_currentFrame = nullptr;
    return RESULT_SUCCESS;
}

int CXMLProduct::MessageLoop()
{
    MSG msg;
    while (WaitForNextMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return RESULT_SUCCESS;
}

int CXMLProduct::FirstTimeInit()
{
    const TStrW id = GetID();
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunOnceKey, id, RRF_RT_ANY, &type, nullptr, nullptr) == ERROR_SUCCESS) {
        // the installation's entry gives way to the one of every later login; the agent runs
        // whether or not the registry takes it
        (void)SetRunOnceEntry(id, false, false);
        (void)SetRunEntry(id, true, false);
    }
    const TStrW configuration = UserKeyPath(GetConfigurationPath(), nullptr);
    if (ReadUserNumber(configuration, L"FirstTimeInitComplete") != 0)
        return RESULT_SUCCESS;
    if (int result = WriteUserNumber(configuration, L"FirstTimeInitComplete", 1))
        return result;
    if (OnFirstTimeInit() == RESULT_SUCCESS) {
        TArray<CFeature*, CFeature*> features(m_features);
        for (CFeature* feature : features)
            if (feature->OnFirstTimeInit() != RESULT_SUCCESS)
                break;
    }
    return WriteUserNumber(UserKeyPath(GetConfigurationPath(), L"EnableShellExtension"), L"Enable", 1);
}

void CXMLProduct::Tick()
{
    EnsureFeatures();
    TArray<CFeature*, CFeature*> features(m_features);
    for (CFeature* feature : features)
        feature->OnTimer();
}

int CXMLProduct::MayQuit()
{
    EnsureFeatures();
    for (CFeature* feature : m_features)
        if (feature->StayResident())
            return 0;
    return 1;
}

int CXMLProduct::AskQuit(CUIHost* ui)
{
    if (GetKeyState(VK_SHIFT) >= 0) {
        // the question's text names the program as APPNAME or, where the safe window shares
        // it, as FEATURENAME
        CTagMap tags(L"APPNAME", GetName(PRODUCT_NAME_SHORT));
        tags.SetTag(L"FEATURENAME", GetName(PRODUCT_NAME_SHORT));
        CUI* service = ServiceFor(ui);
        int answer = service->AskYesNo(tags.Expand(LoadStringTableText(L"IDS_ASK_REALLYQUIT")), 1,
                                       L"QuitProgramQuestion", 0);
        // a question that could not be shown is no Yes
        if (answer == 0 || answer == RESULT_NOT_IMPLEMENTED)
            return 0;
    }
    if (m_runMode == RUNMODE_RESIDENT && GetStation()->RequestPeersQuit() == 0)
        return 0;  // a feature process refused; the agent stays with it
    if (Quit() != RESULT_SUCCESS)
        return 0;
    return 1;
}

void CXMLProduct::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    for (CFeature* feature : m_features)
        (void)feature->GetConfigPanels(panels); // a feature without pages adds none
}

int CXMLProduct::ShowConfiguration(HWND parent)
{
    EnsureFeatures();
    TArray<IConfigPanel*, IConfigPanel*> panels;
    GetConfigPanels(panels);
    CUI ui;
    ui.CopyFrom(GetUI());
    // the pages reach this product through the dialog's UI service, also in a run without Init
    (void)ui.SetProduct(this); // the answer is the interface version; a mismatch was reported
    ui.GetContext().m_owner = parent;
    // what the user chose is the dialog's business; the caller only opened it
    (void)ui.ShowConfiguration(&panels, m_developerMode, 1, L"");
    return 0;
}

} // namespace Velmorak
