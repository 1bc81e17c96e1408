// Entry point of every test program: GoogleTest with GoogleMock, no error dialogs, and a crash
// handler, so a failing or crashing test ends the process with a failure instead of waiting.
#include <windows.h>
#include <dbghelp.h>
#include <gmock/gmock.h>
#include <cstdio>

namespace {

// Exit status of a crashed test program. Wine's own crash path sometimes ended the process with
// status 0, which would let a crashing test pass; ending it here makes the status certain.
const UINT kCrashExitCode = 3;

void PrintBacktrace(const CONTEXT& crashed)
{
    HANDLE process = GetCurrentProcess();
    SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS);
    SymInitialize(process, nullptr, TRUE);
    CONTEXT context = crashed;
    STACKFRAME64 frame = {};
#ifdef _WIN64
    const DWORD machine = IMAGE_FILE_MACHINE_AMD64;
    frame.AddrPC.Offset = context.Rip;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrFrame.Offset = context.Rbp;
#else
    const DWORD machine = IMAGE_FILE_MACHINE_I386;
    frame.AddrPC.Offset = context.Eip;
    frame.AddrStack.Offset = context.Esp;
    frame.AddrFrame.Offset = context.Ebp;
#endif
    frame.AddrPC.Mode = frame.AddrStack.Mode = frame.AddrFrame.Mode = AddrModeFlat;
    // Symbols come from the program's DWARF when dbghelp reads it; otherwise the addresses
    // resolve with <triple>-addr2line -f -C -e <program> <address>...
    fprintf(stderr, "Backtrace:\n");
    for (int depth = 0; depth < 32; ++depth) {
        if (!StackWalk64(machine, process, GetCurrentThread(), &frame, &context, nullptr,
                         SymFunctionTableAccess64, SymGetModuleBase64, nullptr) || !frame.AddrPC.Offset)
            break;
        union { SYMBOL_INFO info; char space[sizeof(SYMBOL_INFO) + 256]; } symbol = {};
        symbol.info.SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol.info.MaxNameLen = 255;
        DWORD64 offset = 0;
        const char* name = SymFromAddr(process, frame.AddrPC.Offset, &offset, &symbol.info) ? symbol.info.Name : "?";
        IMAGEHLP_LINE64 line = {sizeof(line)};
        DWORD column = 0;
        if (SymGetLineFromAddr64(process, frame.AddrPC.Offset, &column, &line))
            fprintf(stderr, "  %2d 0x%p %s (%s:%lu)\n", depth, (void*)frame.AddrPC.Offset, name, line.FileName, line.LineNumber);
        else
            fprintf(stderr, "  %2d 0x%p %s+0x%llx\n", depth, (void*)frame.AddrPC.Offset, name, (unsigned long long)offset);
    }
    SymCleanup(process);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception)
{
    fflush(stdout);
    fprintf(stderr, "Unhandled exception 0x%08lx at 0x%p\n", exception->ExceptionRecord->ExceptionCode,
            exception->ExceptionRecord->ExceptionAddress);
    PrintBacktrace(*exception->ContextRecord);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
