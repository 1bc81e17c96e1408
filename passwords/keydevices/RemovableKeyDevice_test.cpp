// Tests of removable drives as key devices on drive letters of Wine's mount manager: which
// drives count as removable (the mounted-device and mount-point records the test seeds, as
// Windows keeps them for USB sticks), and the password file on such a drive.
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/TestDrive.h"
#include "crypto/keys/Password.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "passwords/testing/SeededMountPoint.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>
#include <vector>

using namespace Velmorak;
using Velmorak::Testing::CSeededMountPoint;
using Velmorak::Testing::CSeededValue;

namespace {

std::wstring Text(const TStrW& s)
{
    return s.GetBuffer() ? s.GetBuffer() : L"";
}

// The mounted-device record of a letter, as Windows writes it: UTF-16 text without terminator.
std::unique_ptr<CSeededValue> SeedMountedDevice(const CTestDrive& drive, const std::wstring& record)
{
    return std::make_unique<CSeededValue>(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, L"\\DosDevices\\" + drive.Device(),
                                          REG_BINARY, record.data(), DWORD(record.size() * sizeof(wchar_t)));
}

const wchar_t* const kUsbStick = L"\\??\\STORAGE#RemovableMedia#7&2a1b3c4d&0&RM#{53f5630d-b6bf-11d0-94f2-00a0c91efb8b}";
const wchar_t* const kHardDisk = L"\\??\\IDE#DiskVelmorakTest#5&1&0&0.0.0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";

bool Listed(const CTestDrive& drive, bool allowDriveType)
{
    TArray<TStrW> roots;
    (void)ListRemovableDrives(roots, allowDriveType);  // the count is not needed: the roots are
    TStrW lower = drive.Device();
    lower.MakeLower();
    for (int i = 0; i < roots.GetCount(); ++i)
        if (roots[i].Compare(lower) == 0)
            return true;
    return false;
}

std::string ReadFileBytes(const TStrW& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(none)";
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &done, nullptr) && done)
        bytes.append(buffer, done);
    CloseHandle(file);
    return bytes;
}

CPassword Entry(const wchar_t* id, const wchar_t* text)
{
    CPassword password;
    password.SetID(TStrW(id));
    password.SetPassword(TStrW(text));
    return password;
}

std::wstring Read(IKeyDevice& device, const wchar_t* id)
{
    CPassword password = Entry(id, L"");
    int result = device.ReadPassword(password);
    return result == RESULT_SUCCESS ? Text(password.GetPassword()) : L"#" + std::to_wstring(result);
}

int CountEntries(const TStrW& root)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(root + L"*", &data);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        count += wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

} // namespace

// Which drives are removable: USB sticks often call themselves fixed, so the records Windows and
// Explorer keep decide; a CD-ROM never holds a key file, whatever the records say.
TEST(RemovableDrives, AreFoundByTheirMountedDeviceAndMountPointRecords)
{
    struct {
        const char* m_name;
        UINT m_type;
        const wchar_t* m_record;   // null: an Explorer mount point with the word below instead
        DWORD m_word;
        bool m_listed;
    } rows[] = {
        {"USB stick that reports a fixed drive", DRIVE_FIXED, kUsbStick, 0, true},
        {"hard disk", DRIVE_FIXED, kHardDisk, 0, false},
        {"Explorer's removable mount point", DRIVE_FIXED, nullptr, MOUNT_POINT_REMOVABLE, true},
        {"Explorer's mount point of another kind", DRIVE_FIXED, nullptr, MOUNT_POINT_REMOVABLE + 1, false},
        {"CD-ROM with a removable record", DRIVE_CDROM, kUsbStick, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_name);
        CTestDrive drive(row.m_type);
        if (!drive.IsMapped())
            GTEST_SKIP() << drive.Why();
        std::unique_ptr<CSeededValue> record;
        std::unique_ptr<CSeededMountPoint> mountPoint;
        if (row.m_record) {
            record = SeedMountedDevice(drive, row.m_record);
            ASSERT_TRUE(record->IsSet());
        } else {
            mountPoint.reset(new CSeededMountPoint(drive, row.m_word));
            ASSERT_TRUE(mountPoint->IsSet());
        }
        EXPECT_EQ(Listed(drive, false), row.m_listed);
        EXPECT_EQ(Listed(drive, true), row.m_listed);
        TArray<IKeyDevice*, IKeyDevice*> devices;
        EXPECT_EQ(EnumRemovableKeyDevices(devices), RESULT_SUCCESS);
        bool enumerated = false;
        for (int i = 0; i < devices.GetCount(); ++i)
            enumerated = enumerated || devices[i] == GetRemovableKeyDevice(drive.Device());
        EXPECT_EQ(enumerated, row.m_listed);
    }
}

// A drive Windows itself calls removable counts only where the caller allows that test; the
// key-device list does not.
TEST(RemovableDrives, TheDriveTypeCountsOnlyWhereAllowed)
{
    CTestDrive drive(DRIVE_REMOVABLE);
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    ASSERT_EQ(GetDriveTypeW(drive.Root()), UINT(DRIVE_REMOVABLE));
    EXPECT_TRUE(Listed(drive, true));
    EXPECT_FALSE(Listed(drive, false));
}

TEST(RemovableDrives, EachLetterIsOneDeviceForTheProcess)
{
    CRemovableKeyDevice* e = GetRemovableKeyDevice(L"e:");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(GetRemovableKeyDevice(L"E:"), e);
    EXPECT_EQ(Text(e->GetDisplayPath()), L"E:");
    EXPECT_NE(GetRemovableKeyDevice(L"F:"), e);
    for (const wchar_t* bad : {L"", L"E", L"E:\\", L"1:", L"EE"})
        EXPECT_EQ(GetRemovableKeyDevice(bad), nullptr) << Text(TStrW(bad));
}

TEST(RemovableDrives, MediaKindByLetterAndSize)
{
    // the floppy letter whatever is behind it
    EXPECT_EQ(GetRemovableKeyDevice(L"a:")->GetMediaKind(), KEYDEVICE_MEDIA_FLOPPY);
    EXPECT_EQ(GetRemovableKeyDevice(L"A:")->GetDeviceClass(), 5);
    CTestDrive drive(DRIVE_FIXED);
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    ULARGE_INTEGER total = {};
    ASSERT_TRUE(GetDiskFreeSpaceExW(drive.Root(), nullptr, &total, nullptr));
    EXPECT_EQ(GetRemovableKeyDevice(drive.Device())->GetMediaKind(),
              total.QuadPart > 10737418240ull ? KEYDEVICE_MEDIA_EXTERNAL_DRIVE : KEYDEVICE_MEDIA_REMOVABLE);
}

// The file the first store writes is hidden, holds exactly the text's UTF-8 bytes, and is
// what every other operation then reads.
TEST(RemovableKeyDevice, StoresReadsListsAndDeletesInTheHiddenKeyFile)
{
    CTestDrive drive(DRIVE_FIXED);
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    CRemovableKeyDevice* device = GetRemovableKeyDevice(drive.Device());
    EXPECT_EQ(device->IsPresent(), 1);
    EXPECT_EQ(device->IsWriteProtected(), 0);
    EXPECT_EQ(Read(*device, L"Tavrix_Safe_X"), L"#201");
    const wchar_t* id = L"Tavrix_Safe_\x00c4\x4e2d";
    ASSERT_EQ(device->StorePassword(Entry(id, L"p\"&<>")), RESULT_SUCCESS);
    TStrW path = drive.Device() + L"\\velmorak.qyf";
    DWORD attributes = GetFileAttributesW(path);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(ReadFileBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmorak version=\"8\">\n\t<Passwords>\n"
                                   "\t\t<Password PasswordID=\"Tavrix_Safe_\xc3\x84\xe4\xb8\xad\" "
                                   "Password=\"p&quot;&amp;&lt;&gt;\"/>\n\t</Passwords>\n</Velmorak>\n");
    EXPECT_EQ(Read(*device, id), L"p\"&<>");
    TArray<TStrW> ids;
    ASSERT_EQ(device->EnumPasswords(ids), RESULT_SUCCESS);
    ASSERT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(Text(ids[0]), id);
    EXPECT_EQ(device->DeletePassword(L"missing"), RESULT_PASSWORD_ID_MISMATCH);
    EXPECT_EQ(device->DeletePassword(id), RESULT_SUCCESS);
    EXPECT_EQ(Read(*device, id), L"#356");
    // no temporary file stays beside it
    EXPECT_EQ(CountEntries(drive.Root()), 1);
}

// The new file is complete before it replaces the old one: when it cannot be written, the old
// file and every password in it stay.
TEST(RemovableKeyDevice, AFailedWriteKeepsTheOldFile)
{
    CTestDrive drive(DRIVE_FIXED);
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    CRemovableKeyDevice* device = GetRemovableKeyDevice(drive.Device());
    ASSERT_EQ(device->StorePassword(Entry(L"kept", L"1")), RESULT_SUCCESS);
    TStrW path = drive.Device() + L"\\velmorak.qyf";
    const std::string before = ReadFileBytes(path);
    // the temporary name taken by a folder: the new file cannot be made
    ASSERT_TRUE(CreateDirectoryW(path + L".new", nullptr));
    EXPECT_EQ(device->StorePassword(Entry(L"new", L"2")), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(Read(*device, L"kept"), L"1");
    RemoveDirectoryW(path + L".new");
}

// A full medium reports no free space, as one without medium does: its key file is still there
// and readable, and a store that does not fit fails and leaves it whole.
TEST(RemovableKeyDevice, AFullMediumKeepsItsKeyFileOnTmpfs)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    CRemovableKeyDevice* device = GetRemovableKeyDevice(drive.Device());
    EXPECT_EQ(device->GetMediaKind(), KEYDEVICE_MEDIA_REMOVABLE);   // 8 MiB
    ASSERT_EQ(device->StorePassword(Entry(L"first", L"1")), RESULT_SUCCESS);
    ASSERT_EQ(device->StorePassword(Entry(L"second", L"2")), RESULT_SUCCESS);
    TStrW path = drive.Device() + L"\\velmorak.qyf";
    const std::string before = ReadFileBytes(path);
    // fill the medium to the last byte
    TStrW filler = drive.Root() + L"filler";
    HANDLE file = CreateFileW(filler, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<char> block(64 * 1024, 'f');
    for (size_t size = block.size(); size > 0;) {
        DWORD done = 0;
        if (!WriteFile(file, block.data(), DWORD(size), &done, nullptr) || done < size)
            size /= 2;
    }
    CloseHandle(file);
    ULARGE_INTEGER available = {};
    ASSERT_TRUE(GetDiskFreeSpaceExW(drive.Root(), &available, nullptr, nullptr));
    ASSERT_EQ(available.QuadPart, 0u);

    EXPECT_EQ(Read(*device, L"first"), L"1");
    std::wstring big(4096, L'x');
    EXPECT_EQ(device->StorePassword(Entry(L"third", big.c_str())), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(Read(*device, L"second"), L"2");
    EXPECT_EQ(CountEntries(drive.Root()), 2);   // the key file and the filler
    DeleteFileW(filler);
}

TEST(RemovableKeyDevice, ACDROMIsWriteProtected)
{
    CTestDrive drive(DRIVE_CDROM);
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    EXPECT_EQ(GetRemovableKeyDevice(drive.Device())->IsWriteProtected(), 1);
}
