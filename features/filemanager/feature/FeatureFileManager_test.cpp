// Tests of the file manager feature without a window: Explorer's commands for selections of
// each kind with their texts and bitmaps, the wizards the commands run, names, the logo and the
// one object per process.
#include "features/filemanager/feature/FeatureFileManager.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/resources/ResourceProvider.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include "features/filemanager/window/FileManWin.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

// What the wizard runner was asked, in place of the wizards.
struct CWizardCall {
    uint32_t command;
    std::vector<std::wstring> files;
};
std::vector<CWizardCall> g_wizardCalls;

int RecordWizard(CFileManWin&, uint32_t command, const TArray<TStrW>& files)
{
    CWizardCall call{command, {}};
    for (const TStrW& file : files)
        call.files.push_back(std::wstring(file));
    g_wizardCalls.push_back(call);
    return 0;
}

class FileManagerFeature : public ::testing::Test {
protected:
    FileManagerFeature()
    {
        // the feature installs the wizards' runner; these tests watch what reaches it
        CFileManWin::SetWizardRunner(RecordWizard);
        g_wizardCalls.clear();
    }
    ~FileManagerFeature() override
    {
        if (m_object)
            (void)m_object->Release();
        CFileManWin::SetWizardRunner(nullptr);
    }

    // Explorer's selection of files ('\' form, as Explorer hands them) and folders.
    static CShellSelection Select(std::initializer_list<TStrW> files, std::initializer_list<TStrW> folders = {})
    {
        CShellSelection selection;
        for (const TStrW& file : files)
            selection.m_files.Add(MakeBackslashPath(file));
        for (const TStrW& folder : folders)
            selection.m_folders.Add(MakeBackslashPath(folder));
        selection.m_count = int(files.size() + folders.size());
        return selection;
    }
    TStrW In(const wchar_t* name) { return m_folder / name; }

    CLanguageScope m_language{L"EN"};
    CTestFolder m_folder;
    // the process's object, as the product's factory hands it out
    CFeature* m_object = CFeatureFileManager::Create();
    CFeatureFileManager& m_feature = *static_cast<CFeatureFileManager*>(m_object);
};

} // namespace

// Each kind of selection gets its commands in the menu's order, each with the bitmap of its
// kind and offered for files and folders only; a shortcut or a shell path gets none but is no
// failure, while an empty selection is.
TEST_F(FileManagerFeature, CommandsFollowTheKindOfTheSelection)
{
    const int E = 1, D = 2, H = 3;   // encrypt, decrypt and hide bitmaps
    struct Row {
        const char* name;
        CShellSelection selection;
        int answer;
        std::vector<int> commands;
        std::vector<int> bitmaps;
    } rows[] = {
        {"encrypted file", Select({In(L"report.zub")}), 0, {258, 267}, {D, D}},
        {"picture", Select({In(L"photo.jpg")}), 0, {262, 263, 264, 258, 269}, {E, E, H, D, D}},
        {"sound", Select({In(L"song.WAV")}), 0, {262, 263, 264, 258, 269}, {E, E, H, D, D}},
        {"two files", Select({In(L"a.zub"), In(L"b.txt")}), 0, {262, 263, 264}, {E, E, H}},
        {"plain file", Select({In(L"letter.doc")}), 0, {262, 263, 264}, {E, E, H}},
        {"folder", Select({}, {In(L"Docs/")}), 0, {262, 263, 264}, {E, E, H}},
        {"shortcut", Select({In(L"start.lnk")}), 0, {}, {}},
        {"shell path", Select({TStrW(L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}")}), 0, {}, {}},
        {"nothing", Select({}), 1, {}, {}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMenuItemArray items;
        EXPECT_EQ(row.answer, m_feature.GetMenuItems(row.selection, items));
        std::vector<int> commands;
        std::vector<HBITMAP> bitmaps;
        for (const CMenuItem& item : items) {
            commands.push_back(item.m_command);
            bitmaps.push_back(item.m_bitmap);
            EXPECT_TRUE(item.m_forFiles && item.m_forFolders);
            EXPECT_FALSE(item.m_forDriveRoots || item.m_singleOnly || item.m_askFeature);
            EXPECT_EQ(item.m_bitmap, item.m_checkedBitmap);
            EXPECT_NE(nullptr, item.m_bitmap);
            EXPECT_FALSE(item.m_text.IsEmpty());
        }
        EXPECT_EQ(row.commands, commands);
        // the same picture for the same kind, three different pictures in all
        for (size_t i = 0; i < bitmaps.size(); ++i)
            for (size_t j = 0; j < bitmaps.size(); ++j)
                EXPECT_EQ(row.bitmaps[i] == row.bitmaps[j], bitmaps[i] == bitmaps[j]) << i << " " << j;
    }
}

// The encrypt-to text names the encrypted file beside the first path of the sorted selection,
// made unique against what exists there; the decrypt-to text names a free folder.
TEST_F(FileManagerFeature, TargetNamesAreFreeNamesBesideTheSelection)
{
    const auto textOf = [&](const CShellSelection& selection, int command) {
        CMenuItemArray items;
        EXPECT_EQ(RESULT_SUCCESS, m_feature.GetMenuItems(selection, items));
        for (const CMenuItem& item : items)
            if (item.m_command == command)
                return std::wstring(item.m_text);
        return std::wstring(L"<none>");
    };
    EXPECT_EQ(L"Encrypt to \"report.zub\"", textOf(Select({In(L"report.doc")}), 263));
    ASSERT_TRUE(m_folder.WriteFile(L"report.zub", "x", 1));
    EXPECT_EQ(L"Encrypt to \"report (2).zub\"", textOf(Select({In(L"report.doc")}), 263));
    EXPECT_EQ(L"Encrypt to \"alpha.zub\"", textOf(Select({In(L"zeta.txt"), In(L"alpha.txt")}), 263));
    EXPECT_EQ(L"Decrypt to \"report\"", textOf(Select({In(L"report.zub")}), 267));
    ASSERT_TRUE(m_folder.MakeFolder(L"report"));
    EXPECT_EQ(L"Decrypt to \"report (2)\"", textOf(Select({In(L"report.zub")}), 267));
}

// Every command but 258 runs its wizard on the selection's sorted '/' paths, folders with
// their final '/'.
TEST_F(FileManagerFeature, CommandsRunTheirWizardsOnTheSelection)
{
    const CShellSelection selection = Select({In(L"b.txt"), In(L"a.txt")}, {In(L"Docs")});
    const std::vector<std::wstring> sorted = {std::wstring(In(L"a.txt")), std::wstring(In(L"b.txt")),
                                              std::wstring(In(L"Docs/"))};
    for (int command : {262, 263, 264, 267, 269}) {
        SCOPED_TRACE(command);
        g_wizardCalls.clear();
        EXPECT_EQ(RESULT_SUCCESS, m_feature.InvokeCommand(selection, command));
        ASSERT_EQ(1u, g_wizardCalls.size());
        EXPECT_EQ(uint32_t(command), g_wizardCalls[0].command);
        EXPECT_EQ(sorted, g_wizardCalls[0].files);
    }
    EXPECT_EQ(nullptr, m_feature.GetCurrentWindow());
}

TEST_F(FileManagerFeature, NamesNumberAndIdentity)
{
    for (int kind : {0, 1})
        EXPECT_EQ(L"File Manager", std::wstring(m_feature.GetName(kind))) << kind;
    for (int kind : {2, 3, 5, 6, 7, 99})
        EXPECT_EQ(L"Tavrix File Manager", std::wstring(m_feature.GetName(kind))) << kind;
    EXPECT_EQ(1, m_feature.GetFeatureNumber());
    EXPECT_EQ(L"FileManager", std::wstring(m_feature.GetID()));
}

namespace {

// Counts the provider's lookups of one name.
class CLookupCounter : public CResourceProviderHandler {
public:
    explicit CLookupCounter(const wchar_t* name) : m_name(name) {}
    void OnLoadResource(IResourceProvider*, LPCWSTR& name, HMODULE&) override
    {
        if (!IS_INTRESOURCE(name) && lstrcmpW(name, m_name) == 0)
            ++m_count;
    }
    const wchar_t* m_name;
    int m_count = 0;
};

} // namespace

// The wizard paints the logo on every page: it is read once and kept.
TEST_F(FileManagerFeature, LogoIsLoadedOnce)
{
    CLookupCounter counter(L"BMP_LOGO_FILEMANAGER");
    GetResourceProvider().AddHandler(&counter);
    const CBitmapResource* first = m_feature.GetLogoBitmap();
    const CBitmapResource* second = m_feature.GetLogoBitmap();
    GetResourceProvider().RemoveHandler(&counter);
    EXPECT_EQ(1, counter.m_count);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->IsEmpty());
}

// One object per process: a second creation shares the first with one more reference, and once
// the last reference goes the next creation builds a new one.
TEST_F(FileManagerFeature, OneObjectUntilTheLastRelease)
{
    CFeature* second = CFeatureFileManager::Create();
    EXPECT_EQ(m_object, second);
    EXPECT_EQ(2, second->GetRefCount());
    EXPECT_EQ(1, second->Release());
    EXPECT_EQ(0, m_object->Release());
    m_object = CFeatureFileManager::Create();
    EXPECT_EQ(1, m_object->GetRefCount());   // a count of its own, not the old object's
}
