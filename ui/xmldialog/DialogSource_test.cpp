// Tests of finding dialog descriptions: loose files, archives, text forms, refused names.
#include "ui/xmldialog/DialogSource.h"
#include "core/system/GlobalBlock.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestZip.h"
#include "core/resources/ZipResources.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

const char kDescription[] = "<dialog><head><title>T</title></head></dialog>";

std::string Utf16WithMark(const wchar_t* text)
{
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text), wcslen(text) * sizeof(wchar_t));
    return bytes;
}

void PutArchive(const CTestFolder& folder, const std::vector<CTestZipEntry>& entries)
{
    ASSERT_TRUE(WriteTestFile(folder / L"ui.res", MakeTestZip(entries)));
}

std::wstring Text(const TStrW& text)
{
    return text.IsEmpty() ? std::wstring() : std::wstring(text.GetBuffer());
}

} // namespace

TEST(DialogSource, ArchiveEntriesAreFoundByName)
{
    CTestFolder folder;
    PutArchive(folder, {{"res/XMLDIALOG/DLG_VELMORAK_CDLGDIAGS.qyd", kDescription, true}});
    CZipResources resources(folder.Path());
    EXPECT_EQ(L"<dialog><head><title>T</title></head></dialog>",
              Text(LoadDialogSource(L"DLG_VELMORAK_CDLGDIAGS", resources)));
    EXPECT_TRUE(LoadDialogSource(L"DLG_MISSING", resources).IsEmpty());
    EXPECT_TRUE(LoadDialogSource(L"", resources).IsEmpty());
    EXPECT_TRUE(LoadDialogSource(nullptr, resources).IsEmpty());
}

TEST(DialogSource, LooseDescriptionWinsOverTheArchive)
{
    CTestFolder folder;
    PutArchive(folder, {{"res/XMLDIALOG/DLG_A.qyd", "<dialog>archive</dialog>", false}});
    ASSERT_TRUE(folder.WriteFile(L"DLG_A", "<dialog>loose</dialog>", 22));
    CZipResources resources(folder.Path());
    EXPECT_EQ(L"<dialog>loose</dialog>", Text(LoadDialogSource(L"DLG_A", resources)));
}

TEST(DialogSource, EightBitAndUtf16TextLoadAlike)
{
    CTestFolder folder;
    std::wstring wide = L"<dialog><head><title>Grüße</title></head></dialog>";
    PutArchive(folder, {{"res/XMLDIALOG/DLG_NARROW.qyd", "<dialog><head><title>Gr\xC3\xBC\xC3\x9F" "e</title></head></dialog>", true},
                        {"res/XMLDIALOG/DLG_WIDE.qyd", Utf16WithMark(wide.c_str()), true}});
    std::string looseWide = Utf16WithMark(wide.c_str());
    ASSERT_TRUE(folder.WriteFile(L"DLG_LOOSE", looseWide.data(), static_cast<DWORD>(looseWide.size())));
    CZipResources resources(folder.Path());
    EXPECT_EQ(wide, Text(LoadDialogSource(L"DLG_NARROW", resources)));
    EXPECT_EQ(wide, Text(LoadDialogSource(L"DLG_WIDE", resources)));
    EXPECT_EQ(wide, Text(LoadDialogSource(L"DLG_LOOSE", resources)));
}

TEST(DialogSource, TheCurrentFolderIsNeverSearched)
{
    CTestFolder program, current;
    ASSERT_TRUE(current.WriteFile(L"DLG_PLANTED", kDescription, sizeof(kDescription) - 1));
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    TStrW currentPath = current.Path();
    currentPath.Replace(L'/', L'\\');
    ASSERT_TRUE(SetCurrentDirectoryW(currentPath));
    CZipResources resources(program.Path());
    TStrW text = LoadDialogSource(L"DLG_PLANTED", resources);
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(DialogSource, NamesLeavingTheProgramFolderAreRefused)
{
    CTestFolder root;
    ASSERT_TRUE(root.MakeFolder(L"program"));
    ASSERT_TRUE(root.MakeFolder(L"program/sub"));
    ASSERT_TRUE(root.WriteFile(L"outside.xml", kDescription, sizeof(kDescription) - 1));
    ASSERT_TRUE(root.WriteFile(L"program/sub/inside.xml", kDescription, sizeof(kDescription) - 1));
    CZipResources resources(root / L"program/");
    EXPECT_FALSE(LoadDialogSource(L"sub/inside.xml", resources).IsEmpty());
    TStrW absolute = root / L"outside.xml";
    for (const wchar_t* name : {L"../outside.xml", L"sub\\..\\..\\outside.xml", static_cast<const wchar_t*>(absolute)}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LoadDialogSource(name, resources).IsEmpty());
    }
}

TEST(DialogSource, DecodingEdges)
{
    EXPECT_TRUE(DecodeDialogText(nullptr, 0).IsEmpty());
    EXPECT_TRUE(DecodeDialogText("\xFF\xFE", 2).IsEmpty());
    // An odd trailing byte after UTF-16 text is dropped, not read past the block.
    EXPECT_EQ(L"A", Text(DecodeDialogText("\xFF\xFE" "A\0B", 5)));
    EXPECT_EQ(L"res/XMLDIALOG/DLG_X.qyd", Text(MakeDialogResourcePath(L"DLG_X")));
}

// The archives packed by the build are read the way the program reads them.
TEST(DialogSource, SampleDescriptionIsPackedBesideTheProgram)
{
    CZipResources resources(TestPaths::Build(L"programs/Tavrix/").c_str());
    TStrW text = LoadDialogSource(L"DLG_VELMORAK_CSAMPLEDLG", resources);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NE(-1, text.Find(L"<dialog version=\"2\">"));
    EXPECT_NE(-1, text.Find(L"IDS_SAMPLE_TITLE"));

    HGLOBAL table = resources.Load(L"res/TEXTSTRINGTABLE/EN_MAIN.txt");
    ASSERT_NE(nullptr, table);
    TStrW tableText = DecodeDialogText(CGlobalLock(table).Data(), GlobalSize(table));
    GlobalFree(table);
    EXPECT_EQ(0, tableText.Find(L"IDS_DLG_HELP\r\nHelp\r\n"));
}
