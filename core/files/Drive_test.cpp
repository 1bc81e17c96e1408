// Tests of drive names, cluster rounding and the free-space query.
#include "core/files/Drive.h"
#include "core/base/Result.h"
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
