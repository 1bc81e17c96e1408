// Selection kinds, the commands each kind shows, and how named items enter the selection.
#include "shellext/handler/SelectionKind.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

CShellSelection Selection(int files, int folders, int roots)
{
    CShellSelection selection;
    for (int i = 0; i < files; ++i)
        selection.m_files.Add(TStrW(L"C:\\f.txt"));
    for (int i = 0; i < folders; ++i)
        selection.m_folders.Add(TStrW(L"C:\\d"));
    for (int i = 0; i < roots; ++i)
        selection.m_driveRoots.Add(TStrW(L"D:\\"));
    return selection;
}

CMenuItem Item(bool files, bool folders, bool drives, bool single)
{
    CMenuItem item;
    item.m_forFiles = files;
    item.m_forFolders = folders;
    item.m_forDriveRoots = drives;
    item.m_singleOnly = single;
    return item;
}

} // namespace

TEST(SelectionKind, KindsOfSelections)
{
    const struct { int files, folders, roots, kind; } rows[] = {
        {0, 0, 0, SELECTION_NONE},          {1, 0, 0, SELECTION_ONE_FILE},
        {3, 0, 0, SELECTION_FILES},         {0, 1, 0, SELECTION_ONE_FOLDER},
        {0, 2, 0, SELECTION_FOLDERS},       {1, 1, 0, SELECTION_FILES_AND_FOLDERS},
        {0, 0, 1, SELECTION_ONE_DRIVE_ROOT}, {0, 0, 2, SELECTION_DRIVE_ROOTS},
        {1, 0, 1, SELECTION_DRIVE_ROOTS_AND_MORE}, {0, 1, 1, SELECTION_DRIVE_ROOTS_AND_MORE},
        {2, 2, 1, SELECTION_DRIVE_ROOTS_AND_MORE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.files << " files, " << row.folders << " folders, " << row.roots << " roots");
        EXPECT_EQ(ClassifySelection(Selection(row.files, row.folders, row.roots)), row.kind);
    }
}

// Which items each kind shows: single-only items never for several objects, and a root beside
// files or folders only what applies to all three.
TEST(SelectionKind, VisibilityByKind)
{
    const CMenuItem filesOnly = Item(true, false, false, false);
    const CMenuItem fileSingle = Item(true, false, false, true);
    const CMenuItem foldersOnly = Item(false, true, false, false);
    const CMenuItem drivesOnly = Item(false, false, true, false);
    const CMenuItem all = Item(true, true, true, false);
    const CMenuItem allSingle = Item(true, true, true, true);
    const struct { int kind; const CMenuItem& item; bool shown; } rows[] = {
        {SELECTION_NONE, all, false},
        {SELECTION_ONE_FILE, fileSingle, true},     {SELECTION_ONE_FILE, foldersOnly, false},
        {SELECTION_FILES, filesOnly, true},         {SELECTION_FILES, fileSingle, false},
        {SELECTION_ONE_FOLDER, foldersOnly, true},  {SELECTION_ONE_FOLDER, filesOnly, false},
        {SELECTION_FOLDERS, foldersOnly, true},     {SELECTION_FOLDERS, allSingle, false},
        {SELECTION_FILES_AND_FOLDERS, filesOnly, true}, {SELECTION_FILES_AND_FOLDERS, fileSingle, false},
        {SELECTION_FILES_AND_FOLDERS, drivesOnly, false},
        {SELECTION_ONE_DRIVE_ROOT, drivesOnly, true}, {SELECTION_ONE_DRIVE_ROOT, filesOnly, false},
        {SELECTION_DRIVE_ROOTS, drivesOnly, true},  {SELECTION_DRIVE_ROOTS, allSingle, false},
        {SELECTION_DRIVE_ROOTS_AND_MORE, all, true}, {SELECTION_DRIVE_ROOTS_AND_MORE, allSingle, false},
        {SELECTION_DRIVE_ROOTS_AND_MORE, Item(true, true, false, false), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(IsShownForSelection(row.item, row.kind), row.shown);
    }
}

// Names that exist enter their list and their drive once; a name that is gone is ignored, also
// for the drives.
TEST(SelectionKind, NamesEnterTheirListsAndTheirDriveOnce)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    ASSERT_TRUE(folder.WriteFile(L"b.txt", "b", 1));
    TStrW base = folder.Path();
    base = base.Replace(L'/', L'\\');
    CreateDirectoryW(base + L"sub", nullptr);
    CShellSelection selection;
    bool seen[256] = {};
    AddSelectedName(selection, L"Q:\\surely\\missing.txt", seen);
    AddSelectedName(selection, base + L"a.txt", seen);
    AddSelectedName(selection, base + L"b.txt", seen);
    AddSelectedName(selection, base + L"sub", seen);
    EXPECT_EQ(selection.m_files.GetCount(), 2);
    EXPECT_EQ(selection.m_folders.GetCount(), 1);
    EXPECT_EQ(selection.m_driveRoots.GetCount(), 0);
    ASSERT_EQ(selection.m_drives.GetCount(), 1);
    EXPECT_EQ(std::wstring(selection.m_drives[0].GetBuffer()), std::wstring(base.Left(2).GetBuffer()));
    AddSelectedName(selection, L"C:\\", seen);
    EXPECT_EQ(selection.m_driveRoots.GetCount(), 1);
}

namespace {

// A CF_HDROP block: the header, then the names as given (wide or narrow bytes), each with its
// zero, and the empty name after them unless the block is to end early.
template <typename Char>
std::vector<unsigned char> DropBlock(const std::vector<std::basic_string<Char>>& names, bool terminated = true)
{
    std::vector<unsigned char> block(sizeof(DROPFILES));
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = sizeof(Char) == sizeof(wchar_t);
    memcpy(block.data(), &header, sizeof(header));
    for (const auto& name : names) {
        const auto* first = reinterpret_cast<const unsigned char*>(name.c_str());
        block.insert(block.end(), first, first + (name.size() + 1) * sizeof(Char));
    }
    if (terminated)
        block.insert(block.end(), sizeof(Char), 0);
    return block;
}

} // namespace

// The names of a drop block come back whole and in order, wide or narrow; a name the product
// cannot act on exactly, or a block that ends inside a name, gives none at all.
TEST(SelectionKind, DroppedNamesComeWholeOrNotAtAll)
{
    const std::wstring longest = L"C:\\" + std::wstring(MAX_PATH - 4, L'n');   // 259 characters
    const std::wstring tooLong = longest + L"x";
    const struct {
        const char* why;
        std::vector<std::wstring> names;
        bool read;
    } rows[] = {
        {"plain names", {L"C:\\a.txt", L"D:\\", L"C:\\dir\\sub"}, true},
        {"the longest path", {longest}, true},
        {"a name of MAX_PATH characters", {L"C:\\a.txt", tooLong}, false},
        {"a name of 304 characters", {longest + std::wstring(45, L'x')}, false},
        {"a final dot", {L"C:\\a.txt."}, false},
        {"a final blank", {L"C:\\a.txt "}, false},
        {"a folder with a final dot", {L"C:\\dir.\\a.txt"}, false},
        {"a folder with a final blank", {L"C:\\dir \\a.txt"}, false},
        {"a dot inside", {L"C:\\.hidden\\a.b.txt"}, true},
        {"no names", {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const std::vector<unsigned char> block = DropBlock(row.names);
        std::vector<std::wstring> names{L"left over"};
        EXPECT_EQ(ReadDroppedNames(block.data(), block.size(), names), row.read);
        EXPECT_EQ(names, row.read ? row.names : std::vector<std::wstring>());
    }
    const std::vector<unsigned char> narrow = DropBlock<char>({"C:\\a.txt", "C:\\b c"});
    std::vector<std::wstring> names;
    EXPECT_TRUE(ReadDroppedNames(narrow.data(), narrow.size(), names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"C:\\a.txt", L"C:\\b c"}));
    // a block that ends inside a name or before the empty one
    for (bool wide : {true, false}) {
        std::vector<unsigned char> cut = wide ? DropBlock<wchar_t>({L"C:\\a.txt"}, false)
                                              : DropBlock<char>({"C:\\a.txt"}, false);
        EXPECT_FALSE(ReadDroppedNames(cut.data(), cut.size(), names));
        cut.resize(cut.size() - 4);
        EXPECT_FALSE(ReadDroppedNames(cut.data(), cut.size(), names));
        EXPECT_TRUE(names.empty());
    }
    EXPECT_FALSE(ReadDroppedNames(narrow.data(), sizeof(DROPFILES) - 1, names));
    EXPECT_FALSE(ReadDroppedNames(nullptr, 100, names));
}
