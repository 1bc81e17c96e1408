// Tests of the test pipeline: run only by name from tests/CMakeLists.txt, never discovered.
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
