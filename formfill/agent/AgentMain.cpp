// The agent's start, its single-instance word and its wait for work.
#include "formfill/agent/AgentMain.h"
#include "core/base/Result.h"
#include "core/system/KernelHandle.h"
#include "core/system/MemoryMapping.h"
#include "formfill/agent/PwFillAgent.h"
#include "formfill/protocol/FormFillNames.h"
#include <tlhelp32.h>
#include <cstring>

namespace Velmorak {
namespace FormFill {

namespace {

uint64_t CreationTimeOf(HANDLE process)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The starting program's process, opened to wait for its end; none when it has ended already
// (an id taken over by a process started after this one is not it).
CKernelHandle OpenParent(DWORD parent)
{
    if (!parent)
        return CKernelHandle();
    CKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, parent));
    if (!process)
        return CKernelHandle();
    const uint64_t parentStart = CreationTimeOf(process.Get()), ownStart = CreationTimeOf(GetCurrentProcess());
    if (WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT || (parentStart && ownStart && parentStart > ownStart))
        return CKernelHandle();
    return process;
}

// Dispatches every pending message; a WM_QUIT only ends the pass.
void DispatchPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

DWORD GetParentProcessId()
{
    const CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    DWORD parent = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    return parent;
}

int RunFillAgent()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    CMemoryMapping mapping;
    if (mapping.Create(PWFILLAGENT_MAPPING, 4) != RESULT_SUCCESS)
        return 1;
    uint32_t word = 0;
    memcpy(&word, mapping.Data(), 4);
    if (word != 0)
        return 0; // another agent runs
    // the word stays 1 for the life of the process: the program reads it before it starts one
    word = 1;
    memcpy(mapping.Data(), &word, 4);

    // the calls carry log-ins: they go to the program that started the agent, and the agent
    // ends with it
    const DWORD parentId = GetParentProcessId();
    const CKernelHandle parent = OpenParent(parentId);
    if (!parent)
        return 0;
    int code = 0;
    {
        CPwFillAgent agent(parentId);
        if (agent.Open() != RESULT_SUCCESS) {
            code = 1;
        } else if (agent.GetStation().FindOwnerStation()) {
            HANDLE handles[2] = {agent.GetRescanEvent(), parent.Get()};
            for (;;) {
                const DWORD woken = MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_ALLINPUT);
                if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_FAILED)
                    break;
                if (woken == WAIT_OBJECT_0)
                    agent.RebuildClients();
                DispatchPending();
                if (agent.GetStation().IsPeerGone())
                    break;
            }
        }
    }
    return code;
}

} // namespace FormFill
} // namespace Velmorak
