// Starting, watching and ending the form-fill agent.
#include "features/passwordmanager/formfill/FormFillAgent.h"
#include "core/ipc/PeerCheck.h"
#include "core/system/MemoryMapping.h"
#include "formfill/protocol/FormFillNames.h"
#include <vector>

namespace Velmorak {
namespace PasswordManager {

CFormFillAgent::CFormFillAgent(const wchar_t* programFolder)
{
    TStrW folder(programFolder ? programFolder : L"");
    folder.Replace(L'/', L'\\');
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\')
        folder += L"\\";
    m_path = folder + PWFILLAGENT_FILE;
}

CFormFillAgent::~CFormFillAgent() { CloseProcess(); }

uint32_t CFormFillAgent::IsAgentRunning()
{
    CMemoryMapping mapping;
    if (mapping.Create(PWFILLAGENT_MAPPING, 4) != 0)
        return 0;
    uint32_t word = 0;
    memcpy(&word, mapping.Data(), 4);
    return word;
}

uint32_t CFormFillAgent::Start()
{
    if (uint32_t running = IsAgentRunning())
        return running;
    // the agent started last may not have set its word yet: a second one would find it set,
    // and the first would run on without the handle that ends it
    if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT)
        return 0;
    CloseProcess();
    // the full path names the program: a blank in the folder cannot make another one run
    const TStrW quoted = TStrW(L"\"") + m_path + L"\"";
    std::vector<wchar_t> commandLine(quoted.GetBuffer(), quoted.GetBuffer() + quoted.GetLength() + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(m_path, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &startup, &process))
        return 0;
    const CKernelHandle thread(process.hThread);  // only the process is watched
    m_process.Reset(process.hProcess);
    m_processId = process.dwProcessId;
    return 0;
}

void CFormFillAgent::Terminate()
{
    if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
        (void)TerminateProcess(m_process.Get(), 0); // an agent that cannot be ended is left to itself
        (void)WaitForSingleObject(m_process.Get(), 5000);
    }
    CloseProcess();
}

bool CFormFillAgent::IsAgentProcess(DWORD processId) const
{
    if (!processId)
        return false;
    if (m_process && processId == m_processId && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT)
        return true;
    return IsPeerRunningProgram(processId, m_path);
}

void CFormFillAgent::CloseProcess()
{
    m_process.Reset();
    m_processId = 0;
}

} // namespace PasswordManager
} // namespace Velmorak
