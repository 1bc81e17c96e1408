// A second process for the start-up tests: writes the registered message numbers and the
// start-up record of the process-wide objects, at entry and after every object is destroyed.
#include "core/system/ProcessObjects.h"
#include "core/ipc/ProductStation.h"
#include "core/system/RegisteredMessages.h"
#include "core/system/StartupFlags.h"
#include "ui/window/AppModule.h"
#include "ui/window/ObjectManager.h"
#include "ui/window/UIHook.h"
#include <cstdio>
#include <cstring>

using namespace Velmorak;

namespace {

// WriteFile, not stdio: the last report comes after the runtime may have closed its streams.
void WriteOut(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, DWORD(strlen(text)), &written, nullptr);
}

void WriteJournal(const char* label)
{
    const int* entries = nullptr;
    int count = GetProcessObjectJournal(&entries);
    char number[16];
    WriteOut(label);
    for (int i = 0; i < count; ++i) {
        snprintf(number, sizeof(number), " %d", entries[i]);
        WriteOut(number);
    }
    WriteOut("\n");
}

// Created before every process-wide object and destroyed after all of them.
struct CJournalReporter {
    ~CJournalReporter() { WriteJournal("exit"); }
};
__attribute__((init_priority(ProcessObjectPriority(PROCESS_OBJECT_MESSAGES) - 5))) CJournalReporter s_reporter;

} // namespace

int main()
{
    char line[160];
    for (int i = 0; i < REGISTERED_MESSAGE_COUNT; ++i) {
        snprintf(line, sizeof(line), "message %d %u\n", i, GetRegisteredMessage(ERegisteredMessage(i)));
        WriteOut(line);
    }
    // reach every object, so that the linker keeps them all
    snprintf(line, sizeof(line), "objects %p %p %p %p %d %d\n", static_cast<void*>(&GetProductStation()),
             static_cast<void*>(&Zuli::GetAppModule()), static_cast<void*>(&Zuli::GetUIHook()),
             static_cast<void*>(&GetWindowObjects()), IsThemedAtStartup(), IsWindowsXPAtStartup());
    WriteOut(line);
    WriteJournal("entry");
    return 0;
}
