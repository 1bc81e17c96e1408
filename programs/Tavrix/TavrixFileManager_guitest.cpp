// The file manager's own process: "Tavrix -startfeature FileManager" opens a container of the
// test through its File menu, file dialog and password prompt, and is then ended by the end of
// the session, as the system ends it: the message, then the process.
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestFolder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/testing/TestPassword.h"
#include "features/filemanager/core/FileManCore.h"
#include "features/filemanager/testing/TempRedirect.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::TavrixTests;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

// The program's settings of the file manager, from its packed description.
const wchar_t kSettingsKey[] = L"Software/Velmorak/Tavrix/8/FileManager";
const UINT kOpenCommand = 258;
// lParam of WM_QUERYENDSESSION (Vista and later): the end cannot be held up.
const LPARAM kEndSessionCritical = 0x40000000;

// The process's resizable dialog window: the file manager (its messages and prompts are not).
HWND FindManagerWindow(DWORD process)
{
    struct CSearch {
        DWORD process;
        HWND found;
    } search = {process, nullptr};
    EnumWindows(
        [](HWND candidate, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner != s->process || !IsWindowVisible(candidate) || !(GetWindowLongW(candidate, GWL_STYLE) & WS_THICKFRAME))
                return TRUE;
            s->found = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class TavrixFileManagerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSettingsKey);   // what an earlier run left
        // the simple list: the shell's own view is no part of what is tested here
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, kSettingsKey, L"SimpleMode", 1), RESULT_SUCCESS);
        ASSERT_TRUE(m_data.MakeFolder(L"src"));
        ASSERT_TRUE(m_data.WriteFile(L"src/one.txt", "first file", 10));
        m_container = m_data / L"x.zub";
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources;
        sources.Add(m_data / L"src/one.txt");
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(m_container);
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        ASSERT_EQ(RESULT_SUCCESS, core.Save(1));
        ASSERT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }
    void TearDown() override { (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSettingsKey); }

    // The working folders in the temporary folder the program shares with the test.
    std::vector<TStrW> WorkingFolders()
    {
        std::vector<TStrW> found;
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW(MakeBackslashPath(m_temp / L"QALT_*"), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return found;
        do {
            found.push_back(m_temp / entry.cFileName + L"/");
        } while (FindNextFileW(find, &entry));
        FindClose(find);
        return found;
    }
    // The files below folder, in every sub-folder.
    static int FilesBelow(const TStrW& folder)
    {
        int count = 0;
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*"), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            count += (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FilesBelow(folder + entry.cFileName + L"/") : 1;
        } while (FindNextFileW(find, &entry));
        FindClose(find);
        return count;
    }
    static bool Holds(const TStrW& container, const wchar_t* item)
    {
        CFileManCoreImpl core;
        if (core.Open(container, TestPassword(L"secret")) != RESULT_SUCCESS)
            return false;
        const bool found = IsFile(core.GetWorkFolder() + item);
        (void)core.Close(0, 0);
        return found;
    }

    CTestFolder m_temp;
    CTestFolder m_data;
    // the program started below inherits it: its working folders land in the test's folder
    Testing::CTempRedirect m_redirect{m_temp.Path()};
    TStrW m_container;
};

} // namespace

// The session ends while a changed container is open: the window's WM_ENDSESSION leaves no
// decrypted file in the working folder for the moment the system ends the process, and the changes are in
// a recovery file beside the container, the container's file as it was. Windows asks once and
// then ends, whether or not the window is still busy with the open.
TEST_F(TavrixFileManagerProcess, SessionEndLeavesNoWorkingFolder)
{
    CRunnerProcess program(TavrixProgram(), L"-startfeature FileManager");
    ASSERT_TRUE(program.Started());
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindManagerWindow(program.Id())) != nullptr; }, 30000));

    // File > Open: the file dialog takes the container's path, the prompt its password
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(kOpenCommand, 0), 0);
    HWND files = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (files = FindOtherDialog(program.Id(), window)) != nullptr; }, 30000));
    const TStrW typed = MakeBackslashPath(m_container);
    // the Explorer-style dialog names its file box cmb13 (an editable combo box) or edt1
    if (GetDlgItem(files, cmb13))
        SendDlgItemMessageW(files, cmb13, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.GetBuffer()));
    if (GetDlgItem(files, edt1))
        SendDlgItemMessageW(files, edt1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.GetBuffer()));
    PostMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(files, IDOK)));
    HWND prompt = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            prompt = FindOtherDialog(program.Id(), window, files);
            return prompt != nullptr && !IsWindowVisible(files);
        },
        30000));
    AnswerPassword(prompt, L"secret");
    TStrW work;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<TStrW> folders = WorkingFolders();
            work = folders.size() == 1 ? folders[0] : TStrW();
            return !work.IsEmpty() && IsFile(work + L"one.txt") && IsWindowEnabled(window);
        },
        30000));

    // a file changed in place, as another program changes it
    ASSERT_TRUE(Files::WriteBytes(work + L"added.txt", {'n', 'e', 'w'}));
    // The system asks once, with an end that cannot be held up, then ends the session whatever
    // the answer: the open goes on for a while after its files are in the working folder, and
    // the end comes in the messages it pumps.
    DWORD_PTR agreed = 0;
    EXPECT_NE(0, SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, kEndSessionCritical, SMTO_NORMAL, 60000, &agreed));
    EXPECT_NE(0u, agreed) << "an end that cannot be held up is not refused";
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 60000, &answer));
    // what the system does once every window has answered: the process ends where it stands
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, program.Id());
    ASSERT_NE(nullptr, process);
    EXPECT_TRUE(TerminateProcess(process, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000));
    CloseHandle(process);

    // No decrypted file is left. The end came while the open was still under way, and what the
    // window had open on the folder then may keep the emptied folder itself until the process goes.
    for (const TStrW& folder : WorkingFolders())
        EXPECT_EQ(0, FilesBelow(folder)) << testing::PrintToString(std::wstring(folder.GetBuffer()));
    EXPECT_EQ(0, FilesBelow(work));
    EXPECT_FALSE(Holds(m_container, L"added.txt"));
    WIN32_FIND_DATAW entry;
    HANDLE recovery = FindFirstFileW(MakeBackslashPath(m_data / L"x (*).zub"), &entry);
    ASSERT_NE(INVALID_HANDLE_VALUE, recovery) << "no recovery file beside the container";
    FindClose(recovery);
    EXPECT_TRUE(Holds(m_data / entry.cFileName, L"added.txt"));
    EXPECT_TRUE(Holds(m_data / entry.cFileName, L"one.txt"));
}
