// Tests of CUI::LocalizeChildWindows on a real window with children and a grandchild.
#include "core/testing/LanguageScope.h"
#include "product/testing/DebugTraceRecorder.h"
#include "ui/testing/TestWindows.h"
#include "product/ui/UI.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

HWND Child(HWND parent, const wchar_t* text)
{
    return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

TEST(LocalizeChildWindows, ReplacesKeysInEveryDescendant)
{
    CLanguageScope language(L"EN");
    CDebugTraceRecorder traces;
    HWND top = CreateWindowExW(0, L"STATIC", L"<IDS_A>", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(top, nullptr);
    const struct { const wchar_t* text; const wchar_t* result; } rows[] = {
        {L"<IDS_A>", L"Alpha"},
        {L"<NOTIDS>", L"<NOTIDS>"},                  // missing key: brackets and all stay
        {L"<IDS_MISSING>", L"<IDS_MISSING>"},
        {L"<>", L"<>"},
        {L"<abc", L"<abc"},
        {L"abc>", L"abc>"},
        {L"<IDS_TWICE>", L"Beta and Beta"},
        {L"<IDS_PERCENT_S>", L"Name: %s"},            // the text is not a format here
        {L"plain", L"plain"},
    };
    std::vector<HWND> children;
    for (const auto& row : rows)
        children.push_back(Child(top, row.text));
    // a grandchild, reached through its parent
    HWND grandchild = Child(children[0], L"<IDS_B>");

    CUI ui;
    EXPECT_EQ(ui.LocalizeChildWindows(top), 0);
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(TestWindows::WindowText(children[i]), rows[i].result) << rows[i].text;
    EXPECT_EQ(TestWindows::WindowText(grandchild), L"Beta");
    // the window itself is no descendant
    EXPECT_EQ(TestWindows::WindowText(top), L"<IDS_A>");
    const std::vector<std::wstring> expected = {L"Error: LoadStringFormated(). Invalid ID: NOTIDS\n"};
    EXPECT_EQ(traces.GetLines(), expected);

    // a handle that is no window, and a window without children, change nothing
    DestroyWindow(top);
    EXPECT_EQ(ui.LocalizeChildWindows(top), 0);
    EXPECT_EQ(ui.LocalizeChildWindows(nullptr), 0);
    HWND lonely = CreateWindowExW(0, L"STATIC", L"<IDS_A>", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(ui.LocalizeChildWindows(lonely), 0);
    EXPECT_EQ(TestWindows::WindowText(lonely), L"<IDS_A>");
    DestroyWindow(lonely);
    EXPECT_EQ(traces.GetLines().size(), 1u);
}
