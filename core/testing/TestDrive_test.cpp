// Tests of the test drives: a letter goes only on a folder of the test's own.
#include "core/testing/TestDrive.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace Velmorak {
namespace {

// The Unix folder of the build tree, without its final '/'.
std::string BuildTree()
{
    const char* root = getenv("VELMORAK_BUILD_ROOT");
    std::string tree = root ? root : "";
    while (tree.size() > 1 && tree.back() == '/')
        tree.pop_back();
    return tree;
}

// Wine names a file through the letter of the deepest folder that has one. A letter on a folder
// that holds the build tree (the clone lies below /tmp in a fresh-clone run) renames the programs
// that other tests start meanwhile, and their start fails (c0000135) once the letter is gone:
// such a letter is refused, and the letter stays free.
TEST(TestDrive, ALetterOnAFolderThatHoldsTheBuildTreeIsRefused)
{
    const std::string tree = BuildTree();
    ASSERT_FALSE(tree.empty()) << "VELMORAK_BUILD_ROOT is not set";
    const struct {
        const char* name;
        std::string folder;
    } rows[] = {
        {"the build tree", tree},
        {"the build tree, with a final '/'", tree + "/"},
        {"the folder of the build tree", tree.substr(0, tree.rfind('/'))},
        {"the root", "/"},
    };
    TestDriveDetail::CDriveLock lock;
    wchar_t letter = 0;
    for (const wchar_t* l = L"ONMLKJIHG"; *l && !letter; ++l)
        if (TestDriveDetail::IsLetterFree(*l))
            letter = *l;
    ASSERT_NE(letter, 0) << "no free drive letter";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool taken = TestDriveDetail::SendToMountManager(letter, DRIVE_FIXED, row.folder);
        if (taken)   // given back at once: other tests' programs are named through it meanwhile
            (void)TestDriveDetail::SendToMountManager(letter, DRIVE_NO_ROOT_DIR, std::string());
        EXPECT_FALSE(taken);
        EXPECT_TRUE(TestDriveDetail::IsLetterFree(letter));
    }
}

// The refusal is no wider than the build tree: a folder beside it whose name starts with the
// tree's own, and the scratch folder a test drive normally gets, take a letter.
TEST(TestDrive, ALetterOnAFolderBesideTheBuildTreeIsTaken)
{
    const std::string tree = BuildTree();
    ASSERT_FALSE(tree.empty()) << "VELMORAK_BUILD_ROOT is not set";
    EXPECT_FALSE(TestDriveDetail::HoldsBuildTree(tree + "-beside"));
    CTestDrive drive(DRIVE_FIXED);
    ASSERT_TRUE(drive.IsMapped()) << drive.Why();
    EXPECT_EQ(GetDriveTypeW(drive.Root()), UINT(DRIVE_FIXED));
}

} // namespace
} // namespace Velmorak
