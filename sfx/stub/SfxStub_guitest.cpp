// The stub program as linked, without payload, started without arguments: the dialog path
// tells that it found no layout and ends with 1. The package dialog's hyperlink control.
#include "sfx/stub/HyperLink.h"
#include "core/testing/TestPaths.h"
#include "sfx/testing/SfxProgramRun.h"
#include "core/testing/TestPeerProcess.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

using namespace Velmorak;

namespace {

struct FoundBox {
    DWORD process;
    HWND box;
};

BOOL CALLBACK FindBox(HWND window, LPARAM context)
{
    FoundBox* found = reinterpret_cast<FoundBox*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    if (owner != found->process || lstrcmpA(caption, "INTERNAL ERROR") != 0)
        return TRUE;
    found->box = window;
    return FALSE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM all)
{
    char text[256] = {};
    GetWindowTextA(child, text, sizeof(text));
    *reinterpret_cast<std::string*>(all) += std::string(text) + "|";
    return TRUE;
}

} // namespace

TEST(SfxStubDialogPath, StubWithoutPayload)
{
    const std::wstring stub = TestPaths::Build(L"sfx/stub/SfxStub.exe");
    std::wstring line = L"\"" + stub + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(stub.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    FoundBox found = {process.dwProcessId, nullptr};
    EXPECT_TRUE(PumpUntil([&] { return !EnumWindows(FindBox, LPARAM(&found)) && found.box; }, 60000));
    if (found.box) {
        // the message's text names the failure and its code
        // the box fills its texts after its caption: read until the message is there
        std::string texts;
        auto read = [&] {
            texts.clear();
            EnumChildWindows(found.box, CollectText, LPARAM(&texts));
            return texts.find("Error = ") != std::string::npos;
        };
        EXPECT_TRUE(PumpUntil(read, 30000));
        EXPECT_NE(texts.find("Velmorak SelfExtractor layout context initialization failed.\nError = 1"), std::string::npos)
            << texts;
        PostMessageW(found.box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, TestPatience(60000)), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 1u);
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

namespace {

// What the hyperlink's parent was told.
struct LinkCommands {
    int count = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
LinkCommands g_commands;

LRESULT CALLBACK LinkParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        ++g_commands.count;
        g_commands.wParam = wParam;
        g_commands.lParam = lParam;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// A press and its release on the link tell the parent with WM_COMMAND (the link's id, code 0,
// the link's window); a release without a press, or a press alone, tells it nothing.
TEST(SfxStubDialogPath, HyperLinkPressAndReleaseSendTheCommand)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ASSERT_TRUE(Velmorak::Sfx::RegisterHyperLinkClass(instance));
    WNDCLASSW parentClass = {};
    parentClass.lpfnWndProc = &LinkParentProc;
    parentClass.hInstance = instance;
    parentClass.lpszClassName = L"SfxStubLinkParent";
    RegisterClassW(&parentClass);
    HWND parent = CreateWindowW(L"SfxStubLinkParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr,
                                instance, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND link = CreateWindowW(L"_MyHyperLinkClass_", L"www.example.com", WS_CHILD | WS_VISIBLE, 5, 5, 200, 20, parent,
                              reinterpret_cast<HMENU>(1021), instance, nullptr);
    ASSERT_NE(link, nullptr);

    g_commands = LinkCommands();
    SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(g_commands.count, 0) << "a release without a press";
    SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(g_commands.count, 0) << "a press alone";
    SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(g_commands.count, 1);
    EXPECT_EQ(g_commands.wParam, MAKEWPARAM(1021, 0));
    EXPECT_EQ(g_commands.lParam, reinterpret_cast<LPARAM>(link));
    SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(g_commands.count, 1) << "one command per press";
    DestroyWindow(parent);
}
