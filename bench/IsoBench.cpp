// Speed of the portable safe builder's image step for bench/run-portablesafe.sh: MakeIsoImage on
// a folder, with a progress sink like the Finalize page's (every report through a dispatcher,
// the percent read after each, "go on" as the answer), against the same mkisofs command line
// started directly and waited for. Each runs once; the images go to the scratch folder and are
// removed after their run.
//   iso_bench.exe <folder> <scratch folder>
//   prints "iso-ours <s>", "iso-direct <s>", "iso-walk <s>" (MakeIsoImage's walk over the folder
//   for its size, timed alone), "iso-start <s>" (starting mkisofs.exe with nothing to do: Wine's
//   program start), "iso-image <bytes>" and "iso-reports <n>" (the position reports of the
//   polling loop); mkisofs.exe lies beside the program
#include "BenchTiming.h"
#include "core/base/Result.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/ProcessStart.h"
#include "crypto/base/ProgressDispatcher.h"
#include "features/portablesafe/builder/BuildContext.h"
#include <windows.h>
#include <cstdio>
#include <string>

using namespace Velmorak;
using namespace Velmorak::PortableSafe;

namespace {

// What the Finalize page's sink does with a report: the dispatcher takes it, the page reads the
// percent; nobody cancels.
class CPageSink : public ICBFX {
public:
    int Notify(int code, CBFXARG argument) override
    {
        if (code == CBFX_POSITION)
            ++m_positions;
        const int result = m_dispatcher.Dispatch(code, argument);
        m_percent = int(m_dispatcher.GetModel().GetPercent());
        return result;
    }
    CCBFXProcessDispatcher m_dispatcher;
    int m_positions = 0;
    int m_percent = -1;
};

TStrW ProgramFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return MakeSlashDirectoryPath(folder.c_str());
}

// The command line started as MakeIsoImage starts it (hidden, in the program folder) and waited
// for; -1 when it did not start, else the exit code.
long RunDirectly(const TStrW& programFolder, const TStrW& commandLine)
{
    std::wstring buffer(commandLine.GetBuffer());
    const TStrW directory = MakeBackslashPath(RemoveTrailingSlash(programFolder));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &buffer[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        directory.GetBuffer(), &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return long(exitCode);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: iso_bench.exe <folder> <scratch folder>\n");
        return 2;
    }
    const TStrW folder = MakeSlashDirectoryPath(argv[1]);
    const TStrW scratch = MakeSlashDirectoryPath(argv[2]);
    const TStrW programFolder = ProgramFolder();
    if (!IsIsoMakerPresent(programFolder)) {
        fprintf(stderr, "mkisofs.exe is not beside the program\n");
        return 1;
    }
    const TStrW oursImage = scratch + L"ours.iso";
    const TStrW directImage = scratch + L"direct.iso";

    CPageSink sink;
    double start = Bench::Now();
    const int result = MakeIsoImage(programFolder, oursImage, folder, &sink);
    const double ours = Bench::Now() - start;
    const uint64_t oursSize = GetFileSizeByPath(oursImage);
    (void)DeleteFileObject(oursImage);
    if (result != RESULT_SUCCESS) {
        fprintf(stderr, "MakeIsoImage: %d\n", result);
        return 1;
    }

    // the command line MakeIsoImage builds; its walk over the folder is timed on its own, as a
    // part of the difference
    start = Bench::Now();
    const uint64_t contentSize = GetFolderContentSize(folder);
    const double walk = Bench::Now() - start;
    const TStrW commandLine = MakeIsoCommandLine(programFolder, directImage, folder, contentSize);
    start = Bench::Now();
    const long exitCode = RunDirectly(programFolder, commandLine);
    const double direct = Bench::Now() - start;
    const uint64_t directSize = GetFileSizeByPath(directImage);
    (void)DeleteFileObject(directImage);
    if (exitCode != 0) {
        fprintf(stderr, "mkisofs run directly: %ld\n", exitCode);
        return 1;
    }
    if (directSize != oursSize) {
        fprintf(stderr, "the images differ in size: %llu and %llu bytes\n", (unsigned long long)oursSize,
                (unsigned long long)directSize);
        return 1;
    }
    // Wine's cost of starting a program, which no image maker under it avoids: mkisofs.exe with
    // no arguments answers with its usage and ends
    TStrW bareLine;
    if (MakeCommandLine(MakeSlashDirectoryPath(programFolder) + L"mkisofs.exe", L"", bareLine) != RESULT_SUCCESS)
        return 1;
    start = Bench::Now();
    (void)RunDirectly(programFolder, bareLine);   // its exit code says "usage": only its time counts
    const double bareStart = Bench::Now() - start;
    printf("iso-ours %.3f\n", ours);
    printf("iso-start %.3f\n", bareStart);
    printf("iso-direct %.3f\n", direct);
    printf("iso-walk %.3f\n", walk);
    printf("iso-image %llu\n", (unsigned long long)oursSize);
    printf("iso-reports %d\n", sink.m_positions);
    return 0;
}
