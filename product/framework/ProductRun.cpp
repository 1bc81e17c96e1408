// The run step: one-shot requests, the resident agent, or one feature in a process of its own;
// and opening a feature as a process of the same program.
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/ipc/IPCStation.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/system/ProcessStart.h"
#include "core/system/Restart.h"
#include "core/system/WindowsVersion.h"
#include "core/threads/MessagePump.h"
#include "product/feature/Feature.h"
#include "product/framework/CommandLine.h"
#include "product/framework/SingleInstance.h"
#include "product/framework/XMLProduct.h"
#include <ctime>
#include <cwchar>

namespace Velmorak {

namespace {

// The window a second start of a feature brings forward: its last enabled pop-up, else itself.
void BringWindowToFront(HWND window)
{
    HWND target = GetLastActivePopup(window);
    if (!target || !IsWindowEnabled(target))
        target = window;
    ShowWindow(target, IsIconic(target) ? SW_RESTORE : SW_SHOWNORMAL);
    SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(target, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(target);
    SetForegroundWindow(target);
    SetFocus(target);
}

// Windows 9x only: "InstallTime" below the configuration's "Install" key holds the boot time at
// installation; within 10 s of it Windows has not restarted since. A stale value is deleted.
bool IsRestartPending(const TStrW& configurationPath)
{
    TStrW path = configurationPath + L"/Install";
    path.Replace(L'/', L'\\');
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_QUERY_VALUE | KEY_SET_VALUE) != RESULT_SUCCESS)
        return false;
    DWORD stored = 0, size = sizeof(stored), type = 0;
    bool pending = false;
    if (RegQueryValueExW(key.Handle(), L"InstallTime", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
            ERROR_SUCCESS && type == REG_DWORD) {
        long long boot = static_cast<long long>(time(nullptr)) - GetTickCount() / 1000;
        pending = boot >= static_cast<long long>(stored) - 10 && boot <= static_cast<long long>(stored) + 10;
        if (!pending)
            RegDeleteValueW(key.Handle(), L"InstallTime");
    }
    return pending;
}

// The program a feature process runs: "<product id>.exe" beside this module, else the running
// executable. '\' form.
TStrW FeatureProgramFile(const TStrW& productId)
{
    TStrW program = GetModuleDir() + productId + L".exe";
    DWORD attributes = GetFileAttributesW(TStrW(program).Replace(L'/', L'\\'));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        program = GetExePath();
    return program.Replace(L'/', L'\\');
}

// The switches that name a feature to start.
bool StartsFeature(const wchar_t* name)
{
    return wcscmp(name, L"-startfeature") == 0 || wcscmp(name, L"-feature") == 0;
}

} // namespace

int CXMLProduct::ExecuteCommand(CFeature* feature, const wchar_t* entry)
{
    if (!feature)
        return RESULT_PARAMETER_INVALID;
    if (!feature->RunsInOwnProcess())
        return feature->ShowMainUI();
    TStrW commandLine;
    TStrW language = GetCurrentLanguage();
    // Every value is one argument of the new process, so "x -install" stays a value; one that
    // cannot be (a quote, a leading '-') is refused rather than passed on as a switch.
    int result = MakeCommandLine(FeatureProgramFile(GetID()), L"-startfeature ", commandLine);
    if (result == RESULT_SUCCESS)
        result = AppendArgument(commandLine, feature->GetID());
    if (result == RESULT_SUCCESS && !m_channelSwitch.IsEmpty()) {
        commandLine += L" -channel ";
        result = AppendArgument(commandLine, m_channelSwitch);
    }
    if (result == RESULT_SUCCESS) {
        commandLine += L" -language ";
        result = AppendArgument(commandLine, language);
    }
    if (result == RESULT_SUCCESS && entry && *entry) {
        commandLine += L" -entry ";
        result = AppendArgument(commandLine, entry);
    }
    if (result != RESULT_SUCCESS) {
        ShowInternalMessage(L"Feature '%s' not started: a value of its command line is no single argument.",
                            feature->GetID().GetBuffer());
        return result;
    }
    // the new process stays on its own; its handles are closed with the context
    CProcessStartContext context;
    return ExecuteProcess(commandLine, false, false, nullptr, nullptr, nullptr, context);
}

int CXMLProduct::Run(const TArray<TStrW>& arguments)
{
    m_runMode = RUNMODE_PROGRAM;
    // A feature named on the command line is created and initialised when its switch is read, and
    // takes its title, texts and channel then: every other switch ("-language", "-channel") is
    // read first, wherever it stands, so "-startfeature X -language DE" starts X in German.
    DispatchSwitches(arguments, [this](const wchar_t* name, const TArray<TStrW>& parameters) {
        return StartsFeature(name) ? RESULT_SUCCESS : ParseCommandLine(name, parameters);
    });
    DispatchSwitches(arguments, [this](const wchar_t* name, const TArray<TStrW>& parameters) {
        return StartsFeature(name) ? ParseCommandLine(name, parameters) : RESULT_SUCCESS;
    });
    if (int result = CheckChannelLoaded())
        return result;
    if (m_installRequest)
        return Install();
    if (m_uninstallRequest)
        return Uninstall();
    m_runMode = RUNMODE_PROGRAM;
    if ((GetWindowsVersion() & 0x10000) && IsRestartPending(GetConfigurationPath())) {
        int answer = GetUI()->AskYesNo(LoadStringTableText(L"IDS_MSG_NEEDREBOOT_AFTERINSTALL"), 1, nullptr, 0);
        // a question that could not be shown is no Yes
        if (answer != 0 && answer != RESULT_NOT_IMPLEMENTED)
            (void)RestartWindows();   // refused: the user restarts himself
        return RESULT_SUCCESS;
    }
    if (m_configRequest) {
        (void)ShowConfiguration(nullptr);  // the dialog reports its own failures
        return RESULT_SUCCESS;
    }
    if (m_agentRequest || m_featuresToStart.IsEmpty())
        return AgentMode();
    return FeatureMode(m_featuresToStart[0]);
}

int CXMLProduct::PrepareRunMode(int mode)
{
    if (int result = CheckChannelLoaded())
        return result;
    m_runMode = mode;
    (void)InstantiateFeatures();  // a listed feature without factory is left out, as in the agent
    if (int result = InitializeFeatures())
        return result;
    return mode == RUNMODE_MAIL_OPERATIONS ? OnPrepareMailRunMode() : OnPrepareShellRunMode();
}

int CXMLProduct::AgentMode()
{
    CSingleInstance agent(MakeAgentSingletonName(GetID()));
    if (!agent.TryClaim()) {
        // Another agent runs: the main feature opens in a process of its own; the resident
        // agent is not asked for anything.
        if (GetStation()->FindResidentPeer()) {
            TStrW mainId = GetMainFeatureID();
            CFeature* main = mainId.IsEmpty() ? nullptr : FindFeatureObject(mainId);
            if (main)
                (void)main->ExecuteCommand(L"");  // a start that failed is not this run's failure
        }
        return RESULT_SUCCESS;
    }
    if (IsUpdateAllowed() && GetUI()->RunProductUpdate(0) == RESULT_SUCCESS)
        return RESULT_EXPECTED_ERROR;
    m_runMode = RUNMODE_RESIDENT;
    (void)InstantiateFeatures();  // a listed feature without factory is left out
    if (int result = InitializeFeatures())
        return result;
    int result = m_agentRequest ? ResidentLoop(m_featuresToStart.IsEmpty() ? nullptr : m_featuresToStart[0])
                                : RunResident();
    int finished = FinishRun();
    return result != RESULT_SUCCESS ? result : finished;
}

int CXMLProduct::FeatureMode(CFeature* feature)
{
    if (m_entry.IsEmpty()) {
        if (HWND window = feature->FindOpenWindow()) {
            BringWindowToFront(window);
            return FinishRun();
        }
    }
    CSingleInstance instance(MakeFeatureSingletonName(GetID(), feature->GetID()));
    if (!m_entry.IsEmpty())
        instance.Claim();  // an entry runs beside a process of the feature
    else if (!instance.TryClaim())
        return RESULT_SUCCESS;
    if (int result = InitFeature(feature))
        return result;
    PumpMessages();
    int shown = m_entry.IsEmpty() ? feature->ShowMainUI() : feature->RunEntry(m_entry.ToLower());
    if (shown == RESULT_DO_MESSAGELOOP)
        (void)MessageLoop();  // always 0
    return FinishRun();
}

int CXMLProduct::FinishRun()
{
    int result = RESULT_SUCCESS;
    TArray<CFeature*, CFeature*> features(m_features);
    for (CFeature* feature : features) {
        int ended = feature->OnRunEnd();
        if (ended != RESULT_SUCCESS && result == RESULT_SUCCESS)
            result = ended;
    }
    return result;
}

} // namespace Velmorak
