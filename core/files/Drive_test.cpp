// Tests of drive names, cluster rounding and the free-space query.
#include "core/files/Drive.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/system/CurrentUser.h"
#include "core/system/WindowsVersion.h"
#include "core/testing/TestDrive.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(Drive, Names)
{
    const struct {
        const wchar_t* path;
        bool deviceName;
        const wchar_t* drive;
    } rows[] = {
        {L"C:", true, L"C:"},   {L"C:/", false, L"C:"}, {L":", false, L""},   {L"C:/x", false, L"C:"},
        {L"x/y", false, L""},   {L":x", false, L""},    {L"", false, L""},    {L"AB:", true, L"AB:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(IsDeviceName(row.path), row.deviceName);
        EXPECT_EQ(GetPathDrive(row.path), row.drive);
    }
    EXPECT_TRUE(IsDevice(L"C:"));
    EXPECT_FALSE(IsDevice(L"C:/"));
}

TEST(Drive, RoundUpToClusterSize)
{
    DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(L"C:\\", &sectors, &bytes, &freeClusters, &totalClusters));
    uint64_t cluster = uint64_t(sectors) * bytes;
    ASSERT_GT(cluster, 1u);
    EXPECT_EQ(RoundUpToClusterSize(L"C:", 0), 0u);
    EXPECT_EQ(RoundUpToClusterSize(L"C:", 1), cluster);
    EXPECT_EQ(RoundUpToClusterSize(L"C:", cluster), cluster);
    EXPECT_EQ(RoundUpToClusterSize(L"C:", 2 * cluster + 1), 3 * cluster);
    // Above 4 GiB the arithmetic stays 64-bit.
    EXPECT_EQ(RoundUpToClusterSize(L"C:", (uint64_t(1) << 32) + 1), (uint64_t(1) << 32) + cluster);
    // A path on the drive asks the same drive.
    EXPECT_EQ(RoundUpToClusterSize(L"C:/windows/x", 1), cluster);
    EXPECT_EQ(RoundUpToClusterSize(L"no drive", 1), 0u);
}

TEST(Drive, GetDeviceSpaceInfo)
{
    double total = -1, free = -1, available = -1, used = -1, usedOnDisk = -1;
    ASSERT_EQ(GetDeviceSpaceInfo(L"C:", &total, &free, &available, &used, &usedOnDisk), RESULT_SUCCESS);
    ULARGE_INTEGER toCaller, exactTotal, exactFree;
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &toCaller, &exactTotal, &exactFree));
    // Exact conversion, also above 4 GiB.
    EXPECT_EQ(total, double(exactTotal.QuadPart));
    EXPECT_GT(total, 0.0);
    EXPECT_LE(free, total);
    EXPECT_EQ(used, total - free);
    EXPECT_GE(usedOnDisk, used);
    EXPECT_GT(available, 0.0);
    // Every output may be null.
    EXPECT_EQ(GetDeviceSpaceInfo(L"C:", nullptr, nullptr, nullptr, nullptr, nullptr), RESULT_SUCCESS);
}

TEST(Drive, GetDeviceSpaceInfoRefusesNonDrives)
{
    double total = -1;
    // A root path is not a drive name, and nothing is written on refusal.
    EXPECT_EQ(GetDeviceSpaceInfo(L"C:/", &total, nullptr, nullptr, nullptr, nullptr), RESULT_DEVICE_ERROR);
    EXPECT_EQ(total, -1.0);
    wchar_t missing[] = L"?:";
    for (wchar_t letter = L'Z'; letter > L'C'; --letter) {
        wchar_t root[] = {letter, L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) {
            missing[0] = letter;
            break;
        }
    }
    ASSERT_NE(missing[0], L'?');
    EXPECT_EQ(GetDeviceSpaceInfo(missing, &total, nullptr, nullptr, nullptr, nullptr), RESULT_DEVICE_ERROR);
    EXPECT_EQ(GetDeviceSpaceInfo(nullptr, &total, nullptr, nullptr, nullptr, nullptr), RESULT_DEVICE_ERROR);
}

// Letters of Wine's mount manager of each type, made and removed by the test.
TEST(DriveLetters, TypesAndRealDrives)
{
    const struct {
        const char* name;
        UINT type;
        bool fixed, cdrom, removable, network, real, readOnly;
    } rows[] = {
        {"fixed", DRIVE_FIXED, true, false, false, false, true, false},
        {"floppy-type", DRIVE_REMOVABLE, false, false, true, false, true, false},
        {"CD-ROM", DRIVE_CDROM, false, true, false, false, true, true},
        {"network", DRIVE_REMOTE, false, false, false, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDrive drive(row.type);
        if (!drive.IsMapped()) {
            ADD_FAILURE() << "cannot map a test letter: " << drive.Why();
            continue;
        }
        TStrW device = drive.Device();
        EXPECT_TRUE(IsDevice(device));
        EXPECT_EQ(IsDeviceFixed(device), row.fixed);
        EXPECT_EQ(IsDeviceCDROM(device), row.cdrom);
        EXPECT_EQ(IsDeviceRemoveable(device), row.removable);
        EXPECT_EQ(IsDeviceNetwork(device), row.network);
        EXPECT_EQ(IsDeviceReal(device), row.real);
        EXPECT_FALSE(IsSubstitutedDrive(device));
        EXPECT_EQ(IsDeviceReadOnly(device, false), row.readOnly);
        // a root path is no device name
        double total = -1;
        EXPECT_EQ(GetDeviceSpaceInfo(drive.Root(), &total, nullptr, nullptr, nullptr, nullptr), RESULT_DEVICE_ERROR);
        EXPECT_EQ(total, -1.0);
    }
}

TEST(DriveLetters, ReadOnlyProbeLeavesNothing)
{
    CTestDrive drive(DRIVE_FIXED);
    ASSERT_TRUE(drive.IsMapped()) << drive.Why();
    EXPECT_FALSE(IsDeviceReadOnly(drive.Device(), true));
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(TStrW(drive.Device()) + L"\\*", &data);
    bool empty = true;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
                empty = false;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    EXPECT_TRUE(empty);
    EXPECT_FALSE(IsDeviceReadOnly(L"no drive", true));
}

TEST(DriveLetters, SubstitutedLetterIsNotReal)
{
    CTestFolder folder;
    CTestSubstDrive subst(MakeBackslashPath(RemoveTrailingSlash(folder.Path())));
    ASSERT_TRUE(subst.IsMapped());
    EXPECT_TRUE(IsSubstitutedDrive(subst.Device()));
    EXPECT_TRUE(IsSubstitutedDrive(subst.Device() + L"/x"));
    EXPECT_FALSE(IsDeviceReal(subst.Device()));
    // The system drive is the prefix's own.
    EXPECT_FALSE(IsSubstitutedDrive(L"C:"));
    EXPECT_TRUE(IsDeviceReal(L"C:"));
}

TEST(DriveLetters, RecycleFolders)
{
    CTestDrive drive(DRIVE_FIXED);
    ASSERT_TRUE(drive.IsMapped()) << drive.Why();
    TStrW root = drive.Root();
    TStrW sid = GetCurrentUserSidString();
    ASSERT_FALSE(sid.IsEmpty());
    EXPECT_EQ(GetRecycleDir(drive.Device()), L"");
    // NTFS under XP: the user's folder below "recycler"
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(root + L"recycler"), nullptr));
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(root + L"recycler/" + sid), nullptr));
    EXPECT_EQ(GetRecycleDir(drive.Device()), root + L"recycler/" + sid + L"/");
    {
        // the 95 line has no per-user folders
        CWindowsVersionScope windows98(WINVER_CODE_98);
        EXPECT_EQ(GetRecycleDir(drive.Device()), L"");
    }
    // FAT: one "recycled" folder for everybody, on every line
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(root + L"recycled"), nullptr));
    EXPECT_EQ(GetRecycleDir(drive.Device()), root + L"recycled/");
    CWindowsVersionScope windows98(WINVER_CODE_98);
    EXPECT_EQ(GetRecycleDir(drive.Device()), root + L"recycled/");
}

TEST(DriveLetters, SpaceOnTmpfs)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    TStrW device = drive.Device();
    double total = 0, free = 0, available = 0, used = 0, usedOnDisk = 0;
    ASSERT_EQ(GetDeviceSpaceInfo(device, &total, &free, &available, &used, &usedOnDisk), RESULT_SUCCESS);
    EXPECT_EQ(total, 8388608.0);
    DWORD kb[4] = {}, mb[5] = {};
    EXPECT_EQ(GetDeviceSpaceKB(device, &kb[0], &kb[1], &kb[2], &kb[3]), RESULT_SUCCESS);
    EXPECT_EQ(kb[0], 8192u);
    EXPECT_EQ(GetDeviceSpaceMB(device, &mb[0], &mb[1], &mb[2], &mb[3], &mb[4]), RESULT_SUCCESS);
    EXPECT_EQ(mb[0], 8u);
    // A few used bytes take whole clusters.
    FILE* file = _wfopen(TStrW(device) + L"\\used.bin", L"wb");
    ASSERT_NE(file, nullptr);
    fwrite("0123456789", 1, 10, file);
    fclose(file);
    ASSERT_EQ(GetDeviceSpaceInfo(device, &total, &free, nullptr, &used, &usedOnDisk), RESULT_SUCCESS);
    DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(TStrW(device) + L"\\", &sectors, &bytes, &freeClusters, &totalClusters));
    double cluster = double(sectors) * bytes;
    EXPECT_GE(usedOnDisk, used);
    EXPECT_EQ(usedOnDisk, cluster * double(uint64_t(usedOnDisk / cluster)));
    DeleteFileW(TStrW(device) + L"\\used.bin");
}

TEST(DriveLetters, FailedQueriesGiveZeros)
{
    DWORD kb = 7, mb = 7;
    EXPECT_EQ(GetDeviceSpaceKB(L"C:/", &kb, nullptr, nullptr, nullptr), RESULT_DEVICE_ERROR);
    EXPECT_EQ(GetDeviceSpaceMB(L"C:/", &mb, nullptr, nullptr, nullptr, nullptr), RESULT_DEVICE_ERROR);
    EXPECT_EQ(kb, 0u);
    EXPECT_EQ(mb, 0u);
    EXPECT_EQ(GetDeviceFileSystemName(L"C:/"), L"");
    EXPECT_FALSE(GetDeviceFileSystemName(L"C:").IsEmpty());
    EXPECT_EQ(GetRecycleDir(L"C:/"), L"");
}
