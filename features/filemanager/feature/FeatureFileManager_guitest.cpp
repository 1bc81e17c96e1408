// The file manager window as the feature's decrypt command starts it: without a running window
// the command runs one modally, which opens the selected container; with one running the
// command posts the open message to it instead of opening a second. The modeless window ends
// the program's loop when the feature closes it. The hide command reaches the carrier search.
#include "features/filemanager/feature/FeatureFileManager.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/LanguageScope.h"
#include "features/filemanager/testing/StepDriver.h"
#include "features/filemanager/testing/WindowFixture.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include "core/threads/MessagePump.h"
#include <functional>
#include <memory>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;

namespace {

// A working copy that runs a hook at its first progress report, while its operation is on the
// stack; the report then pumps messages, as the progress display does. m_atEnd runs once, where
// the first operation that reported ends.
class CPumpingCopy : public CAnsweringCopy {
public:
    using CAnsweringCopy::CAnsweringCopy;
    int OnProgress(int kind, int percentage, int reserved) override
    {
        if (m_hook) {
            const std::function<void()> hook = std::move(m_hook);
            m_hook = nullptr;
            hook();
            Velmorak::PumpMessages(0);
            m_reported = true;
        }
        return CAnsweringCopy::OnProgress(kind, percentage, reserved);
    }
    void EndBusy() override
    {
        if (m_reported && m_atEnd) {
            const std::function<void()> atEnd = std::move(m_atEnd);
            m_atEnd = nullptr;
            atEnd();
        }
        CAnsweringCopy::EndBusy();
    }
    std::function<void()> m_hook;
    std::function<void()> m_atEnd;

private:
    bool m_reported = false;
};

// Windows over the test's key whose password prompts answer "secret".
class CTestFeature : public CFeatureFileManager {
public:
    explicit CTestFeature(const TStrW& key) : m_key(key) {}
    // Run inside the first progress report of the next window, and where its operation ends.
    std::function<void()> m_duringProgress;
    std::function<void()> m_atOperationEnd;

protected:
    std::unique_ptr<CFileManCtrl> MakeWindow() override
    {
        auto window = std::make_unique<CAnsweredWindow<CPumpingCopy>>(HKEY_CURRENT_USER, m_key);
        window->Copy().m_passwords = {L"secret", L"secret", L"secret"};
        // a close that asks whether to save is answered No
        window->Copy().m_answers = {7, 7, 7};
        window->Copy().m_hook = std::move(m_duringProgress);
        window->Copy().m_atEnd = std::move(m_atOperationEnd);
        return window;
    }

private:
    TStrW m_key;
};

CShellSelection Select(const TStrW& file)
{
    CShellSelection selection;
    selection.m_files.Add(MakeBackslashPath(file));
    selection.m_count = 1;
    return selection;
}

class FileManagerFeatureWindow : public CWindowFixture {
protected:
    // The container the current window has open ('/' form); empty when none.
    std::wstring OpenContainer(CFeatureFileManager& feature)
    {
        CFileManCtrl* window = feature.GetCurrentWindow();
        if (!window || window->GetWorkingCopy().IsClosed())
            return L"";
        return std::wstring(MakeSlashPath(window->GetWorkingCopy().GetContainerPath()));
    }
    // The current window once it has the container open and its open has returned; else null.
    CFileManCtrl* OpenedWindow(CFeatureFileManager& feature, const TStrW& container)
    {
        if (OpenContainer(feature) != std::wstring(container))
            return nullptr;
        CFileManCtrl* window = feature.GetCurrentWindow();
        const CFileManWin& copy = window->GetWorkingCopy();
        return copy.IsOperationRunning() || copy.IsBusy() ? nullptr : window;
    }
    // A file of the test's folder, as a drop on the window hands it over.
    TArray<TStrW> DroppedFile(const wchar_t* name)
    {
        EXPECT_TRUE(m_data.WriteFile(name, "dropped", 7));
        TArray<TStrW> dropped;
        dropped.Add(MakeBackslashPath(m_data / name));
        return dropped;
    }
    // What a driver that ran out of time does: the window closes and the modal run ends.
    static std::function<void()> GiveUp(CFeatureFileManager& feature)
    {
        return [&feature] {
            if (CFileManCtrl* current = feature.GetCurrentWindow())
                PostMessageW(current->GetHandle(), WM_CLOSE, 0, 0);
            PostQuitMessage(0);
        };
    }

    CLanguageScope m_language{L"EN"};
};

} // namespace

// A decrypt picked while the window is opening a container reaches that window as its open
// message; the window opens it once the running open has returned, not inside the messages that
// the open's progress pumps.
TEST_F(FileManagerFeatureWindow, DecryptOpensInTheRunningWindowOrANewOne)
{
    const TStrW first = MakeContainer();
    const TStrW second = m_data / L"y.zub";
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(first), MakeBackslashPath(second), FALSE));
    CTestFeature feature(Key());

    bool postedToWindow = false;
    HWND window = nullptr;
    feature.m_duringProgress = [&] {
        window = feature.GetCurrentWindow() ? feature.GetCurrentWindow()->GetHandle() : nullptr;
        EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(second), 258));
        MSG posted = {};
        postedToWindow = window && PeekMessageW(&posted, window, WM_FM_OPENPENDING, WM_FM_OPENPENDING, PM_NOREMOVE) &&
                         posted.message == 1124 && posted.wParam == 258;
    };
    bool secondOpened = false;
    CStepDriver driver(
        {
            [&] {
                if (OpenContainer(feature) != std::wstring(second))
                    return false;
                secondOpened = feature.GetCurrentWindow()->GetHandle() == window;
                PostMessageW(window, WM_CLOSE, 0, 0);
                return true;
            },
        },
        GiveUp(feature));
    // no window runs: the command runs one until it is closed
    EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(first), 258));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(postedToWindow);
    EXPECT_TRUE(secondOpened);
    EXPECT_EQ(nullptr, feature.GetCurrentWindow());
}

// A close that comes through the messages an open's progress pumps waits until the open has
// ended: the container the open reads stays whole, and the window closes afterwards.
TEST_F(FileManagerFeatureWindow, CloseDuringAnOpenWaitsForTheOpen)
{
    const TStrW container = MakeContainer();
    CTestFeature feature(Key());
    HWND window = nullptr;
    feature.m_duringProgress = [&] {
        window = feature.GetCurrentWindow() ? feature.GetCurrentWindow()->GetHandle() : nullptr;
        PostMessageW(window, WM_CLOSE, 0, 0);
    };
    bool windowStayed = false;
    bool stillOpening = false;
    feature.m_atOperationEnd = [&] {
        windowStayed = window && IsWindow(window);
        CFileManCtrl* current = feature.GetCurrentWindow();
        stillOpening = current && current->GetWorkingCopy().GetState() == FM_STATE_OPENING &&
                       std::wstring(MakeSlashPath(current->GetWorkingCopy().GetContainerPath())) == std::wstring(container);
    };
    bool gaveUp = false;
    CStepDriver driver({}, [&] {
        gaveUp = true;
        if (CFileManCtrl* current = feature.GetCurrentWindow())
            PostMessageW(current->GetHandle(), WM_CLOSE, 0, 0);
        PostQuitMessage(0);
    });
    // the modal run ends when the window closes
    EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(container), 258));
    EXPECT_NE(nullptr, window);
    EXPECT_TRUE(windowStayed);
    EXPECT_TRUE(stillOpening);
    EXPECT_FALSE(gaveUp);   // the window closed of itself
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, feature.GetCurrentWindow());
}

// A close that comes through the messages an add's progress pumps waits as well: the files
// are copied into the open container, and the window closes once the add has returned.
TEST_F(FileManagerFeatureWindow, CloseDuringAnAddWaitsForTheAdd)
{
    const TStrW container = MakeContainer();
    TArray<TStrW> dropped = DroppedFile(L"added.txt");
    CTestFeature feature(Key());
    HWND window = nullptr;
    bool windowStayed = false;
    bool stillAdding = false;
    bool copied = false;
    CStepDriver driver({[&] {
                           // the container is open: files dropped on the window, whose add is
                           // closed while it reports its progress
                           CFileManCtrl* current = OpenedWindow(feature, container);
                           if (!current)
                               return false;
                           auto* copy = dynamic_cast<CPumpingCopy*>(&current->GetWorkingCopy());
                           window = current->GetHandle();
                           copy->m_hook = [&] { PostMessageW(window, WM_CLOSE, 0, 0); };
                           copy->m_atEnd = [&, copy] {
                               windowStayed = IsWindow(window) != FALSE;
                               stillAdding = copy->GetState() == FM_STATE_ADDING;
                               copied = IsFile(copy->GetWorkFolder() + L"added.txt");
                           };
                           SendMessageW(window, WM_FM_ITEMSDROPPED, 0, reinterpret_cast<LPARAM>(&dropped));
                           return true;
                       }},
                       GiveUp(feature));
    EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(container), 258));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(windowStayed);
    EXPECT_TRUE(stillAdding) << "the container was closed under the add";
    EXPECT_TRUE(copied);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, feature.GetCurrentWindow());
}

// Files dropped on the window while its open reports progress are refused: the open goes on
// undisturbed and the container holds what it held.
TEST_F(FileManagerFeatureWindow, ADropDuringAnOpenIsRefused)
{
    const TStrW container = MakeContainer();
    TArray<TStrW> dropped = DroppedFile(L"dropped.txt");
    CTestFeature feature(Key());
    feature.m_duringProgress = [&] {
        if (CFileManCtrl* current = feature.GetCurrentWindow())
            SendMessageW(current->GetHandle(), WM_FM_ITEMSDROPPED, 0, reinterpret_cast<LPARAM>(&dropped));
    };
    bool droppedInside = true;
    CStepDriver driver({[&] {
                           CFileManCtrl* current = OpenedWindow(feature, container);
                           if (!current)
                               return false;
                           droppedInside = IsFile(current->GetWorkingCopy().GetWorkFolder() + L"dropped.txt");
                           PostMessageW(current->GetHandle(), WM_CLOSE, 0, 0);
                           return true;
                       }},
                       GiveUp(feature));
    EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(container), 258));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(droppedInside);
    EXPECT_EQ(nullptr, feature.GetCurrentWindow());
}

// The modeless window takes the path of a decrypt command, and closing it from the feature ends
// the program's loop: it is not hosted.
TEST_F(FileManagerFeatureWindow, ModelessWindowTakesThePathAndEndsTheLoop)
{
    const TStrW container = MakeContainer();
    CTestFeature feature(Key());
    ASSERT_EQ(RESULT_DO_MESSAGELOOP, feature.ShowWindow());
    ASSERT_NE(nullptr, feature.GetModelessWindow());
    EXPECT_EQ(feature.GetModelessWindow(), feature.GetCurrentWindow());
    EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(container), 258));
    EXPECT_TRUE(TestWindows::PumpUntil([&] { return OpenContainer(feature) == std::wstring(container); }));
    EXPECT_EQ(RESULT_SUCCESS, feature.CloseWindow());
    EXPECT_FALSE(IsWindow(feature.GetModelessWindow()->GetHandle()));
    MSG quit = {};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(1u, quit.wParam);
    EXPECT_EQ(RESULT_SUCCESS, feature.DeleteWindow());
    EXPECT_EQ(nullptr, feature.GetModelessWindow());
}

namespace {

BOOL CALLBACK FindPlacesList(HWND window, LPARAM found)
{
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpW(name, L"ComboBoxEx32") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

// Hide from Explorer runs the wizard through the runner the feature installed: searching for a
// carrier, the first choice, leads to the search options with their places.
TEST_F(FileManagerFeatureWindow, HideLeadsToTheCarrierSearch)
{
    ASSERT_TRUE(m_data.WriteFile(L"secret.txt", "secret", 6));
    CTestFeature feature(Key());
    int places = -1;
    const auto wizard = [] {
        HWND dialog = TestWindows::FindThreadDialog();
        return dialog && GetDlgItem(dialog, WIZARD_NEXT) ? dialog : nullptr;
    };
    CStepDriver driver(
        {
            [&] {
                HWND dialog = wizard();
                if (!dialog)
                    return false;
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(WIZARD_NEXT, BN_CLICKED), 0);
                return true;
            },
            [&] {
                HWND dialog = wizard();
                HWND list = nullptr;
                if (dialog)
                    EnumChildWindows(dialog, FindPlacesList, reinterpret_cast<LPARAM>(&list));
                if (!list)
                    return false;
                places = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), 0);
                return true;
            },
        },
        [&] {
            if (HWND dialog = wizard())
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), 0);
        });
    EXPECT_EQ(RESULT_SUCCESS, feature.InvokeCommand(Select(m_data / L"secret.txt"), 264));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_GT(places, 0);
}
