// A file manager window over a private temporary folder (its working folders land there), a
// registry key of its own and a container "x.zub" holding "one.txt" and "Folder/two.txt".
#pragma once
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/testing/TestPassword.h"
#include "features/filemanager/testing/TempRedirect.h"
#include "features/filemanager/window/FileManCtrl.h"
#include "ui/testing/TestWindows.h"
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmorak::FileManager::Testing {

// A working copy whose questions are recorded and answered in turn from m_answers (0 yes,
// 7 no, 40 cancel; none left: cancel). The password dialog offers m_passwords to the
// validator in turn, as a user retyping in a prompt that stays until one is accepted; none
// accepted: cancelled. Wizards are recorded and run m_wizard (none: cancelled).
class CAnsweringCopy : public CFileManWin {
public:
    using CFileManWin::CFileManWin;
    bool AskYes(const wchar_t* text, bool) override { return Next(text) == 0; }
    bool AskYesRemembered(const wchar_t* text, bool, const wchar_t* key) override
    {
        m_keys.push_back(key ? key : L"");
        return Next(text) == 0;
    }
    int AskThreeWay(const wchar_t* text, int) override { return Next(text); }
    // m_unchecked: a dialog that hands out what was typed without asking the validator.
    int PasswordDialog(const wchar_t* text, CPassword& password, IPasswordValidator& validator) override
    {
        m_questions.push_back(text);
        while (!m_passwords.empty()) {
            CPassword typed;
            typed.SetPassword(m_passwords.front().c_str());
            m_passwords.pop_front();
            ++m_passwordTries;
            if (m_unchecked || validator.Validate(typed) == 0) {
                password = typed;
                return 0;
            }
        }
        return 40;
    }
    int NewPasswordDialog(const wchar_t* text, CPassword& password) override
    {
        m_questions.push_back(text);
        if (m_newPassword.empty())
            return 40;
        password.SetPassword(m_newPassword.c_str());
        return 0;
    }
    void ShowInformation(const wchar_t* text) override { m_messages.push_back({text, 0}); }
    void ShowError(const wchar_t* text, int code) override { m_messages.push_back({text, code}); }
    int RunWizard(uint32_t command, const TArray<TStrW>& files) override
    {
        m_wizards.push_back(command);
        std::vector<std::wstring> names;
        for (const TStrW& file : files)
            names.push_back(static_cast<const wchar_t*>(file));
        m_wizardFiles.push_back(names);
        return m_wizard ? m_wizard(*this, command) : 40;
    }
    std::vector<std::wstring> m_questions;
    std::deque<int> m_answers;
    std::deque<std::wstring> m_passwords;
    bool m_unchecked = false;
    std::wstring m_newPassword;
    std::vector<std::pair<std::wstring, int>> m_messages;
    int m_passwordTries = 0;
    std::vector<uint32_t> m_wizards;
    std::vector<std::vector<std::wstring>> m_wizardFiles;
    std::function<int(CAnsweringCopy&, uint32_t)> m_wizard;
    // the don't-ask keys of the questions that have one, in order
    std::vector<std::wstring> m_keys;

private:
    int Next(const wchar_t* text)
    {
        m_questions.push_back(text);
        if (m_answers.empty())
            return 40;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
};

// A window driving such a working copy.
template <class TCopy = CAnsweringCopy>
class CAnsweredWindow : public CFileManCtrl {
public:
    CAnsweredWindow(HKEY root, const wchar_t* key)
        : CFileManCtrl(root, key, [](CFileManCtrl& window) -> std::unique_ptr<CFileManWin> {
              return std::make_unique<TCopy>(window);
          })
    {
    }
    TCopy& Copy() { return static_cast<TCopy&>(GetWorkingCopy()); }
};

class CWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", 1));
    }
    // the window goes before the temporary folder is given back
    void TearDown() override { m_window.reset(); }
    TStrW Key() const { return m_key.Sub(L"FileManager"); }

    // The container made the way the window's commands make one: New, Add, name, password, Save.
    // container: "x.zub" in the data folder unless given (a carrier given must exist).
    TStrW MakeContainer(TStrW container = TStrW())
    {
        if (container.IsEmpty())
            container = m_data / L"x.zub";
        if (!IsDirectory(m_data / L"src/")) {
            EXPECT_TRUE(m_data.MakeFolder(L"src"));
            EXPECT_TRUE(m_data.MakeFolder(L"src/Folder"));
            EXPECT_TRUE(m_data.WriteFile(L"src/one.txt", "first file", 10));
            EXPECT_TRUE(m_data.WriteFile(L"src/Folder/two.txt", "second", 6));
        }
        CFileManCoreImpl core;
        EXPECT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources(m_data / L"src/one.txt", m_data / L"src/Folder");
        EXPECT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(container);
        EXPECT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        EXPECT_EQ(RESULT_SUCCESS, core.Save(1));
        EXPECT_EQ(RESULT_SUCCESS, core.Close(0, 0));
        return container;
    }

    template <class TWindow = CFileManCtrl>
    TWindow& OpenWindow()
    {
        auto* window = new TWindow(HKEY_CURRENT_USER, Key());
        m_window.reset(window);
        window->CreateWindowFrame();
        TestWindows::PumpPending();
        return *window;
    }
    CFileManCtrl& Window() { return *m_window; }
    HWND Handle() { return m_window->GetHandle(); }

    static void CALLBACK EndLoop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); }

    // Sends the close and runs the window's own loop until it ends; true when it did end.
    bool CloseThroughLoop()
    {
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        // a window that stays open ends the loop through this instead
        const UINT_PTR timer = SetTimer(nullptr, 0, 3000, EndLoop);
        const int code = m_window->RunMessageLoop();
        KillTimer(nullptr, timer);
        return code == 0;
    }

    CTestFolder m_temp;
    CTestFolder m_data;
    // after the data folder, which stays outside the temporary folder the copies work in
    CTempRedirect m_redirect{m_temp.Path()};
    CTestRegistryKey m_key;
    std::unique_ptr<CFileManCtrl> m_window;
};

// The container's files as a fresh open shows them.
inline bool ContainerHolds(const TStrW& container, const wchar_t* item)
{
    CFileManCoreImpl core;
    if (core.Open(container, TestPassword(L"secret")) != RESULT_SUCCESS)
        return false;
    const bool found = IsFile(core.GetWorkFolder() + item);
    (void)core.Close(0, 0);
    return found;
}

} // namespace Velmorak::FileManager::Testing
