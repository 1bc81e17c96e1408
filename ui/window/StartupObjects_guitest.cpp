// Tests of the process-wide objects of a program: created in their fixed order before the entry
// function and destroyed in reverse after it, and registered message numbers that every
// process of the desktop shares. objects_peer is the program under test.
#include "core/system/ProcessObjects.h"
#include "core/system/RegisteredMessages.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Runs objects_peer and returns what it wrote.
std::string RunObjectsPeer()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    wcscpy(slash ? slash + 1 : path, L"objects_peer.exe");
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return std::string();
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessW(path, nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    std::string output;
    char buffer[512];
    DWORD read = 0;
    while (started && ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read)
        output.append(buffer, read);
    CloseHandle(readEnd);
    if (started) {
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return output;
}

std::vector<int> JournalLine(const std::string& output, const std::string& label)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != label)
            continue;
        std::vector<int> entries;
        int entry;
        while (words >> entry)
            entries.push_back(entry);
        return entries;
    }
    return {};
}

} // namespace

TEST(StartupObjects, CreatedInRankOrderBeforeEntryAndDestroyedInReverseAfter)
{
    std::string output = RunObjectsPeer();
    std::vector<int> entry = JournalLine(output, "entry");
    std::vector<int> exit = JournalLine(output, "exit");
    // at least the messages (0), the application module (7), the UI hook (8), the two start-up
    // flags (9, 10), the station (13) and the window objects (14): objects of two libraries and
    // several translation units, in rank order
    for (int rank : {0, 7, 8, 9, 10, 13, 14})
        EXPECT_NE(std::find(entry.begin(), entry.end(), rank + 1), entry.end()) << rank;
    for (size_t i = 1; i < entry.size(); ++i)
        EXPECT_LT(entry[i - 1], entry[i]);
    std::vector<int> full = entry;
    for (auto it = entry.rbegin(); it != entry.rend(); ++it)
        full.push_back(-*it);
    EXPECT_EQ(exit, full);
}

TEST(StartupObjects, RegisteredMessagesAreTheSameInAnotherProcess)
{
    std::string output = RunObjectsPeer();
    for (int i = 0; i < REGISTERED_MESSAGE_COUNT; ++i) {
        SCOPED_TRACE(i);
        UINT own = GetRegisteredMessage(ERegisteredMessage(i));
        EXPECT_GE(own, 0xC000u);
        std::string expected = "message " + std::to_string(i) + " " + std::to_string(own) + "\r";
        std::string expectedBare = "message " + std::to_string(i) + " " + std::to_string(own) + "\n";
        EXPECT_TRUE(output.find(expectedBare) != std::string::npos || output.find(expected) != std::string::npos);
    }
    EXPECT_EQ(GetRegisteredMessage(REGISTERED_MESSAGE_COUNT), 0u);
}
