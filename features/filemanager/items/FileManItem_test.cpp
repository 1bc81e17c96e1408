// Item kinds, carrier checks, filters and unique names.
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/filemanager/items/FileFilters.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/FileManNames.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;
namespace Files = Velmorak::CarrierTestFiles;

TEST(FileManItem, KindsFollowTheNameAlone)
{
    struct {
        const wchar_t* path;
        int32_t kind;
    } const cases[] = {
        {L"D:/Docs/Photo.JPG", ITEM_PICTURE_CARRIER}, {L"D:/Docs/photo.jpeg", ITEM_PICTURE_CARRIER},
        {L"D:/Docs/Song.WAV", ITEM_SOUND_CARRIER},    {L"D:/Docs/Letter.ZUB", ITEM_ENCRYPTED_FILE},
        {L"D:/Docs/Link.lnk", ITEM_SHORTCUT},          {L"D:/Docs/notes", ITEM_OTHER_FILE},
        {L"D:/Docs/image.jpe", ITEM_OTHER_FILE},       {L"D:/Docs/", ITEM_FOLDER},
        {L"D:/Docs/a.txt::$DATA", ITEM_NONE},          {L"D:/Docs/wh?t.txt", ITEM_NONE},
        {L"", ITEM_NONE},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << TStrW(row.path).ToUTF8().GetBuffer());
        CFileManItem item;
        item.SetPath(row.path);
        EXPECT_EQ(row.kind, item.kind);
    }
    CFileManItem folder;
    folder.SetPath(L"D:/Docs/");
    EXPECT_STREQ(L"Docs", folder.name);

    CFileManItem several;
    several.SetPaths(TArray<TStrW>(TStrW(L"D:/Docs/Old/"), TStrW(L"D:/Docs/a.txt")));
    EXPECT_EQ(ITEM_SEVERAL, several.kind);
    EXPECT_STREQ(L"D:/Docs/Old/", several.path);
    EXPECT_STREQ(L"Old", several.name);
    several.SetPaths(TArray<TStrW>());
    EXPECT_EQ(ITEM_NONE, several.kind);
}

TEST(FileManItem, EncryptedTargetChecks)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"have.zub", "x", 1));
    struct {
        TStrW path;
        bool mustExist;
        int result;
    } const cases[] = {
        {folder / L"have.zub", true, RESULT_SUCCESS},
        {folder / L"missing.zub", true, RESULT_FILE_NOTFOUND},
        {folder / L"missing.zub", false, RESULT_SUCCESS},
        {folder / L"plain.txt", false, RESULT_FILESYS_FILENAME_INVALID},
        {folder / L"", false, RESULT_FILESYS_PATH_INVALID},
        {folder / L"a.zub::$DATA", false, RESULT_FILESYS_PATH_INVALID},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.path.ToUTF8().GetBuffer());
        CFileManItem item;
        item.SetPath(row.path);
        EXPECT_EQ(row.result, item.ValidateEncryptedTarget(row.mustExist));
    }
}

// The probe is the encrypted-file code's: what it says here is what hiding will do.
TEST(FileManCarrier, ProbeCapacityAndFit)
{
    CTestFolder folder;
    std::vector<uint8_t> rle = Files::Bmp(20000, 8, 40, 256);
    rle[30] = 1;
    std::vector<uint8_t> wav8 = Files::Wav(8, 1065 - 44);
    wav8.resize(1065);   // without the pad byte of the odd data chunk
    ASSERT_EQ(1065u, wav8.size());
    std::vector<uint8_t> short24 = Files::Bmp(2000, 24);
    short24.resize(99);
    struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        uint32_t type;
        uint32_t capacity;
        bool usable;
    } const cases[] = {
        {L"bits16.bmp", Files::Bmp(300000, 16), 0x10010, 2331, false},
        {L"small16.bmp", Files::Bmp(20000, 16), 0x10010, 0, false},
        {L"rle.bmp", rle, 0x10032, 0, false},
        {L"sound.wav", wav8, 0x20008, 94, true},
        {L"short.bmp", short24, 0, 0, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << TStrW(row.name).ToUTF8().GetBuffer());
        const TStrW path = folder / row.name;
        ASSERT_TRUE(Files::WriteBytes(path, row.bytes));
        EXPECT_EQ(row.type, Encryption::Steganography::DetectCarrierType(path));
        EXPECT_EQ(row.capacity, Encryption::Steganography::GetCarrierCapacity(path));
        CFileManCarrierItem item;
        item.SetPath(path);
        item.ResetData();
        EXPECT_EQ(row.usable, item.IsUsableCarrier());
        EXPECT_EQ(row.usable ? RESULT_SUCCESS : RESULT_CARRIER_FORMAT_NOT_SUPPORTED, item.ValidateHidingTarget());
        if (row.usable) {
            item.dataSize = 1500;   // 94 / 2 + 1000 = 1047
            EXPECT_EQ(RESULT_CARRIER_CAPACITY_LOW, item.ValidateHidingTarget());
        }
    }
    EXPECT_TRUE(FitsInCarrier(1499, 1000));
    EXPECT_FALSE(FitsInCarrier(1500, 1000));
    // Sizes past 4 GiB must not wrap into a small number that fits.
    EXPECT_FALSE(FitsInCarrier(0x100000000ull + 10, 1000));
}

TEST(FileManFilters, AllFiltersInTheirOrder)
{
    TArray<TStrW> list;
    AddFileFilters(list, 0, false);
    ASSERT_EQ(18, list.GetCount());
    const wchar_t* ids[] = {L"32", L"2", L"4", L"8", L"16", L"1"};
    const wchar_t* patterns[] = {L"*.zub;*.bmp;*.jpg;*.jpeg;*.wav", L"*.zub", L"*.bmp;*.jpg;*.jpeg;*.wav",
                                 L"*.bmp;*.jpg;*.jpeg", L"*.wav", L"*.*"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(patterns[i], list[i * 3 + 1]);
        EXPECT_STREQ(ids[i], list[i * 3 + 2]);
    }
    TArray<TStrW> one;
    AddFileFilters(one, 0x10, true);
    ASSERT_EQ(3, one.GetCount());
    EXPECT_TRUE(TStrW(one[0]).Find(L" (*.wav)") > 0);
}

TEST(FileManNames, UniqueNamesAndPieces)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"report.zub", "x", 1));
    ASSERT_TRUE(folder.WriteFile(L"report (2).txt", "x", 1));
    ASSERT_TRUE(folder.WriteFile(L"a (2).txt", "x", 1));
    ASSERT_TRUE(folder.MakeFolder(L"letter"));

    CFileManItem doc;
    doc.SetPath(folder / L"report.doc");
    EXPECT_STREQ(L"report (2).zub", GetEncryptTargetName(doc, L"zub"));
    EXPECT_STREQ(folder / L"report (3).txt", MakeUniquePath(folder / L"report (2).txt", false));
    EXPECT_STREQ(folder / L"a (2) (2).txt", MakeUniquePath(folder / L"a (2).txt", false));
    EXPECT_STREQ(folder / L"free.txt", MakeUniquePath(folder / L"free.txt", false));

    CFileManItem letter;
    letter.SetPath(folder / L"letter.zub");
    EXPECT_STREQ(folder / L"letter/", GetDecryptTargetFolder(letter, false));
    EXPECT_STREQ(folder / L"letter (2)/", GetDecryptTargetFolder(letter, true));
    EXPECT_STREQ(L"letter (2)", GetDecryptTargetName(letter, true));

    EXPECT_STREQ(L"", GetParentFolderPath(L"D:/"));
    EXPECT_STREQ(L"D:/Docs/", GetParentFolderPath(L"D:/Docs/Old/"));
    CFileManItem sub;
    sub.SetPath(L"D:/Docs/Sub/");
    EXPECT_STREQ(L"D:/Docs/Sub/Sub.zub", GetSiblingPath(sub, L"zub"));
}
