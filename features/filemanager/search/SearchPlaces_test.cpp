// Tests of the places the carrier search offers, with drive letters of Wine's mount manager on
// test folders (a fixed one whose volume label holds a ':', a removable one and a CD-ROM),
// removed again afterwards. Nothing is searched here.
#include "features/filemanager/search/SearchPlaces.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestDrive.h"
#include "features/filemanager/testing/LabelledDrive.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using Velmorak::FileManager::Testing::CLabelledDrive;

namespace {

std::vector<std::wstring> Texts(const TArray<TStrW>& list)
{
    std::vector<std::wstring> texts;
    for (const TStrW& text : list)
        texts.push_back(std::wstring(text));
    return texts;
}

const CSearchPlace* FindDrivePlace(const std::vector<CSearchPlace>& places, const TStrW& drive)
{
    for (const CSearchPlace& place : places)
        if (place.value == SEARCHPLACE_DRIVE + uint32_t(drive[0] - L'A'))
            return &place;
    return nullptr;
}

} // namespace

TEST(SearchPlaces, FoldersTheDrivesGroupAndEachDrive)
{
    CLanguageScope language(L"EN");
    CLabelledDrive fixed("Data: old");
    CTestDrive removable(DRIVE_REMOVABLE);
    CTestDrive cdrom(DRIVE_CDROM);
    if (!fixed.IsMapped() || !removable.IsMapped() || !cdrom.IsMapped())
        GTEST_SKIP() << "no test drives: " << removable.Why() << cdrom.Why();

    // read again when a test beside this one mapped or dropped a letter meanwhile
    std::vector<CSearchPlace> places;
    TArray<TStrW> drives;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::vector<std::wstring> before = Texts(GetSearchDrives());
        places = ListSearchPlaces();
        drives = GetSearchDrives();
        if (Texts(drives) == before)
            break;
    }
    // the special folders first, in their order, each where the shell names it
    std::vector<uint32_t> folders;
    for (const CSearchPlace& place : places)
        if (place.value & SEARCHPLACE_FOLDER)
            folders.push_back(place.value);
    EXPECT_EQ((std::vector<uint32_t>{0x10005, 0x10027, 0x10010}), folders);
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(folders[i], places[i].value);
        EXPECT_FALSE(places[i].text.IsEmpty());
    }

    const int all = FindAllDrivesPlace(places);
    ASSERT_EQ(int(folders.size()), all);
    const std::wstring group(places[size_t(all)].text);
    EXPECT_EQ(0u, group.find(L"All local hard drives ("));
    EXPECT_NE(std::wstring::npos, group.find(std::wstring(fixed.Device())));
    EXPECT_EQ(std::wstring::npos, group.find(L"A:"));
    EXPECT_EQ(std::wstring::npos, group.find(L"B:"));
    EXPECT_EQ(std::wstring::npos, group.find(std::wstring(cdrom.Device())));
    // one root per drive of the text, A: and B: left out
    std::vector<std::wstring> groupRoots;
    for (const TStrW& drive : drives)
        if (drive[0] != L'A' && drive[0] != L'B')
            groupRoots.push_back(std::wstring(drive + L"/"));
    EXPECT_EQ(groupRoots, Texts(places[size_t(all)].roots));

    // then one entry per drive in letter order, a removable A: or B: included, no CD-ROM
    EXPECT_EQ(places.size(), size_t(all) + 1 + size_t(drives.GetCount()));
    for (int i = 0; i < drives.GetCount(); ++i)
        EXPECT_EQ(SEARCHPLACE_DRIVE + uint32_t(drives[i][0] - L'A'), places[size_t(all) + 1 + size_t(i)].value);
    EXPECT_NE(nullptr, FindDrivePlace(places, removable.Device()));
    EXPECT_EQ(nullptr, FindDrivePlace(places, cdrom.Device()));
    // the label's ':' is no drive: the entry keeps its one root
    const CSearchPlace* labelled = FindDrivePlace(places, fixed.Device());
    ASSERT_NE(nullptr, labelled);
    EXPECT_NE(std::wstring::npos, std::wstring(labelled->text).find(L"Data:")) << std::wstring(labelled->text);
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(fixed.Root())}, Texts(labelled->roots));
}
