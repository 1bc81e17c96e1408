// Tests of the throw-away prefix itself (private-prefix.sh): run only by name from
// tests/CMakeLists.txt, never discovered. A change to a file the prefix came with must fail the
// run, whether it was rewritten or deleted; a file written back unchanged and the declared
// fixtures must not.
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace {

const wchar_t* const WINDOWS_FILE = L"C:/windows/win.ini";

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    Ground::CDeclaration declaration;
    declaration.Path(L"ground/");
    ASSERT_TRUE(declaration.Write());
    ASSERT_TRUE(Ground::WriteFile(Ground::Root() + L"fixture.txt", "before"));
    ASSERT_TRUE(Ground::Exists(WINDOWS_FILE));
}

// What the run changes: VELMORAK_GROUND_SELFTEST names it.
TEST(GroundSelftest, Changes)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const char* asked = getenv("VELMORAK_GROUND_SELFTEST");
    const std::string change = asked ? asked : "";
    const std::string content = Ground::ReadFile(WINDOWS_FILE);
    if (change == "declared") {
        ASSERT_TRUE(Ground::WriteFile(Ground::Root() + L"fixture.txt", "after"));
        ASSERT_TRUE(Ground::WriteFile(WINDOWS_FILE, content));
    } else if (change == "rewrite") {
        ASSERT_TRUE(Ground::WriteFile(WINDOWS_FILE, content + "\r\n"));
    } else if (change == "delete") {
        ASSERT_TRUE(DeleteFileW(Ground::Backslash(WINDOWS_FILE).c_str()));
    } else {
        FAIL() << "VELMORAK_GROUND_SELFTEST names no change: " << change;
    }
}
