// The stub's start.
#include "sfx/stub/StubEntry.h"
#include "sfx/stub/StubCommands.h"
#include "sfx/common/SfxString.h"
#include "core/base/Result.h"
#include <windows.h>
#include <shellapi.h>

namespace Velmorak {
namespace Sfx {

namespace {

// An argument in a code page; WC_NO_BEST_FIT_CHARS keeps a look-alike character from becoming
// a path character in the ANSI form: it becomes '?', which no path accepts.
CSfxString Narrow(const wchar_t* text, UINT codePage)
{
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, nullptr);
    CSfxString narrow;
    char* buffer = n > 0 ? narrow.GetBuffer(n) : nullptr;
    if (buffer && WideCharToMultiByte(codePage, flags, text, -1, buffer, n, nullptr, nullptr) <= 0)
        buffer[0] = 0;
    narrow.ReleaseBuffer();
    return narrow;
}

int RunCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(commandLine, &count);
    if (!wide)
        return RESULT_MEMORY_ERROR;
    const int arguments = count > 1 ? count - 1 : 0;
    // the texts of both forms, and the lists that point into them
    CSfxString* texts = new CSfxString[size_t(arguments) * 2 + 1];
    const char** lists = new const char*[size_t(arguments) * 2 + 2];
    for (int i = 0; i < arguments; ++i) {
        texts[i] = Narrow(wide[i + 1], CP_ACP);
        texts[arguments + i] = Narrow(wide[i + 1], CP_UTF8);
        lists[i] = texts[i].c_str();
        lists[arguments + 1 + i] = texts[arguments + i].c_str();
    }
    lists[arguments] = nullptr;
    lists[2 * arguments + 1] = nullptr;
    LocalFree(wide);
    const int result = RunCommandPath(arguments, lists, lists + arguments + 1);
    delete[] lists;
    delete[] texts;
    return result;
}

} // namespace

const wchar_t* SkipProgramName(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine ? commandLine : L"";
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    return p;
}

int RunDialogPath()
{
    SfxLayoutContext context;
    const int loaded = LoadLayoutContext(context);
    if (loaded != RESULT_SUCCESS) {
        CSfxString text;
        text.Format("Velmorak SelfExtractor layout context initialization failed.\nError = %i", loaded);
        MessageBoxA(nullptr, text, "INTERNAL ERROR", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return loaded;
    }
    return RunPackageDialogs(context);
}

int RunSfxStub(const wchar_t* commandLine)
{
    if (*SkipProgramName(commandLine))
        return RunCommandLine(commandLine);
    return RunDialogPath();
}

} // namespace Sfx
} // namespace Velmorak
