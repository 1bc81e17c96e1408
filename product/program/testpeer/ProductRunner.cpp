// The program of the start-up tests: the suite's application object with three small features,
// copied by the tests into a folder of their own as "<product id>.exe" beside the archive that
// holds its description. What the processes do goes, one line each, to "events.log" beside it:
//   <pid> init <feature> <run mode>          a feature's initialisation
//   <pid> show <feature> <command line>      a feature's main window opened
//   <pid> entry <feature> <entry>            a feature ran an entry
//   <pid> result <run result>                the run's result, before the process ends
//   <pid> tick <feature>                     the agent's per-second tick, while the feature
//                                            stays resident
// Feature "Suite" is the main feature; "Shredder" asks for the Explorer extension; a feature
// stays resident while the file "<feature>.stay" exists beside the program. A main window ends
// its process on WM_CLOSE. For the setup description "Safe" has a help topic "IDH_SAFE", one
// desktop shortcut (icon index -1) and the file "safe.dat" beside the program, and "extra.dat"
// while "Safe.extra" exists there.
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/system/KernelHandle.h"
#include "product/feature/FeatureImpl.h"
#include "product/feature/HelpTopic.h"
#include "product/framework/SingleInstance.h"
#include "product/framework/XMLProduct.h"
#include "product/program/PackedProductExecutable.h"
#include <windows.h>
#include <cwchar>

using namespace Velmorak;

namespace {

TStrW ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (wchar_t* slash = wcsrchr(path, L'\\'))
        slash[1] = 0;
    return TStrW(path);
}

void Log(const TStrW& line)
{
    TStrW text = TStrW().Format(L"%lu ", static_cast<unsigned long>(GetCurrentProcessId())) + line + L"\n";
    TStrA utf8(text);  // the log holds ASCII: ids, paths of the test folders
    CKernelHandle file(CreateFileW(ProgramFolder() + L"events.log", FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
    if (!file)
        return;
    DWORD written = 0;
    WriteFile(file.Get(), utf8.GetBuffer(), DWORD(utf8.GetLength()), &written, nullptr);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

template <int N>
class CRunnerFeature : public TFeature<CRunnerFeature<N>> {
public:
    CRunnerFeature() : m_answers(*this) {}
    ~CRunnerFeature() override
    {
        if (m_answering)
            this->GetIPCStation()->RemoveHandler(&m_answers);
    }
    TStrW GetID() override { return TStrW(N == 0 ? L"Suite" : N == 1 ? L"Safe" : L"Shredder"); }
    int GetFeatureNumber() override { return N + 1; }
    int RunsInOwnProcess() override { return 1; }
    int SupportsShellExtension() override { return N == 2; }
    int StayResident() override
    {
        return GetFileAttributesW(ProgramFolder() + GetID() + L".stay") != INVALID_FILE_ATTRIBUTES;
    }
    void OnTimer() override
    {
        if (StayResident())
            Log(TStrW(L"tick ") + GetID());
    }
    int OnInit() override
    {
        this->GetIPCStation()->AddHandler(&m_answers);
        m_answering = true;
        Log(TStrW(L"init ") + GetID() + TStrW().Format(L" %d", this->GetRunMode()));
        return RESULT_SUCCESS;
    }
    int ShowMainUI() override
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ProductRunnerMain";
        RegisterClassW(&windowClass);
        TStrW title = this->GetProduct()->GetID() + L"." + GetID();
        m_window = CreateWindowExW(0, L"ProductRunnerMain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                   100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        Log(TStrW(L"show ") + GetID() + L" " + GetCommandLineW());
        return m_window ? RESULT_DO_MESSAGELOOP : RESULT_ERROR;
    }
    int RunEntry(const wchar_t* entry) override
    {
        Log(TStrW(L"entry ") + GetID() + L" " + entry);
        return RESULT_SUCCESS;
    }
    int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override
    {
        if (N != 1)
            return RESULT_NOT_IMPLEMENTED;
        topic.SetId(L"IDH_SAFE");
        return RESULT_SUCCESS;
    }
    int GetDesktopShortcuts(TArray<CShortcutRecord>& records) override
    {
        if (N != 1)
            return RESULT_SUCCESS;
        CShortcutRecord record;
        record.m_name = L"Safe";
        record.m_target = L"[INSTALLDIR]Safe.exe";
        record.m_arguments = L"-startfeature Safe";
        record.m_icon = L"[INSTALLDIR]Safe.ico";
        record.m_iconIndex = -1;
        records.Add(record);
        return RESULT_SUCCESS;
    }
    // Both features use one engine and one file, the second in another spelling: the setup
    // description lists each once.
    int GetMergeModules(TArray<TStrW>& modules) override
    {
        modules.Add(TStrW(N == 1 ? L"[RELEASEDIR]engine.msm" : L"[releasedir]Engine.MSM"));
        return RESULT_SUCCESS;
    }
    int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override
    {
        if (N != 1) {
            targets.Add(TStrW(L"[INSTALLDIR]"));
            sources.Add(TStrW(ProgramFolder()).Replace(L'\\', L'/') + L"SAFE.DAT");
            return RESULT_SUCCESS;
        }
        targets.Add(TStrW(L"[INSTALLDIR]"));
        sources.Add(ProgramFolder() + L"safe.dat");
        if (GetFileAttributesW(ProgramFolder() + L"Safe.extra") != INVALID_FILE_ATTRIBUTES) {
            targets.Add(TStrW(L"[INSTALLDIR]extra"));
            sources.Add(ProgramFolder() + L"extra.dat");
        }
        return RESULT_SUCCESS;
    }

private:
    // Tells a second process of the feature which window to bring forward.
    class CAnswers : public CIPCStationEventHandler {
    public:
        explicit CAnswers(CRunnerFeature& feature) : m_feature(feature) {}
        int OnQueryDialogWindow(IIPCStation*, HWND, uint32_t* window) override
        {
            if (m_feature.m_window)
                *window = WindowToWire(m_feature.m_window);
            return RESULT_SUCCESS;
        }

    private:
        CRunnerFeature& m_feature;
    };

    CAnswers m_answers;
    bool m_answering = false;
    HWND m_window = nullptr;
};

class CRunner : public CPackedProductExecutable {
public:
    void RegisterFeatures(CProduct& product) override
    {
        product.RegisterFeatureFactory(L"Suite", &CRunnerFeature<0>::Create);
        product.RegisterFeatureFactory(L"Safe", &CRunnerFeature<1>::Create);
        product.RegisterFeatureFactory(L"Shredder", &CRunnerFeature<2>::Create);
    }
    int Run() override
    {
        int result = CPackedProductExecutable::Run();
        Log(TStrW().Format(L"result %d", result));
        return result;
    }
};

CRunner s_application;

} // namespace

namespace {

// With VELMORAK_RUNNER_HOLD_CLAIM set to a name N, the claim of the agent's object stops after
// the read: the event "N.held" is set, and the claim goes on once "N.go" is.
void HoldAgentClaim(const wchar_t* name)
{
    wchar_t hold[128] = {};
    const DWORD length = GetEnvironmentVariableW(L"VELMORAK_RUNNER_HOLD_CLAIM", hold, 128);
    if (length == 0 || length >= 100 || !wcsstr(name, L"_Agent_"))
        return;
    CKernelHandle held(OpenEventW(EVENT_MODIFY_STATE, FALSE, (TStrW(hold) + L".held").GetBuffer()));
    CKernelHandle go(OpenEventW(SYNCHRONIZE, FALSE, (TStrW(hold) + L".go").GetBuffer()));
    if (held)
        SetEvent(held.Get());
    if (go)
        WaitForSingleObject(go.Get(), INFINITE);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetSingleInstanceClaimHook(&HoldAgentClaim);
    return RunProductEntry(instance, s_application);
}
