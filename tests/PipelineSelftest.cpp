// Tests of the test pipeline: run only by name from tests/CMakeLists.txt, never discovered.
#include <gtest/gtest.h>

TEST(Selftest, Passes) { SUCCEED(); }

TEST(Selftest, Fails) { FAIL() << "this test fails on purpose"; }

TEST(Selftest, Crashes)
{
    volatile int* p = nullptr;
    *p = 1;
}
