// The window's registry values: position, view settings and the sealed recent folder.
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "features/filemanager/window/FileManSettings.h"
#include <cstring>
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

class FileManSettingsTest : public testing::Test {
protected:
    TStrW Key() const { return m_key.Sub(L"FileManager"); }
    CFileManSettings Settings() const { return CFileManSettings(HKEY_CURRENT_USER, Key()); }
    CTestRegistryKey m_key;
    CTestFolder m_folder;
};

bool Contains(const CWipedBuffer<unsigned char>& data, const void* bytes, size_t count)
{
    for (size_t i = 0; i + count <= data.Size(); ++i)
        if (!memcmp(data.Get() + i, bytes, count))
            return true;
    return false;
}

} // namespace

// What "Pos" may hold: only a non-empty rectangle moves the window; anything else centres it.
TEST(FileManPosition, TextGivesARectangleOrTheCentredDefault)
{
    struct Row {
        const wchar_t* text;
        bool usable;
        RECT rect;
    };
    const Row rows[] = {
        {L"10 20 650 420", true, {10, 20, 650, 420}},
        {L"-5 -6 300 200", true, {-5, -6, 300, 200}},
        {L"0 0 0 0", false, {}},
        {L"100 100 50 300", false, {}},
        {L"10 20", false, {}},
        {L"", false, {}},
        {L"abc", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.usable);
        RECT rect = {};
        EXPECT_EQ(row.usable, ParsePositionText(row.text, rect));
        if (row.usable)
            EXPECT_TRUE(EqualRect(&rect, &row.rect));
    }
    const RECT centred = DefaultWindowRect(1024, 768);
    EXPECT_EQ(128, centred.left);
    EXPECT_EQ(154, centred.top);
    EXPECT_EQ(768, centred.right - centred.left);
    EXPECT_EQ(460, centred.bottom - centred.top);
}

TEST_F(FileManSettingsTest, PositionAndViewValuesRoundTrip)
{
    RECT rect = {};
    EXPECT_FALSE(Settings().ReadPosition(rect));
    Settings().WritePosition(RECT{10, 20, 650, 420});
    TStrW text;
    ASSERT_EQ(RESULT_SUCCESS, RegistryReadString(HKEY_CURRENT_USER, Key(), L"Pos", text));
    EXPECT_STREQ(L"10 20 650 420", text);
    EXPECT_TRUE(Settings().ReadPosition(rect));
    EXPECT_EQ(650, rect.right);

    EXPECT_TRUE(Settings().ReadColumnWidths().IsEmpty());
    Settings().WriteColumnWidths(L"210 90 104 120");
    EXPECT_STREQ(L"210 90 104 120", Settings().ReadColumnWidths());

    EXPECT_FALSE(Settings().ReadSimpleMode());
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", 1));
    EXPECT_TRUE(Settings().ReadSimpleMode());
}

// {0, 0}, a short value or none at all give the details view {4, 4}; the value is 8 bytes,
// little-endian, on both builds.
TEST_F(FileManSettingsTest, FolderSettingsDefaultsAndLayout)
{
    CFolderSettings settings = Settings().ReadFolderSettings();
    EXPECT_EQ(4u, settings.m_viewMode);
    EXPECT_EQ(4u, settings.m_flags);
    Settings().WriteFolderSettings(CFolderSettings{3, 0x102});
    CWipedBuffer<unsigned char> data(0);
    ASSERT_EQ(RESULT_SUCCESS, RegistryReadBinary(HKEY_CURRENT_USER, Key(), L"FolderSettings", data));
    const unsigned char expected[8] = {3, 0, 0, 0, 2, 1, 0, 0};
    ASSERT_EQ(8u, data.Size());
    EXPECT_EQ(0, memcmp(expected, data.Get(), 8));
    settings = Settings().ReadFolderSettings();
    EXPECT_EQ(3u, settings.m_viewMode);
    EXPECT_EQ(0x102u, settings.m_flags);

    const unsigned char zeros[8] = {};
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteBinary(HKEY_CURRENT_USER, Key(), L"FolderSettings", zeros, 8));
    EXPECT_EQ(4u, Settings().ReadFolderSettings().m_viewMode);
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteBinary(HKEY_CURRENT_USER, Key(), L"FolderSettings", expected, 4));
    EXPECT_EQ(4u, Settings().ReadFolderSettings().m_viewMode);
}

// The folder is sealed for the user: its text is nowhere in the value, and it comes back.
TEST_F(FileManSettingsTest, RecentFolderIsSealedAndRoundTrips)
{
    ASSERT_TRUE(m_folder.MakeFolder(L"Chosen"));
    ASSERT_TRUE(m_folder.WriteFile(L"Chosen/file.txt", "x", 1));
    Settings().WriteRecentFolder(m_folder / L"Chosen/file.txt");
    CWipedBuffer<unsigned char> data(0);
    ASSERT_EQ(RESULT_SUCCESS, RegistryReadBinary(HKEY_CURRENT_USER, Key(), L"MRUDir0", data));
    const wchar_t* marker = L"Chosen";
    EXPECT_FALSE(Contains(data, marker, wcslen(marker) * sizeof(wchar_t)));
    // the old form's key is the value's name: new values are not in it
    EXPECT_EQ(-1, Detail::OpenLegacyRecentFolder(data.Get(), data.Size()).Find(L"Chosen"));
    const TStrW read = Settings().ReadRecentFolder(0);
    EXPECT_NE(-1, read.Find(L"Chosen"));
    // every index reads and writes the one value
    EXPECT_STREQ(read, Settings().ReadRecentFolder(3));
}

TEST_F(FileManSettingsTest, RecentFolderReadsTheOldForm)
{
    ASSERT_TRUE(m_folder.MakeFolder(L"Old"));
    const TStrW folder = (m_folder / L"Old").Replace(L'/', L'\\');
    CWipedBuffer<unsigned char> legacy(0);
    Detail::SealLegacyRecentFolder(folder, legacy);
    ASSERT_EQ(512u, legacy.Size());
    ASSERT_EQ(RESULT_SUCCESS,
              RegistryWriteBinary(HKEY_CURRENT_USER, Key(), L"MRUDir0", legacy.Get(), DWORD(legacy.Size())));
    EXPECT_STREQ(folder, Settings().ReadRecentFolder(0));
}

// 512 bytes without a terminating zero: the text ends with the value, never past it.
TEST(FileManRecentFolder, OldFormWithoutTerminatorStopsAtItsEnd)
{
    std::wstring full(256, L'A');
    CWipedBuffer<unsigned char> legacy(0);
    Detail::SealLegacyRecentFolder(full.c_str(), legacy);
    const TStrW text = Detail::OpenLegacyRecentFolder(legacy.Get(), legacy.Size());
    EXPECT_EQ(256, text.GetLength());
    EXPECT_EQ(200, Detail::OpenLegacyRecentFolder(legacy.Get(), 400).GetLength());
    EXPECT_TRUE(Detail::OpenLegacyRecentFolder(legacy.Get(), 7).IsEmpty());
}

TEST_F(FileManSettingsTest, MissingRecentFolderFallsBackToDocuments)
{
    Settings().WriteRecentFolder(m_folder / L"NotThere/deeper/file.txt");
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, Key(), L"MRUDir0"));
    ASSERT_TRUE(m_folder.MakeFolder(L"Gone"));
    Settings().WriteRecentFolder(m_folder / L"Gone/");
    ASSERT_TRUE(RemoveDirectoryW((m_folder / L"Gone").Replace(L'/', L'\\')));
    const TStrW read = Settings().ReadRecentFolder(0);
    EXPECT_EQ(-1, read.Find(L"Gone"));
}
