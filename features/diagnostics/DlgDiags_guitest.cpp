// The diagnostics dialog as the about page opens it, through CUI::ShowDiagnostics, played by a
// user: Start, Close during the run, Start again, Save (where it cannot, then twice to the
// desktop) and Close.
#include "features/diagnostics/DlgDiags.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "features/diagnostics/DiagnosticsTesting.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/DiagnosticsService.h"
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Testing;

namespace {

std::vector<std::wstring> ListEntries(HWND list)
{
    std::vector<std::wstring> entries;
    const int count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring entry(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&entry[0]));
        entry.resize(wcslen(entry.c_str()));
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::wstring::npos ? text.size() : end + 2;
    }
    return lines;
}

std::string ReadBytes(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

bool Enabled(CDlgDiags& dialog, int id)
{
    return IsWindowEnabled(dialog.GetControlWindow(id)) != FALSE;
}

TStrW NoFolder()
{
    return TStrW();
}

TStrW MissingFolder()
{
    return TStrW(L"C:/no such folder for reports/");
}

// A step that waits for a message box, keeps its text, answers it and goes on with next.
CDiagsDriver::Step AnswerThen(std::vector<std::wstring>& messages, std::function<void(CDlgDiags&)> next)
{
    return [&messages, next](CDlgDiags& dialog) {
        const std::wstring text = AnswerMessageBox(dialog.GetHandle());
        if (text.empty())
            return false;
        messages.push_back(text);
        next(dialog);
        return true;
    };
}

class CInstalledDiagnostics {
public:
    CInstalledDiagnostics() { InstallDiagnosticsService(); }
    ~CInstalledDiagnostics()
    {
        SetDiagnosticsService(nullptr);
        (void)CDlgDiags::SetSaveFolderSource(nullptr);
    }
};

} // namespace

TEST(DiagnosticsDialog, StartCancelRestartSaveAndClose)
{
    CTestProductUI product;
    CInstalledDiagnostics installed;
    const std::wstring desktop = Str(GetUserDesktopDir());
    ASSERT_FALSE(desktop.empty());
    const std::wstring first = desktop + L"report.txt";
    const std::wstring second = desktop + L"report (1).txt";
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring relative = std::wstring(current) + L"\\report.txt";
    DeleteFileW(relative.c_str());

    std::wstring stoppedReport, fullReport;
    bool sawRun = false;
    std::vector<std::wstring> fullList, messages;
    // Close pressed during a run: the click lands at the run's first event, when it pumps messages
    // (a click is posted right behind Start, so the run cannot be over before it comes)
    CDiagsDriver driver({
        [](CDlgDiags& dialog) {
            EXPECT_FALSE(Enabled(dialog, CDlgDiags::ID_SAVE));
            EXPECT_TRUE(Enabled(dialog, CDlgDiags::ID_START));
            EXPECT_EQ(WindowText(dialog.GetControlWindow(CDlgDiags::ID_CLOSE)), L"Close");
            Click(dialog, CDlgDiags::ID_START);
            Click(dialog, CDlgDiags::ID_CLOSE);
            return true;
        },
        [&](CDlgDiags& dialog) {
            if (dialog.IsRunning() || dialog.GetReportText().IsEmpty())
                return false;
            stoppedReport = Str(dialog.GetReportText());
            EXPECT_EQ(WindowText(dialog.GetControlWindow(CDlgDiags::ID_CLOSE)), L"Close");
            EXPECT_TRUE(Enabled(dialog, CDlgDiags::ID_SAVE));
            EXPECT_TRUE(Enabled(dialog, CDlgDiags::ID_START));
            EXPECT_EQ(dialog.GetStatusText(), L"Velmorak Diagnostics canceled");
            Click(dialog, CDlgDiags::ID_START);
            return true;
        },
        // while it runs: Close reads Cancel, Start and Save wait; Start emptied the list and the
        // text first (a run that ends before the next tick is looked at afterwards only)
        [&](CDlgDiags& dialog) {
            if (!dialog.IsRunning())
                return Str(dialog.GetReportText()).find(L"End of Report") != std::wstring::npos;
            sawRun = true;
            EXPECT_EQ(WindowText(dialog.GetControlWindow(CDlgDiags::ID_CLOSE)), L"Cancel");
            EXPECT_FALSE(Enabled(dialog, CDlgDiags::ID_SAVE));
            EXPECT_FALSE(Enabled(dialog, CDlgDiags::ID_START));
            const std::wstring report = Str(dialog.GetReportText());
            EXPECT_EQ(report.find(L"Report canceled by user."), std::wstring::npos);
            return true;
        },
        [&](CDlgDiags& dialog) {
            if (dialog.IsRunning())
                return false;
            fullReport = Str(dialog.GetReportText());
            fullList = ListEntries(dialog.GetReportList());
            // no desktop: the user hears it and nothing is written anywhere
            (void)CDlgDiags::SetSaveFolderSource(&NoFolder);
            Click(dialog, CDlgDiags::ID_SAVE);
            return true;
        },
        // a folder that cannot be written, then the desktop twice
        AnswerThen(messages, [](CDlgDiags& dialog) {
            (void)CDlgDiags::SetSaveFolderSource(&MissingFolder);
            Click(dialog, CDlgDiags::ID_SAVE);
        }),
        AnswerThen(messages, [](CDlgDiags& dialog) {
            (void)CDlgDiags::SetSaveFolderSource(nullptr);
            Click(dialog, CDlgDiags::ID_SAVE);
        }),
        AnswerThen(messages, [](CDlgDiags& dialog) { Click(dialog, CDlgDiags::ID_SAVE); }),
        AnswerThen(messages, [](CDlgDiags& dialog) { Click(dialog, CDlgDiags::ID_CLOSE); }),
    }, DRIVER_TICKS);
    EXPECT_EQ(product.m_ui.ShowDiagnostics(), IDCANCEL);
    EXPECT_TRUE(driver.Done()) << driver.StepsDone();

    EXPECT_TRUE(sawRun);
    // the stopped run: its lines so far, then the stopped-run line
    EXPECT_EQ(stoppedReport.rfind(L"Velmorak Diagnostics\r\n", 0), 0u);
    EXPECT_NE(stoppedReport.find(L"\r\nReport canceled by user.\r\n"), std::wstring::npos);
    EXPECT_EQ(stoppedReport.find(L"[SUMMARY]:"), std::wstring::npos);
    // the whole run: lines holding CR LF are several list entries and one block of the text
    ASSERT_NE(fullReport.find(L"\r\nEnd of Report\r\n"), std::wstring::npos);
    EXPECT_EQ(fullList, SplitLines(fullReport));
    EXPECT_GT(fullList.size(), 50u);

    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], L"Could not save diagnostic report to file \"report.txt\".\n\nError = " +
                               std::to_wstring(RESULT_DIRECTORY_NOTFOUND));
    EXPECT_EQ(GetFileAttributesW(relative.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(messages[1], L"Could not save diagnostic report to file \"C:/no such folder for reports/report.txt\".\n\nError = " +
                               std::to_wstring(RESULT_FILE_WRITE_ERROR));
    EXPECT_EQ(messages[2], L"The diagnostic report has been saved to the file \"" + first + L"\".");
    EXPECT_EQ(messages[3], L"The diagnostic report has been saved to the file \"" + second + L"\".");
    // UTF-8 without a byte-order mark, the report text as it stands
    for (const std::wstring& path : {first, second}) {
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.rfind("Velmorak Diagnostics\r\n", 0), 0u);
        EXPECT_EQ(bytes, Utf8(fullReport));
        DeleteFileW(path.c_str());
    }
}
