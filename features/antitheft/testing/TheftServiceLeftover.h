// The reporting service as a test leaves it in the prefix that the tests share. A run of the
// program that initialises the anti-theft feature installs the service from the program's folder
// (automatic start), and from then on every start of the prefix's services runs it, with its
// pipe: the tests of the pipe and of the service would meet it. The tests whose runs may install
// it remove it when they end; the tests of the pipe and of the service remove a leftover first.
// Both hold the ctest lock "theftsrv_service".
#pragma once
#include "core/base/Result.h"
#include "core/system/KernelHandle.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <set>

namespace Velmorak {
namespace AntiTheftTesting {

// Ends the processes that this one started, and the ones they started, that still run: a
// resident instance or a feature process that outlived its test would install the service again.
inline void EndStartedProcesses()
{
    std::set<DWORD> ours = {GetCurrentProcessId()};
    for (bool more = true; more;) {
        more = false;
        const CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        if (!snapshot)
            return;
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL found = Process32FirstW(snapshot.Get(), &entry); found;
             found = Process32NextW(snapshot.Get(), &entry)) {
            if (!ours.count(entry.th32ParentProcessID) || ours.count(entry.th32ProcessID))
                continue;
            ours.insert(entry.th32ProcessID);
            more = true;
            const CKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
            // a last guard: a process that is told to end is gone at once
            if (process && TerminateProcess(process.Get(), 9))
                (void)WaitForSingleObject(process.Get(), 30000);
        }
    }
}

// Stops and deletes the service; RESULT_SUCCESS also when there was none.
[[nodiscard]] inline int RemoveTheftService()
{
    AntiTheftEngine::CAntiTheftEngine engine;
    return engine.UninstallService();
}

// For a test program whose runs of the program may install the service: once its tests have
// ended, what they started and left running ends, then the service goes.
class CNoTheftServiceAfterwards : public testing::Environment {
public:
    void TearDown() override
    {
        EndStartedProcesses();
        EXPECT_EQ(RemoveTheftService(), RESULT_SUCCESS) << "the anti-theft service stays installed";
    }
};

} // namespace AntiTheftTesting
} // namespace Velmorak
