// The surfing agent's launcher and the operations that run the agent.
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Registry.h"
#include "core/system/Library.h"
#include "core/system/ProcessRun.h"
#include "core/system/ProcessStart.h"
#include <shlobj.h>
#include <cstdio>
#include <ctime>

namespace Velmorak {
namespace SecureSurfingEngine {

namespace {

const wchar_t kMutexName[] = L"VOP2_IsActiveMutex";
const wchar_t kProxyKeyName[] = L"SecureSurfing/Proxy";

bool FolderExists(const TStrW& path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const TStrW& path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TStrW ProgramFilesFolder()
{
    TStrW folder = MakeSlashDirectoryPath(GetSpecialFolderPath(CSIDL_PROGRAM_FILES));
    if (!folder.IsEmpty() && FolderExists(folder))
        return folder;
    TStrW fromRegistry;
    if (RegistryReadString(HKEY_LOCAL_MACHINE, L"Software/Microsoft/Windows/CurrentVersion", L"ProgramFilesDir",
                           fromRegistry) == RESULT_SUCCESS)
        return MakeSlashDirectoryPath(MakeSlashPath(fromRegistry));
    return TStrW();
}

DWORD SecondsSince1970()
{
    return static_cast<DWORD>(time(nullptr));
}

} // namespace

TStrW GetAgentFolder()
{
    return ProgramFilesFolder() + L"Secure Surfing Engine/";
}

TStrW GetAgentLogFolder()
{
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    TStrW folder;
    if (length && length < MAX_PATH) {
        folder = MakeSlashDirectoryPath(MakeSlashPath(temp));
        if (!FolderExists(folder))
            folder.Empty();
    }
    return folder + L"Secure Surfing Engine/";
}

CSecureSurfingEngine::CSecureSurfingEngine(const wchar_t* serviceHost)
    : m_mutexName(L""), m_serviceHost(serviceHost ? serviceHost : L"")
{
    m_config.SetPath(kSecureSurfingEngineBasePath);
}

CSecureSurfingEngine::~CSecureSurfingEngine()
{
    // The agent is not stopped here, but this client's hold on it goes with the client: the
    // agent ends itself once no process holds the mutex (closed by its owner).
    m_mutexName.Empty();
}

int CSecureSurfingEngine::RunAgent(const wchar_t* command, bool wait, DWORD* exitCode)
{
    const TStrW program = GetAgentFolder() + L"vopagent.exe";
    if (!FileExists(program))
        return kAgentProgramMissing;
    TStrW arguments(command);
    arguments += L" vopversion=\"4\"";
    m_mutexName = kMutexName;
    arguments += L" setmutex=\"";
    arguments += m_mutexName;
    arguments += L"\" ";
    TStrW commandLine;
    if (MakeCommandLine(GetShortPathForm(program), arguments, commandLine) != RESULT_SUCCESS)
        return RESULT_ERROR;
    if (!wait) {
        CProcessStartContext context;
        return ExecuteProcess(commandLine, false, true, nullptr, nullptr, nullptr, context) == RESULT_SUCCESS
                   ? RESULT_SUCCESS
                   : RESULT_ERROR;
    }
    // The caller is normally the UI thread: it goes on dispatching its messages, and an agent
    // that does not answer holds it no longer than the limit.
    CProcessRunOptions options;
    options.hidden = true;
    options.waitLimit = kAgentWaitLimit;
    DWORD code = 0;
    const int result = RunProcessAndWait(commandLine, options, &code, true);
    if (result == RESULT_ERROR)
        return RESULT_ERROR;
    if (exitCode)
        *exitCode = result == RESULT_SUCCESS ? code : 0;
    return RESULT_SUCCESS;
}

int CSecureSurfingEngine::AskAgent(const wchar_t* command)
{
    DWORD code = 0;
    return RunAgent(command, true, &code) == RESULT_SUCCESS ? int(code) : 0;
}

TStrW CSecureSurfingEngine::ExpandCommand(const wchar_t* command, const wchar_t* logFile, const wchar_t* protocol)
{
    CTagMap tags(L"REGKEY", MakeBackslashPath(m_config.GetPath()));
    if (logFile)
        tags.SetTag(L"LOGFILE", logFile);
    if (protocol)
        tags.SetTag(L"PROTOCOL", protocol);
    return tags.Expand(command);
}

TStrW CSecureSurfingEngine::PrepareLog(const TStrW& path)
{
    (void)CreateDirectoryTree(GetFileObjectPathComponent(path));   // the run starts all the same
    // cut to length 0, so that the parser never reads an earlier run's lines
    if (FILE* file = _wfopen(MakeBackslashPath(path), L"w"))
        fclose(file);
    return GetShortPathForm(path);
}

int CSecureSurfingEngine::CreateLogFolder()
{
    (void)CreateDirectoryTree(GetAgentLogFolder());   // reported to nobody
    return RESULT_SUCCESS;
}

int CSecureSurfingEngine::IsInstalled()
{
    return AskAgent(L"isinstalled");
}

int CSecureSurfingEngine::CallSetupLibrary(bool registering)
{
    // Loaded by its full path, so the library and what it loads come from the agent's folder;
    // the process's current folder, shared by all its threads, is left alone.
    const TStrW library = GetAgentFolder() + L"vopsetup.dll";
    return registering ? RegisterServerDll(library) : UnregisterServerDll(library);
}

int CSecureSurfingEngine::RegisterSetupLibrary()
{
    return CallSetupLibrary(true);
}

int CSecureSurfingEngine::UnregisterSetupLibrary()
{
    return CallSetupLibrary(false);
}

int CSecureSurfingEngine::Start()
{
    if (IsInstalled() == 0)
        return RESULT_NOT_INSTALLED;
    if (!m_mutex) {
        m_mutex.Reset(CreateMutexW(nullptr, FALSE, kMutexName));
        m_mutexName = kMutexName;
    }
    // The agent's browsing log goes to the log folder, where the user may write, and not to the
    // root of drive C:.
    (void)CreateLogFolder();
    const TStrW logFile = GetShortPathForm(RemoveTrailingSlash(GetAgentLogFolder())) + L"\\vop.log";
    return RunAgent(ExpandCommand(L"start setregkey=\"<REGKEY/>\" logfile=\"<LOGFILE/>\"", logFile), true, nullptr);
}

int CSecureSurfingEngine::Stop()
{
    if (IsInstalled() == 0)
        return RESULT_NOT_INSTALLED;
    if (m_mutex) {
        m_mutex.Reset();
        m_mutexName.Empty();
    }
    return RunAgent(L"stop", false, nullptr);
}

int CSecureSurfingEngine::IsEngineRunning()
{
    if (IsInstalled() == 0)
        return 0;
    return AskAgent(L"isenginerunning");
}

int CSecureSurfingEngine::Update()
{
    const TStrW logFile = PrepareLog(GetUpdateLogPath());
    return RunAgent(ExpandCommand(L"update logfile=\"<LOGFILE/>\" setregkey=\"<REGKEY/>\"", logFile), false, nullptr);
}

int CSecureSurfingEngine::UpdateStop()
{
    (void)RunAgent(L"updatestop", false, nullptr);   // the run is over either way
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Timestamps", L"LastUpdate", SecondsSince1970());
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Proxy/HTTP", L"UpdateRequired", 0);
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Proxy/HTTPS", L"UpdateRequired", 0);
    return RESULT_SUCCESS;
}

int CSecureSurfingEngine::IsUpdateRunning()
{
    return AskAgent(L"isupdaterunning");
}

int CSecureSurfingEngine::Check(DWORD timeout)
{
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/CheckLog", L"Timeout", timeout);
    const TStrW logFile = PrepareLog(GetCheckLogPath());
    return RunAgent(ExpandCommand(L"check logfile=\"<LOGFILE/>\" setregkey=\"<REGKEY/>\"", logFile), false, nullptr);
}

int CSecureSurfingEngine::CheckStop()
{
    (void)RunAgent(L"checkstop", false, nullptr);   // the run is over either way
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Timestamps", L"LastCheck", SecondsSince1970());
    return RESULT_SUCCESS;
}

int CSecureSurfingEngine::IsCheckRunning()
{
    return AskAgent(L"ischeckrunning");
}

int CSecureSurfingEngine::UpdateConfig()
{
    return RunAgent(L"updateconfig", false, nullptr);
}

TStrW CSecureSurfingEngine::QueryRealIP()
{
    (void)RunAgent(ExpandCommand(L"setregkey=\"<REGKEY/>\" getrealip"), true, nullptr);   // the stored value answers
    return m_config.ReadString(HKEY_CURRENT_USER, kProxyKeyName, L"RealIP");
}

TStrW CSecureSurfingEngine::GetRealIP()
{
    const TStrW stored = m_config.ReadString(HKEY_CURRENT_USER, kProxyKeyName, L"RealIP")
                             .TrimLeftCopy(L"\n \t")
                             .TrimRightCopy(L"\n \t");
    return stored.IsEmpty() ? QueryRealIP() : stored;
}

int CSecureSurfingEngine::Lock()
{
    if (IsInstalled() == 0)
        return RESULT_NOT_INSTALLED;
    return RunAgent(ExpandCommand(L"lock setregkey=\"<REGKEY/>\""), false, nullptr);
}

int CSecureSurfingEngine::Unlock()
{
    if (IsInstalled() == 0)
        return RESULT_NOT_INSTALLED;
    return RunAgent(ExpandCommand(L"unlock setregkey=\"<REGKEY/>\""), false, nullptr);
}

int CSecureSurfingEngine::NextProxy(const wchar_t* protocol)
{
    // reports nothing: the agent's choice shows in "CurrentProxy"
    (void)RunAgent(ExpandCommand(L"setregkey=\"<REGKEY/>\" protocol=\"<PROTOCOL/>\" nextproxy", nullptr,
                                 protocol ? protocol : L""),
                   true, nullptr);
    return RESULT_SUCCESS;
}

DWORD CSecureSurfingEngine::IsConnected()
{
    if (m_config.ReadDWORD(HKEY_CURRENT_USER, L"SecureSurfing", L"Connection") == 0)
        (void)RunAgent(ExpandCommand(L"setregkey=\"<REGKEY/>\" isConnected"), true, nullptr);   // the value answers
    return m_config.ReadDWORD(HKEY_CURRENT_USER, L"SecureSurfing", L"Connection");
}

void CSecureSurfingEngine::SetRegistryPath(const wchar_t* path)
{
    m_config.SetPath(path ? path : L"");
}

TStrW CSecureSurfingEngine::GetRegistryPath()
{
    return m_config.GetPath();
}

} // namespace SecureSurfingEngine
} // namespace Velmorak
