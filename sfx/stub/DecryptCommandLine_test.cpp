// The stub's command line: options and their case rules, the command's place, the password in
// its UTF-8 form, and the start's split between the command path and the dialogs.
#include "sfx/stub/DecryptCommandLine.h"
#include "sfx/stub/StubCommands.h"
#include "sfx/stub/StubEntry.h"
#include "sfx/testing/SfxTesting.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Sfx;

TEST(SfxStubCommandLine, Options)
{
    struct Row {
        const char* name;
        std::vector<const char*> arguments;
        int result;
        const char* command;
        const char* pwd;
        const char* targetdir;
        int replace;
        int debug;
    } rows[] = {
        {"all options", {"Decrypt", "-pwd=a=b", "-targetdir=C:\\t", "-messagefile=C:\\m.txt", "-Replace", "-DEBUG"}, 0,
         "decrypt", "a=b", "C:/t", 1, 1},
        {"'/' for '-'", {"decrypt", "/pwd=x", "/targetdir=D:\\out\\"}, 0, "decrypt", "x", "D:/out/", 0, 0},
        {"a later value wins", {"decrypt", "-pwd=one", "-pwd=two"}, 0, "decrypt", "two", "", 0, 0},
        {"names with values are lower case", {"decrypt", "-PWD=x"}, RESULT_PARAMETER_UNKNOWN, "decrypt", "", "", 0, 0},
        {"an option first", {"-pwd=x", "decrypt"}, RESULT_PARAMETER_INVALID, "", "", "", 0, 0},
        {"a lone '-' is plain", {"decrypt", "-", "more"}, 0, "decrypt", "", "", 0, 0},
        {"the base parser's keywords", {"decrypt", "-booting", "/HideVersionInfo"}, 0, "decrypt", "", "", 0, 0},
        {"nothing", {}, 0, "", "", "", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DecryptCommandLine line;
        EXPECT_EQ(line.Parse(int(row.arguments.size()), row.arguments.data()), row.result);
        EXPECT_STREQ(line.command, row.command);
        EXPECT_STREQ(line.pwd, row.pwd);
        EXPECT_STREQ(line.targetdir, row.targetdir);
        EXPECT_EQ(line.replace, row.replace);
        EXPECT_EQ(line.debug, row.debug);
    }
    // the password comes from the UTF-8 form of the same argument; the rest from the ANSI form
    const char* ansi[] = {"decrypt", "-pwd=p?ss", "-targetdir=C:\\t\\"};
    const char* utf8[] = {"decrypt", "-pwd=p\xC3\xA4ss", "-targetdir=C:\\t\\"};
    DecryptCommandLine line;
    line.SetUtf8Arguments(utf8);
    ASSERT_EQ(line.Parse(3, ansi), RESULT_SUCCESS);
    EXPECT_STREQ(line.pwd, "p\xC3\xA4ss");
    EXPECT_STREQ(line.targetdir, "C:/t/");
}

TEST(SfxStubCommandLine, StartAndCommandPath)
{
    EXPECT_STREQ(SkipProgramName(L"\"C:\\a b\\o.exe\""), L"");
    EXPECT_STREQ(SkipProgramName(L"\"C:\\a b\\o.exe\" decrypt"), L" decrypt");
    EXPECT_STREQ(SkipProgramName(L"o.exe   "), L"   ");
    EXPECT_STREQ(SkipProgramName(L"o.exe"), L"");
    // this test program carries no payload: decrypting ends with 1, the rest before it
    const char* decrypt[] = {"decrypt", "-pwd=x", "-targetdir=C:\\t\\"};
    EXPECT_EQ(RunCommandPath(3, decrypt, nullptr), RESULT_ERROR);
    const char* unknown[] = {"open"};
    EXPECT_EQ(RunCommandPath(1, unknown, nullptr), RESULT_PARAMETER_UNKNOWN);
    EXPECT_EQ(RunCommandPath(0, nullptr, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(RunSfxStub(L"\"stub.exe\"   "), RESULT_SUCCESS) << "blanks only: no command";
}
