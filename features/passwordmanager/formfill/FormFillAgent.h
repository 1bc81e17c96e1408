// CFormFillAgent: the form-fill agent PwFillAgent that the server starts, watches and ends.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/text/Str.h"
#include <cstdint>
#include <windows.h>

namespace Velmorak {
namespace PasswordManager {

class CFormFillAgent {
public:
    // programFolder: '/' or '\' form, with or without the closing separator.
    explicit CFormFillAgent(const wchar_t* programFolder);
    ~CFormFillAgent();
    CFormFillAgent(const CFormFillAgent&) = delete;
    CFormFillAgent& operator=(const CFormFillAgent&) = delete;

    // The word of the agent's mapping: 1 while an agent runs (whoever started it), else 0.
    static uint32_t IsAgentRunning();
    // Starts the agent hidden unless the mapping says one runs or the agent started last still
    // runs; the mapping's word (the agent sets it itself once it runs). A failed start is tried
    // again next time.
    uint32_t Start();
    // Ends the agent this object started, through the handle kept from its start: never a
    // process that merely took over its id.
    void Terminate();
    // True for the agent this object started while it runs, and for any process that runs the
    // agent file of the program folder as this user in this session.
    bool IsAgentProcess(DWORD processId) const;
    const TStrW& GetPath() const { return m_path; }
    // The started agent's process, or null; the object keeps it.
    HANDLE GetProcess() const { return m_process.Get(); }

private:
    void CloseProcess();

    TStrW m_path;
    CKernelHandle m_process;
    DWORD m_processId = 0;
};

} // namespace PasswordManager
} // namespace Velmorak
