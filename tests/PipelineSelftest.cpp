// Tests of the test pipeline: run only by name from tests/CMakeLists.txt, never discovered.
#include "core/testing/TestPaths.h"
#include <gtest/gtest.h>

TEST(Selftest, Passes) { SUCCEED(); }

TEST(Selftest, Fails) { FAIL() << "this test fails on purpose"; }

TEST(Selftest, Crashes)
{
    volatile int* p = nullptr;
    *p = 1;
}

namespace {
// Each call takes a page of stack until there is none left.
int Deeper(int depth)
{
    volatile char page[4096];
    page[0] = char(depth);
    return Deeper(depth + 1) + page[0];
}
} // namespace

TEST(Selftest, OverflowsTheStack) { EXPECT_NE(0, Deeper(0)); }

// The folders ctest hands to a test program, in the Windows form the tests use.
TEST(Selftest, TestPathsUnderTheRoots)
{
    wchar_t saved[1024] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(L"VELMORAK_BUILD_ROOT", saved, 1024));
    const struct { const wchar_t* root; const wchar_t* relative; const wchar_t* path; } rows[] = {
        {L"/work/clone/build/i686/", L"programs/Tavrix.exe", L"Z:/work/clone/build/i686/programs/Tavrix.exe"},
        {L"/work/clone/build/i686", L"standins/", L"Z:/work/clone/build/i686/standins/"},
        {L"/", L"", L"Z:/"},
    };
    for (const auto& row : rows) {
        SetEnvironmentVariableW(L"VELMORAK_BUILD_ROOT", row.root);
        EXPECT_EQ(row.path, Velmorak::TestPaths::Build(row.relative)) << row.root;
    }
    SetEnvironmentVariableW(L"VELMORAK_BUILD_ROOT", saved);
    // the checkout's own folder holds this test's source
    const std::wstring source = Velmorak::TestPaths::Source(L"tests/PipelineSelftest.cpp");
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(source.c_str())) << source;
}

// Run alone without VELMORAK_BUILD_ROOT: the program ends, naming the variable.
TEST(Selftest, DISABLED_NeedsTheBuildRoot)
{
    Velmorak::TestPaths::Build(L"programs/");
    ADD_FAILURE() << "went on without the build tree's folder";
}
