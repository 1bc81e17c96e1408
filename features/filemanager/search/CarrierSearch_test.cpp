// Tests of the carrier search's walk over test folders: which files are listed for 3000 bytes
// to hide, the exclusions, the status interval on a stepped clock, the stop flag, and the size of
// what is to be hidden counted past 4 GiB.
#include "features/filemanager/search/CarrierSearch.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/testing/CarrierTestFiles.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

TArray<TStrW> One(const TStrW& item)
{
    TArray<TStrW> list;
    list.Add(item);
    return list;
}

// 24-bit bitmaps hide one byte in eight pixel bytes after the first 64, less 31 bytes of header.
uint32_t BmpSizeForCapacity(uint32_t capacity)
{
    return 64 + (capacity + 31) * 8;
}

// Records what the walk reports; the clock moves by m_step at every reading.
class CRecordingSearch : public CCarrierSearch {
public:
    std::vector<std::wstring> m_found;
    std::vector<int> m_statuses;
    std::vector<std::wstring> m_folders;
    uint32_t m_clock = 1000;
    uint32_t m_step = 0;
    bool m_stopOnFound = false;
    bool m_stopOnStatus = false;

    std::vector<std::wstring> FoundNames() const
    {
        std::vector<std::wstring> names;
        for (const std::wstring& path : m_found)
            names.push_back(path.substr(path.find_last_of(L"\\/") + 1));
        std::sort(names.begin(), names.end());
        return names;
    }

protected:
    void OnCarrierFound(const wchar_t* path) override
    {
        m_found.push_back(path);
        if (m_stopOnFound)
            Stop();
    }
    void OnStatus(int examined, const wchar_t* folder) override
    {
        m_statuses.push_back(examined);
        m_folders.push_back(folder);
    }
    uint32_t GetTicks() override { return m_clock += m_step; }
    void PumpStatusMessages() override
    {
        if (m_stopOnStatus)
            Stop();   // as Back does from a pumped click
        CCarrierSearch::PumpStatusMessages();
    }
};

class CarrierSearch : public ::testing::Test {
protected:
    void Write(const wchar_t* name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(Files::WriteBytes(m_folder / name, bytes)) << std::wstring(name);
    }
    TArray<TStrW> Root() const { return One(MakeSlashDirectoryPath(m_folder.Path())); }

    CTestFolder m_folder;
};

} // namespace

// 3000 bytes to hide fit a carrier of capacity 4002 (3000 < 2001 + 1000) but not one of 4000,
// the rule the hiding checks; ".jpg" is never offered, ".jpeg" is; read-only files and files of
// a kind not asked for are left out.
TEST_F(CarrierSearch, ListsTheFilesTheDataFitsIn)
{
    Write(L"fits.bmp", Files::Bmp(BmpSizeForCapacity(4002), 24));
    Write(L"tight.bmp", Files::Bmp(BmpSizeForCapacity(4000), 24));
    Write(L"song.wav", Files::Wav(16, 200000));
    Write(L"locked.wav", Files::Wav(16, 200000));
    Write(L"notes.txt", std::vector<uint8_t>(50000, 'x'));
    ASSERT_TRUE(m_folder.MakeFolder(L"deep"));
    Write(L"deep/inner.bmp", Files::Bmp(BmpSizeForCapacity(9000), 24));
    ASSERT_TRUE(Files::WriteJpeg(m_folder / L"photo.jpeg", 640, 480));
    for (const wchar_t* copy : {L"photo.jpg", L"photo2.JPG"})
        ASSERT_TRUE(CopyFileW(MakeBackslashPath(m_folder / L"photo.jpeg"), MakeBackslashPath(m_folder / copy), FALSE));
    ASSERT_GT(Encryption::Steganography::GetCarrierCapacity(m_folder / L"photo.jpeg"), 4002u);
    ASSERT_EQ(4002u, Encryption::Steganography::GetCarrierCapacity(m_folder / L"fits.bmp"));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(m_folder / L"locked.wav"), FILE_ATTRIBUTE_READONLY));

    struct Row {
        const char* name;
        bool pictures, sounds;
        int recursive;
        std::vector<std::wstring> listed;
    } rows[] = {
        {"both kinds", true, true, 1, {L"fits.bmp", L"inner.bmp", L"photo.jpeg", L"song.wav"}},
        {"pictures", true, false, 1, {L"fits.bmp", L"inner.bmp", L"photo.jpeg"}},
        {"sounds", false, true, 1, {L"song.wav"}},
        {"no subfolders", true, true, 0, {L"fits.bmp", L"photo.jpeg", L"song.wav"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordingSearch search;
        search.Prepare(3000, row.pictures, row.sounds);
        EXPECT_EQ(1, search.Run(Root(), row.recursive, TArray<TStrW>()));
        EXPECT_EQ(row.listed, search.FoundNames());
        EXPECT_EQ(row.recursive ? 9 : 8, search.GetExaminedCount());
    }
    SetFileAttributesW(MakeBackslashPath(m_folder / L"locked.wav"), FILE_ATTRIBUTE_NORMAL);
}

// The configured patterns come before the two fixed ones, and the walk skips files and
// folders by all of them.
TEST_F(CarrierSearch, HonoursTheExclusions)
{
    const auto texts = [](const TArray<TStrW>& list) {
        std::vector<std::wstring> out;
        for (const TStrW& text : list)
            out.push_back(std::wstring(text));
        return out;
    };
    EXPECT_EQ((std::vector<std::wstring>{L"a*", L"b*", L"Recycler", L"QALT_*"}), texts(MakeSearchExclusions(L"a*;b*")));
    EXPECT_EQ((std::vector<std::wstring>{L"C:/Temp", L"Recycler", L"QALT_*"}), texts(MakeSearchExclusions(L"C:\\Temp")));
    EXPECT_EQ((std::vector<std::wstring>{L"Recycler", L"QALT_*"}), texts(MakeSearchExclusions(nullptr)));

    const std::vector<uint8_t> carrier = Files::Bmp(BmpSizeForCapacity(8000), 24);
    for (const wchar_t* folder : {L"Recycler", L"QALT_1a2b", L"bin", L"keep"})
        ASSERT_TRUE(m_folder.MakeFolder(folder));
    for (const wchar_t* file : {L"alpha.bmp", L"beta.bmp", L"keep.bmp", L"Recycler/r.bmp", L"QALT_1a2b/q.bmp",
                                L"bin/c.bmp", L"keep/d.bmp"})
        Write(file, carrier);
    CRecordingSearch search;
    search.Prepare(3000, true, true);
    EXPECT_EQ(1, search.Run(Root(), 1, MakeSearchExclusions(L"a*;b*")));
    EXPECT_EQ((std::vector<std::wstring>{L"d.bmp", L"keep.bmp"}), search.FoundNames());
}

// The status comes when at least 251 ms have passed since the last one, with the folder of
// the file at hand, and the messages are pumped only then.
TEST_F(CarrierSearch, ReportsTheStatusAtMostEvery251Ms)
{
    for (int i = 0; i < 10; ++i)
        Write((L"f" + std::to_wstring(i) + L".txt").c_str(), {1});
    struct Row {
        uint32_t step;
        std::vector<int> statuses;
    } rows[] = {{100, {3, 6, 9}}, {250, {2, 4, 6, 8, 10}}, {251, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {0, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        CRecordingSearch search;
        search.m_step = row.step;
        search.Prepare(3000, true, true);
        EXPECT_EQ(1, search.Run(Root(), 1, TArray<TStrW>()));
        EXPECT_EQ(row.statuses, search.m_statuses);
        for (const std::wstring& folder : search.m_folders)
            EXPECT_EQ(std::wstring(MakeBackslashPath(MakeSlashDirectoryPath(m_folder.Path()))), folder);
    }
}

// A stop from the walk's own report or from a pumped message ends the walk before the next
// file and leaves the roots after it unsearched; a quit stops it and stays queued for the loop
// it belongs to.
TEST_F(CarrierSearch, StopsBetweenFiles)
{
    ASSERT_TRUE(m_folder.MakeFolder(L"one"));
    ASSERT_TRUE(m_folder.MakeFolder(L"two"));
    const std::vector<uint8_t> carrier = Files::Bmp(BmpSizeForCapacity(8000), 24);
    for (const wchar_t* file : {L"one/a.bmp", L"one/b.bmp", L"one/c.bmp", L"two/d.bmp", L"two/e.bmp"})
        Write(file, carrier);
    TArray<TStrW> roots(m_folder / L"one/", m_folder / L"two/");
    enum { FOUND, PUMPED, QUIT };
    for (int how : {FOUND, PUMPED, QUIT}) {
        SCOPED_TRACE(how);
        CRecordingSearch search;
        search.m_stopOnFound = how == FOUND;
        search.m_stopOnStatus = how == PUMPED;
        search.m_step = 251;
        if (how == QUIT)
            PostQuitMessage(7);
        search.Prepare(3000, true, true);
        EXPECT_EQ(0, search.Run(roots, 1, TArray<TStrW>()));
        EXPECT_FALSE(search.IsRunning());
        EXPECT_EQ(1, search.GetExaminedCount());
        MSG quit = {};
        EXPECT_EQ(how == QUIT, PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
        if (how == QUIT) {
            EXPECT_EQ(7u, quit.wParam);
        }
    }
}

// Files count with their size, folders with the files below them, in 64 bits: data of 4 GiB
// and 1000 bytes does not fit where 1000 bytes would (a sparse file stands for the data).
TEST_F(CarrierSearch, CountsTheDataToHideIn64Bits)
{
    ASSERT_TRUE(m_folder.MakeFolder(L"docs"));
    ASSERT_TRUE(m_folder.MakeFolder(L"docs/sub"));
    Write(L"one.txt", std::vector<uint8_t>(1000, 'a'));
    Write(L"docs/two.txt", std::vector<uint8_t>(500, 'b'));
    Write(L"docs/sub/three.txt", std::vector<uint8_t>(1500, 'c'));
    EXPECT_EQ(3000u, GetSizeToHide(TArray<TStrW>(m_folder / L"one.txt", m_folder / L"docs/")));
    EXPECT_EQ(2000u, GetSizeToHide(One(m_folder / L"docs")));
    EXPECT_EQ(0u, GetSizeToHide(One(m_folder / L"missing.txt")));

    const uint64_t huge = (uint64_t(1) << 32) + 1000;
    HANDLE file = CreateFileW(MakeBackslashPath(m_folder / L"huge.bin"), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    end.QuadPart = LONGLONG(huge);
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(sized);
    Write(L"carrier.bmp", Files::Bmp(BmpSizeForCapacity(4002), 24));

    const uint64_t size = GetSizeToHide(One(m_folder / L"huge.bin"));
    EXPECT_EQ(huge, size);
    CRecordingSearch search;
    search.Prepare(size, true, true);
    EXPECT_FALSE(search.Qualifies(m_folder / L"carrier.bmp", FILE_ATTRIBUTE_NORMAL));
    search.Prepare(1000, true, true);
    EXPECT_TRUE(search.Qualifies(m_folder / L"carrier.bmp", FILE_ATTRIBUTE_NORMAL));
}
