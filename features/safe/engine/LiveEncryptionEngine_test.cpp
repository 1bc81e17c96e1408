// The engine object on the stand-in engine: readiness, mounts and the mapping of the engine's
// answers, container properties and the password record, sizes and letters.
#include "features/safe/testing/SafeEngineTest.h"
#include "core/files/Drive.h"
#include "core/testing/TestDrive.h"
#include <cwctype>

namespace Velmorak {
namespace {

using namespace SafeTesting;
using LiveEncryptionEngine::CLiveEncryptionEngine;

const wchar_t kPassword[] = L"correct horse 42";

class LiveEncryptionEngine : public CEngineTest {
protected:
    // The highest letter nobody uses, as the product picks one.
    TStrW FreeLetter()
    {
        TArray<TStrW> letters;
        return m_engine.GetFreeDriveLetters(letters) > 0 ? letters[-1] : TStrW();
    }
};

// The engine counts as installed only with the driver version the wrapper was made for; until
// Initialize succeeded nothing is asked of it.
TEST_F(LiveEncryptionEngine, ReadyOnlyWithTheKnownDriver)
{
    const TStrW path = NewContainer(L"ready.kbn", kPassword);
    const struct { const char* name; const wchar_t* variable; const wchar_t* value; int ready; int initialised; } rows[] = {
        {"version 0x1325", L"KRYVOL_STANDIN_DRIVER_VERSION", L"0x1325", 1, RESULT_SUCCESS},
        {"version 0x1324", L"KRYVOL_STANDIN_DRIVER_VERSION", L"0x1324", 0, RESULT_NOT_INSTALLED},
        {"driver status 2", L"KRYVOL_STANDIN_DRIVER_STATUS", L"2", 0, RESULT_NOT_INSTALLED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetEnvironmentVariableW(row.variable, row.value);
        CLiveEncryptionEngine engine;
        EXPECT_EQ(engine.IsDriverReady(), row.ready);
        EXPECT_EQ(engine.Initialize(), row.initialised);
        if (row.initialised != RESULT_SUCCESS) {
            EXPECT_EQ(engine.Mount(L"Y:", path, TextPassword(kPassword), 1), RESULT_OBJECT_NOT_INIT);
            EXPECT_EQ(engine.CheckPassword(path, TextPassword(kPassword)), RESULT_OBJECT_NOT_INIT);
            EXPECT_EQ(engine.UnmountAll(), RESULT_OBJECT_NOT_INIT);
        }
        SetEnvironmentVariableW(row.variable, nullptr);
    }
    EXPECT_FALSE(HasLetter(L'Y'));
}

// The checks before the engine is asked, and a mount that really gives the letter. The engine is
// set to refuse every NETMount with 9: a refusal that still reads 113 or 711 never reached it.
TEST_F(LiveEncryptionEngine, MountChecksBeforeTheEngine)
{
    const TStrW path = NewContainer(L"mount.kbn", kPassword);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_NETMOUNT_RESULT", L"9");
    const struct { const char* name; const wchar_t* drive; const wchar_t* password; const wchar_t* file; int result; } rows[] = {
        {"a root, not a drive", L"Y:\\", kPassword, nullptr, RESULT_DEVICE_INVALID},
        {"a letter that exists", L"C:", kPassword, nullptr, RESULT_DEVICE_INUSE},
        {"no such container", L"Y:", kPassword, L"missing.kbn", RESULT_FILE_NOTFOUND},
        {"wrong password", L"Y:", L"not the password", nullptr, RESULT_ENCRYPTION_PASSWORD},
        {"empty password", L"Y:", L"", nullptr, RESULT_ENCRYPTION_PASSWORD},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW file = row.file ? Container(row.file) : path;
        EXPECT_EQ(m_engine.Mount(row.drive, file, TextPassword(row.password), 0), row.result);
    }
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_NETMOUNT_RESULT", nullptr);
    EXPECT_FALSE(HasLetter(L'Y'));

    ASSERT_EQ(m_engine.Mount(L"y:", path, TextPassword(kPassword), 0), RESULT_SUCCESS) << "upper-cased first";
    EXPECT_TRUE(HasLetter(L'Y'));
    EXPECT_EQ(m_engine.IsDriveMounted(L"y:"), 1);
    EXPECT_EQ(m_engine.IsContainerMounted(path), 1);
    EXPECT_EQ(m_engine.IsContainerMounted(Container(L"MOUNT.KBN")), 1) << "paths compare without case";
    EXPECT_EQ(m_engine.IsContainerMounted(Container(L"other.kbn")), 0);
    EXPECT_EQ(std::wstring(m_engine.GetContainerDrive(Container(L"MOUNT.KBN")).GetBuffer()), L"Y:");
    EXPECT_TRUE(m_engine.GetContainerDrive(Container(L"other.kbn")).IsEmpty());
    EXPECT_EQ(m_engine.WaitForDrive(L"Y:"), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.IsVolumeInUse(L"Q:"), 0) << "no such drive";
    ASSERT_EQ(m_engine.Unmount(L"y:", 1), RESULT_SUCCESS);
    EXPECT_FALSE(HasLetter(L'Y'));
    EXPECT_EQ(m_engine.Unmount(L"Y:", 1), RESULT_SUCCESS) << "nothing to do";
    EXPECT_EQ(m_engine.Unmount(L"Y:\\", 1), RESULT_DEVICE_ERROR);
    EXPECT_EQ(m_engine.WaitForDrive(L"Y:"), RESULT_DEVICE_INVALID);
}

// Only this container on the letter is "mounted already": another safe there is a letter in
// use, or a caller would go on as if its own safe were open (and Format would format it).
TEST_F(LiveEncryptionEngine, AnotherContainerOnTheLetterIsInUse)
{
    const TStrW mine = NewContainer(L"mine.kbn", kPassword);
    const TStrW other = NewContainer(L"other.kbn", L"another password");
    ASSERT_EQ(m_engine.Mount(L"Y:", other, TextPassword(L"another password"), 1), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.Mount(L"Y:", mine, TextPassword(kPassword), 0), RESULT_DEVICE_INUSE);
    EXPECT_EQ(m_engine.IsContainerMounted(mine), 0);
    EXPECT_EQ(m_engine.Mount(L"Y:", other, TextPassword(L"another password"), 1), RESULT_SUCCESS)
        << "the same container again";
}

// The engine's refusals as the product names them.
TEST_F(LiveEncryptionEngine, EngineAnswersAreMapped)
{
    const TStrW path = NewContainer(L"answers.kbn", kPassword);
    const struct { const wchar_t* engine; int result; } rows[] = {
        {L"9", RESULT_DEVICE_COMPRESSION},
        {L"17", RESULT_DEVICE_INVALID},
        {L"35", RESULT_DEVICE_INUSE},
        {L"5", RESULT_DEVICE_INVALID},
        {L"1234", RESULT_ERROR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(_wtoi(row.engine)));
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_NETMOUNT_RESULT", row.engine);
        EXPECT_EQ(m_engine.Mount(L"Y:", path, TextPassword(kPassword), 0), row.result);
        EXPECT_FALSE(HasLetter(L'Y'));
    }
}

// A refused container on a network drive is a network problem, not a damaged container.
TEST_F(LiveEncryptionEngine, RefusedOnANetworkDrive)
{
    CTestDrive network(DRIVE_REMOTE);
    if (!network.IsMapped())
        GTEST_SKIP() << network.Why();
    ASSERT_EQ(GetDriveTypeW(MakeBackslashPath(network.Root())), UINT(DRIVE_REMOTE));
    const TStrW path = network.Root() + L"net.kbn";
    uint64_t sizeKiB = 2048;
    int store = 0;
    const std::wstring file = SystemPath(path);
    ASSERT_EQ(CreateNewVolume(std::string(file.begin(), file.end()).c_str(), "correct horse 42", &sizeKiB, nullptr, 11,
                              nullptr, &store), 0);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_NETMOUNT_RESULT", L"17");
    EXPECT_EQ(m_engine.Mount(FreeLetter(), path, TextPassword(kPassword), 0), RESULT_DEVICE_NETWORK);
}

// The engine has always been given the first 100 characters; containers rely on it.
TEST_F(LiveEncryptionEngine, PasswordsAreCutTo100Characters)
{
    const std::wstring hundred(100, L'p');
    const TStrW path = NewContainer(L"long.kbn", (hundred + std::wstring(50, L'a')).c_str());
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword((hundred + std::wstring(50, L'b')).c_str())), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword(hundred.c_str())), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword(std::wstring(99, L'p').c_str())), RESULT_ENCRYPTION_PASSWORD);
    EXPECT_EQ(m_engine.Mount(L"Y:", path, TextPassword((hundred + L"c").c_str()), 1), RESULT_SUCCESS);
}

// UnmountAll goes up from A: and stops at the first drive in use; the drives after it stay.
TEST_F(LiveEncryptionEngine, UnmountAllStopsAtTheFirstBusyDrive)
{
    const TStrW first = NewContainer(L"first.kbn", kPassword);
    const TStrW second = NewContainer(L"second.kbn", kPassword);
    ASSERT_EQ(m_engine.Mount(L"X:", first, TextPassword(kPassword), 0), RESULT_SUCCESS);
    ASSERT_EQ(m_engine.Mount(L"Y:", second, TextPassword(kPassword), 0), RESULT_SUCCESS);
    ASSERT_TRUE(PutFileBytes(L"X:\\held.txt", "held"));
    HANDLE held = CreateFileW(L"X:\\held.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(m_engine.Unmount(L"X:", 1), RESULT_DEVICE_INUSE);
    EXPECT_EQ(m_engine.UnmountAll(), RESULT_DEVICE_INUSE);
    EXPECT_EQ(m_engine.IsDriveMounted(L"X:"), 1);
    EXPECT_EQ(m_engine.IsDriveMounted(L"Y:"), 1) << "after the busy drive nothing was tried";
    CloseHandle(held);
    EXPECT_EQ(m_engine.UnmountAll(), RESULT_SUCCESS);
    EXPECT_FALSE(HasLetter(L'X'));
    EXPECT_FALSE(HasLetter(L'Y'));
}

// Properties are read without the password; the record of the password kind is made on first
// read and then stays.
TEST_F(LiveEncryptionEngine, PropertiesAndThePasswordRecord)
{
    const TStrW path = NewContainer(L"props.kbn", kPassword);
    ASSERT_EQ(m_engine.ClearNamedProperties(path), RESULT_SUCCESS);
    TStrW value(L"stale");
    EXPECT_EQ(m_engine.GetNamedProperty(path, L"Password_ID", value), RESULT_SUCCESS) << "absent is no error";
    EXPECT_TRUE(value.IsEmpty());

    CPassword first;
    ASSERT_EQ(m_engine.GetPasswordInfo(path, first), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(first.GetType().GetBuffer()), L"TEXT");
    const std::wstring id = first.GetID().GetBuffer();
    ASSERT_EQ(id.size(), 36u);
    for (size_t i = 0; i < id.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(hyphen ? id[i] == L'-' : (iswdigit(id[i]) || (id[i] >= L'a' && id[i] <= L'f'))) << i;
    }
    ASSERT_EQ(m_engine.GetNamedProperty(path, L"Password_Type", value), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(value.GetBuffer()), L"TEXT") << "written into the container";
    CPassword second;
    ASSERT_EQ(m_engine.GetPasswordInfo(path, second), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(second.GetID().GetBuffer()), id) << "the identifier is the container's for good";

    // The engine hands values back in 256 bytes with the terminator: 255 characters at most.
    const std::wstring longest(255, L'v');
    ASSERT_EQ(m_engine.SetNamedProperty(path, L"Long", longest.c_str()), RESULT_SUCCESS);
    ASSERT_EQ(m_engine.GetNamedProperty(path, L"Long", value), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(value.GetBuffer()), longest);
    EXPECT_EQ(m_engine.SetNamedProperty(path, L"Long", (longest + L"v").c_str()), RESULT_PARAMETER_TOOLONG);
    EXPECT_EQ(m_engine.SetNamedProperty(path, std::wstring(257, L'n').c_str(), L"x"), RESULT_PARAMETER_TOOLONG);
    EXPECT_EQ(m_engine.SetNamedProperty(path, L"", L"x"), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(m_engine.DeleteNamedProperty(path, L"Long"), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.DeleteNamedProperty(path, L"Long"), RESULT_SUCCESS) << "absent is no error";
    EXPECT_EQ(m_engine.SetNamedProperty(Container(L"missing.kbn"), L"Long", L"x"), RESULT_FILE_NOTFOUND);
}

// A new password must have an exact ANSI form, or the safe would open under other texts too;
// checking and mounting convert as always, since containers made that way must still open.
TEST_F(LiveEncryptionEngine, NewPasswordsNeedAnExactAnsiForm)
{
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "every text has an exact form in UTF-8";
    // 'L' with stroke has no form in the western code pages: it became '?'.
    const wchar_t collapsing[] = L"pa\x0141ss";
    const TStrW path = NewContainer(L"change.kbn", kPassword);
    EXPECT_EQ(m_engine.ChangePassword(path, TextPassword(kPassword), TextPassword(collapsing)),
              RESULT_PASSWORD_INVALID);
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword(kPassword)), RESULT_SUCCESS) << "unchanged";
    EXPECT_EQ(m_engine.ChangePassword(path, TextPassword(kPassword), TextPassword(L"pa\x00e9ss")), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.CheckPassword(path, TextPassword(L"pa\x00e9ss")), RESULT_SUCCESS);

    // A container of the old days, made with what the conversion gave.
    const TStrW old = Container(L"old.kbn");
    uint64_t sizeKiB = 2048;
    int store = 0;
    char ansi[16] = {};
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, collapsing, -1, ansi, sizeof(ansi), nullptr, nullptr), 0);
    const std::wstring oldPath = SystemPath(old);
    ASSERT_EQ(CreateNewVolume(std::string(oldPath.begin(), oldPath.end()).c_str(), ansi, &sizeKiB, nullptr, 11,
                              nullptr, &store), 0);
    EXPECT_EQ(m_engine.CheckPassword(old, TextPassword(collapsing)), RESULT_SUCCESS);
    EXPECT_EQ(m_engine.Mount(L"Y:", old, TextPassword(collapsing), 1), RESULT_SUCCESS);
}

// Sizes by system and file system, and the free letters.
TEST_F(LiveEncryptionEngine, SizesAndLetters)
{
    EXPECT_EQ(m_engine.GetMinimumContainerSize(), 2u);
    EXPECT_EQ(m_engine.GetMaximumVolumeSize(), 64000u);
    EXPECT_EQ(m_engine.GetLargestVolumeSize(), 64000u);
    ASSERT_EQ(std::wstring(GetDeviceFileSystemName(L"C:").GetBuffer()), L"NTFS");
    if (IsWindows10Run()) {
        EXPECT_EQ(m_engine.GetContainerSizeLimit(L"C:"), 2000u);
        EXPECT_EQ(m_engine.GetContainerSizeLimit(L"C:/windows/"), 2000u);
    } else {
        EXPECT_EQ(m_engine.GetContainerSizeLimit(L"C:"), 64000u);
        EXPECT_EQ(m_engine.GetContainerSizeLimit(L"C:/windows/"), 4000u) << "a folder is no NTFS drive";
        EXPECT_EQ(m_engine.GetContainerSizeLimit(L"Q:"), 4000u) << "no drive";
    }
    const uint32_t inFolder = m_engine.GetMaximumContainerSize(L"C:/windows/");
    EXPECT_GT(inFolder, 0u);
    EXPECT_LE(inFolder, m_engine.GetContainerSizeLimit(L"C:/windows/"));

    const TStrW path = NewContainer(L"letters.kbn", kPassword);
    ASSERT_EQ(m_engine.Mount(L"Y:", path, TextPassword(kPassword), 0), RESULT_SUCCESS);
    TArray<TStrW> letters;
    letters.Add(TStrW(L"kept"));
    const int count = m_engine.GetFreeDriveLetters(letters);
    ASSERT_EQ(count, letters.GetCount());
    ASSERT_GT(count, 1);
    EXPECT_EQ(std::wstring(letters[0].GetBuffer()), L"kept") << "the list is appended to";
    for (int i = 1; i < count; ++i) {
        ASSERT_EQ(letters[i].GetLength(), 2);
        EXPECT_FALSE(HasLetter(letters[i][0])) << i;
        EXPECT_NE(letters[i][0], L'Y');
        if (i > 1) {
            EXPECT_LT(letters[i - 1][0], letters[i][0]);
        }
    }
}

} // namespace
} // namespace Velmorak
