// The file manager window's closes that end more than the container: the shredding of the
// originals a save stored, and the closes of a session that ends or a window that goes.
#include "core/files/FileQuery.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "crypto/fileops/Shredder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/filemanager/messages/OperationError.h"
#include "features/filemanager/testing/WindowFixture.h"
#include <functional>
#include <utility>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

// A working copy that can damage its container's file once the closing save has written it,
// as another program could before the file is read back.
class CDamagingCopy : public CAnsweringCopy {
public:
    using CAnsweringCopy::CAnsweringCopy;
    void EndBusy() override
    {
        if (m_damage && GetState() == FM_STATE_CLOSING && HasContainerPath()) {
            m_damage = false;
            (void)Files::WriteBytes(GetContainerPath(), std::vector<uint8_t>(64, 0x5A));
        }
        CAnsweringCopy::EndBusy();
    }
    void ReportError(int operation, int result) override
    {
        if (result != RESULT_SUCCESS)
            m_reports.push_back({operation, result});
    }
    bool m_damage = false;
    std::vector<std::pair<int, int>> m_reports;
};

// A working copy whose operation of the given state pumps the end of the session, as Windows
// ends it: one question that may not be held up, then the end itself, then the process would
// be gone (the test looks at what is left at that moment).
class CEndingCopy : public CAnsweringCopy {
public:
    using CAnsweringCopy::CAnsweringCopy;
    void OnOpened(int result) override
    {
        CAnsweringCopy::OnOpened(result);
        EndHere(FM_STATE_OPEN);
    }
    void EndBusy() override
    {
        EndHere(GetState());
        CAnsweringCopy::EndBusy();
    }
    void EndHere(uint32_t state)
    {
        if (state != m_endIn || m_ended)
            return;
        m_ended = true;
        m_running = IsOperationRunning();
        m_agreed = SendMessageW(GetWindowHandle(), WM_QUERYENDSESSION, 0, 0x40000000);   // ENDSESSION_CRITICAL
        SendMessageW(GetWindowHandle(), WM_ENDSESSION, TRUE, 0);
        m_workFoldersLeft = Files::CountFiles(m_temp + L"QALT_*");
    }
    uint32_t m_endIn = FM_STATE_CLOSED;
    TStrW m_temp;
    bool m_ended = false;
    bool m_running = false;
    LRESULT m_agreed = FALSE;
    int m_workFoldersLeft = -1;
};

class FileManagerCloses : public CWindowFixture {
protected:
    void SetUp() override
    {
        CWindowFixture::SetUp();
        ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
        ASSERT_TRUE(m_data.MakeFolder(L"outside"));
        ASSERT_TRUE(m_data.WriteFile(L"outside/stored.txt", "stays in", 8));
        ASSERT_TRUE(m_data.WriteFile(L"outside/removed.txt", "taken out", 9));
    }
    template <class TCopy = CAnsweringCopy>
    TCopy& OpenWithContainer(const TStrW& container)
    {
        auto& copy = OpenWindow<CAnsweredWindow<TCopy>>().Copy();
        EXPECT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
        return copy;
    }
    // The folder "outside" added to the open container, and then one of its files removed
    // from the container again through the window's own removal.
    void AddFolderAndRemoveOneFile(CAnsweringCopy& copy)
    {
        TArray<TStrW> sources;
        sources.Add(m_data / L"outside");
        ASSERT_EQ(RESULT_SUCCESS, copy.Add(sources, 0, 1));
        TArray<TStrW> items;
        items.Add(copy.GetWorkFolder() + L"outside/removed.txt");
        TArray<TStrW> containerItems;
        containerItems.Add(L"/outside/removed.txt");
        ASSERT_EQ(RESULT_SUCCESS, copy.Remove(items, containerItems));
        ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    }
    int WorkingFolders() { return Files::CountFiles(m_temp / L"QALT_*"); }
};

std::wstring Text(const wchar_t* key)
{
    return static_cast<const wchar_t*>(LoadStringTableText(key));
}

// What the shredder's chain does with the files the shred wizard hands it: every one goes,
// a folder with everything in it.
int ShredWizardFiles(CAnsweringCopy& copy, uint32_t command)
{
    if (command != 272 || copy.m_wizardFiles.empty())
        return RESULT_USER_CANCELED;
    for (const std::wstring& file : copy.m_wizardFiles.back()) {
        const TStrW path = MakeSlashPath(file.c_str());
        if (IsDirectory(MakeSlashDirectoryPath(path)))
            (void)ShredFolderTree(nullptr, MakeSlashDirectoryPath(path), 0, 0);   // the test looks at what is left
        else
            (void)ShredFileWithProgress(path, 0, nullptr);
    }
    return RESULT_SUCCESS;
}

bool SamePath(const std::wstring& a, const TStrW& b)
{
    return CompareNoCase(MakeSlashPath(a.c_str()), MakeSlashPath(b)) == 0;
}

} // namespace

// A file of an added folder that the user took out of the container again is not stored by the
// save: the shredding offered afterwards takes the folder's stored file, never the folder
// whole, and the original of the removed file survives it.
TEST_F(FileManagerCloses, ShreddingAfterASaveTakesOnlyWhatWasStored)
{
    const TStrW container = MakeContainer();
    CAnsweringCopy& copy = OpenWithContainer(container);
    AddFolderAndRemoveOneFile(copy);
    copy.m_questions.clear();
    copy.m_answers = {0};   // shred the originals
    copy.m_wizard = ShredWizardFiles;
    SendMessageW(Handle(), WM_COMMAND, 259, 0);   // the menu's Close saves without asking

    EXPECT_TRUE(copy.IsClosed());
    EXPECT_TRUE(ContainerHolds(container, L"outside/stored.txt"));
    EXPECT_FALSE(ContainerHolds(container, L"outside/removed.txt"));
    EXPECT_EQ(std::vector<std::wstring>({Text(L"IDS_PROMPT_SHRED_ORIGINAL_FILES")}), copy.m_questions);
    ASSERT_EQ(std::vector<uint32_t>{272}, copy.m_wizards);
    ASSERT_EQ(1u, copy.m_wizardFiles[0].size());
    EXPECT_TRUE(SamePath(copy.m_wizardFiles[0][0], m_data / L"outside/stored.txt"))
        << copy.m_wizardFiles[0][0];
    EXPECT_TRUE(IsFile(m_data / L"outside/removed.txt"));
    EXPECT_FALSE(IsFile(m_data / L"outside/stored.txt"));
    ASSERT_TRUE(CloseThroughLoop());
}

// The originals are offered for shredding only once the saved file reads back with the
// password: a file damaged after the save shows its failure and offers nothing.
TEST_F(FileManagerCloses, SavedFileThatDoesNotReadBackOffersNoShredding)
{
    const TStrW container = MakeContainer();
    CDamagingCopy& copy = OpenWithContainer<CDamagingCopy>(container);
    TArray<TStrW> sources;
    sources.Add(m_data / L"outside");
    ASSERT_EQ(RESULT_SUCCESS, copy.Add(sources, 0, 1));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    copy.m_questions.clear();
    copy.m_answers = {0};
    copy.m_wizard = ShredWizardFiles;
    copy.m_damage = true;
    SendMessageW(Handle(), WM_COMMAND, 259, 0);

    EXPECT_FALSE(copy.m_damage) << "the close's shredding of the working folder was not reached";
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_TRUE(copy.m_questions.empty());
    EXPECT_TRUE(copy.m_wizards.empty());
    ASSERT_EQ(1u, copy.m_reports.size());
    EXPECT_EQ(FM_OP_SAVE, copy.m_reports[0].first);
    EXPECT_NE(RESULT_SUCCESS, copy.m_reports[0].second);
    EXPECT_TRUE(IsFile(m_data / L"outside/stored.txt"));
    EXPECT_TRUE(IsFile(m_data / L"outside/removed.txt"));
    ASSERT_TRUE(CloseThroughLoop());
}

// The session asks whether it may end: a changed container is closed with the save question;
// a cancel holds the end up and keeps everything, yes saves, no drops the changes, and the
// working folder goes either way.
TEST_F(FileManagerCloses, SessionEndAsksToSaveChanges)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    struct Case {
        const char* name;
        int answer;
        LRESULT mayEnd;
        bool saved;
    };
    const Case cases[] = {{"cancel", 40, FALSE, false}, {"no", 7, TRUE, false}, {"yes", 0, TRUE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnsweringCopy& copy = OpenWithContainer(container);
        const TStrW work = copy.GetWorkFolder();
        ASSERT_TRUE(CopyFileW(MakeBackslashPath(m_data / L"added.txt"), MakeBackslashPath(work + L"added.txt"), TRUE));
        ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
        copy.m_questions.clear();
        copy.m_answers = {c.answer};
        EXPECT_EQ(c.mayEnd, SendMessageW(Handle(), WM_QUERYENDSESSION, 0, 0));
        ASSERT_EQ(1u, copy.m_questions.size());
        EXPECT_EQ(copy.IsClosed(), c.mayEnd == TRUE);
        EXPECT_EQ(c.saved, ContainerHolds(container, L"added.txt"));
        EXPECT_EQ(c.mayEnd == TRUE, !IsDirectory(work));
        if (!copy.IsClosed())
            ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
        EXPECT_EQ(0, WorkingFolders());
        ASSERT_TRUE(CloseThroughLoop());
    }
}

// Where nobody answers any more (the session ends, the window goes with its container open)
// the changes go to a new recovery file beside the container, unasked; the container's file
// keeps what it had, and no decrypted working folder is left. An end that was called off
// changes nothing.
TEST_F(FileManagerCloses, UnansweredEndsWriteTheChangesToARecoveryFile)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    TArray<TStrW> names;
    names.Add(TStrW(L"x"));
    const TStrW recovered =
        FormatText(static_cast<const wchar_t*>(LoadStringTableText(L"IDS_GEN_RECOVERED_FILE_X")), names);
    ASSERT_EQ(TStrW(L"x (recovered)"), recovered);
    struct Case {
        const char* name;
        std::function<void()> end;
        const wchar_t* file;
    };
    const Case cases[] = {
        {"the session ends", [this] { SendMessageW(Handle(), WM_ENDSESSION, TRUE, 0); }, L"x (recovered).zub"},
        {"the window goes", [this] { m_window.reset(); }, L"x (recovered) (2).zub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnsweringCopy& copy = OpenWithContainer(container);
        ASSERT_TRUE(CopyFileW(MakeBackslashPath(m_data / L"added.txt"),
                              MakeBackslashPath(copy.GetWorkFolder() + L"added.txt"), TRUE));
        ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
        SendMessageW(Handle(), WM_ENDSESSION, FALSE, 0);
        EXPECT_FALSE(copy.IsClosed()) << "an end that was called off";
        copy.m_questions.clear();

        c.end();
        if (m_window) {
            EXPECT_TRUE(copy.IsClosed());
            EXPECT_TRUE(copy.m_questions.empty());
        }
        EXPECT_EQ(0, WorkingFolders());
        EXPECT_FALSE(ContainerHolds(container, L"added.txt"));
        EXPECT_TRUE(ContainerHolds(m_data / c.file, L"added.txt"));
        EXPECT_TRUE(ContainerHolds(m_data / c.file, L"Folder/two.txt"));
        if (m_window)
            ASSERT_TRUE(CloseThroughLoop());
    }
}

// The session ends while an operation runs (its progress pumps the messages): the process goes
// before the operation returns, so the end does not wait for it. Changes the container's file
// lacks go to the recovery file first; the working folder is shredded before the end's message
// returns; the container's file keeps what it had.
TEST_F(FileManagerCloses, SessionEndDuringAnOperationLeavesNoWorkingFolder)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    struct Case {
        const char* name;
        uint32_t endIn;
        const wchar_t* recovery;   // null: nothing to recover
    };
    const Case cases[] = {
        {"an open that has read the container", FM_STATE_OPEN, nullptr},
        {"an addition that has copied its file", FM_STATE_ADDING, L"x (recovered).zub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& copy = OpenWindow<CAnsweredWindow<CEndingCopy>>().Copy();
        copy.m_temp = m_temp.Path();
        copy.m_endIn = c.endIn;
        (void)copy.Open(container, TestPassword(L"secret"));   // what the end left is looked at below
        if (c.endIn == FM_STATE_ADDING) {
            TArray<TStrW> sources;
            sources.Add(m_data / L"added.txt");
            (void)copy.Add(sources, 0, 1);
        }
        ASSERT_TRUE(copy.m_ended);
        EXPECT_TRUE(copy.m_running);
        EXPECT_EQ(TRUE, copy.m_agreed) << "an end that cannot be held up is not refused";
        EXPECT_EQ(0, copy.m_workFoldersLeft) << "a decrypted working folder outlived the end";
        EXPECT_FALSE(ContainerHolds(container, L"added.txt"));
        EXPECT_TRUE(ContainerHolds(container, L"Folder/two.txt"));
        EXPECT_EQ(c.recovery != nullptr, IsFile(m_data / L"x (recovered).zub"));
        if (c.recovery) {
            EXPECT_TRUE(ContainerHolds(m_data / c.recovery, L"added.txt"));
            EXPECT_TRUE(ContainerHolds(m_data / c.recovery, L"Folder/two.txt"));
        }
        m_window.reset();
        EXPECT_EQ(0, WorkingFolders());
    }
}
