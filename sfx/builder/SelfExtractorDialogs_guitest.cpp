// Written programs run as a recipient runs them, through their dialogs: the test finds the
// program's windows by their controls, types and presses as a user would, and saves pictures of
// the dialogs under screenshots/.
#include "sfx/builder/SelfExtractorBuilder.h"
#include "sfx/testing/SfxProgramRun.h"
#include "sfx/testing/SfxSuiteWriter.h"
#include "sfx/testing/SfxTesting.h"
#include "core/testing/TestPeerProcess.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Sfx;

namespace {

const wchar_t kPassword[] = L"Pass word 1";

struct WindowSearch {
    DWORD process;
    int control;
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK HasText(HWND child, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    if (wcsstr(text, search->text)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window))
        return TRUE;
    if (search->control && GetDlgItem(window, search->control)) {
        search->found = window;
        return FALSE;
    }
    if (search->text) {
        WindowSearch inner = {0, 0, search->text, nullptr};
        EnumChildWindows(window, HasText, LPARAM(&inner));
        if (inner.found) {
            search->found = window;
            return FALSE;
        }
    }
    return TRUE;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[4096] = {};
    SendMessageW(window, WM_GETTEXT, 4096, LPARAM(text));
    return text;
}

// A written program started without arguments: its windows, found by a control they carry or a
// text one of their children shows.
class CRecipientRun {
public:
    explicit CRecipientRun(const std::string& program)
    {
        std::wstring path = WideOf(ToWindowsPath(program.c_str()).c_str());
        std::wstring line = L"\"" + path + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        m_started = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &m_process) != FALSE;
    }
    ~CRecipientRun()
    {
        if (m_started) {
            if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(m_process.hProcess, 9);
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
    }
    bool Started() const { return m_started; }

    HWND WindowWith(int control, DWORD wait = 60000)
    {
        WindowSearch search = {m_process.dwProcessId, control, nullptr, nullptr};
        PumpUntil([&] { return !EnumWindows(MatchWindow, LPARAM(&search)) && search.found; }, wait);
        return search.found;
    }
    HWND WindowShowing(const wchar_t* text, DWORD wait = 60000)
    {
        WindowSearch search = {m_process.dwProcessId, 0, text, nullptr};
        PumpUntil([&] { return !EnumWindows(MatchWindow, LPARAM(&search)) && search.found; }, wait);
        return search.found;
    }
    // Presses the button of a dialog as a click does.
    static void Press(HWND dialog, int id)
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    }
    // Types the password into dialog 112 and confirms it.
    void EnterPassword(const wchar_t* password)
    {
        HWND dialog = WindowWith(201);
        ASSERT_NE(dialog, nullptr) << "the password dialog";
        SendMessageW(GetDlgItem(dialog, 201), WM_SETTEXT, 0, LPARAM(password));
        Press(dialog, IDOK);
    }
    // Waits until the box showing the text is there and confirms it.
    void ConfirmBox(const wchar_t* text)
    {
        HWND box = WindowShowing(text);
        ASSERT_NE(box, nullptr) << "a box showing: " << std::string(text, text + wcslen(text));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PumpUntil([&] { return !IsWindow(box); }, 30000);
    }
    DWORD ExitCode()
    {
        if (WaitForSingleObject(m_process.hProcess, TestPatience(60000)) != WAIT_OBJECT_0)
            return 0xDEAD;
        DWORD code = 0xDEAD;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

void Picture(HWND window, const wchar_t* name)
{
    // let the dialog paint before the picture is taken
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(TestWindows::SavePng(TestWindows::CaptureWindow(window), name)) << "picture " << name;
}

class SelfDecryptingDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // the program lies in the temporary folder, as a mail attachment opened from the mail
        ASSERT_EQ(CreateFolder(Temp().c_str()), RESULT_SUCCESS);
        m_temp.reset(new CSfxTempFolderScope(Temp()));
        ASSERT_EQ(CreateFolder((m_scratch / "source/sub/").c_str()), RESULT_SUCCESS);
        ASSERT_TRUE(PutBytes(m_scratch / "source/letter.txt", "Dear recipient,\r\nhere it is.\r\n"));
        ASSERT_TRUE(PutBytes(m_scratch / "source/Budget.dat", std::string(3000, 'b')));
        ASSERT_TRUE(PutBytes(m_scratch / "source/sub/appendix.bin", std::string(5000, 'a')));
    }
    void TearDown() override { m_temp.reset(); }

    std::string Temp() const { return m_scratch / "tmp/"; }

    std::string Program(const char* name, const wchar_t* message, bool records, const char* text = "",
                        const char* link = "", const char* disclaimer = "", const char* picture = "")
    {
        const std::string zub = m_scratch / (std::string(name) + ".zub").c_str();
        const std::string exe = Temp() + name + ".exe";
        WriteWithSuite(m_scratch / "source/", zub, kPassword, SFX_CIPHER_AES, 1, message);
        if (records) {
            const std::string bmp = m_scratch / "picture.bmp";
            EXPECT_TRUE(PutBytes(bmp, picture));
            EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(exe.c_str(), zub.c_str(), 1, text, link, disclaimer, bmp.c_str()),
                      0u);
        } else {
            EXPECT_EQ(VelmorakSelfExtractorBuilder_Build(exe.c_str(), zub.c_str()), 0u);
        }
        return exe;
    }

    bool TempHolds(const char* prefix) const
    {
        for (const std::string& name : FolderNames(Temp()))
            if (name.compare(0, strlen(prefix), prefix) == 0)
                return true;
        return false;
    }

    TestWindows::CGdiplusSession m_gdiplus;
    CSfxScratch m_scratch;
    std::unique_ptr<CSfxTempFolderScope> m_temp;
};

} // namespace

// A package without records and without text: the plain dialog, a wrong password and its
// message, then the files, their proposed folder on the Desktop and their copy.
TEST_F(SelfDecryptingDialogs, PlainPackageSavesTheFiles)
{
    CRecipientRun run(Program("files", L"", false));
    ASSERT_TRUE(run.Started());
    HWND package = run.WindowWith(1029);
    ASSERT_NE(package, nullptr) << "dialog 114";
    Picture(package, L"SfxStub_114_EN");

    CRecipientRun::Press(package, 1028);
    HWND password = run.WindowWith(201);
    ASSERT_NE(password, nullptr);
    Picture(password, L"SfxStub_112_EN");
    run.EnterPassword(L"wrong");
    run.ConfirmBox(L"The password entered is not correct.");
    ASSERT_TRUE(IsWindow(package)) << "the package dialog stays for another attempt";

    CRecipientRun::Press(package, 1028);
    run.EnterPassword(kPassword);
    HWND files = run.WindowWith(1037);
    ASSERT_NE(files, nullptr) << "dialog 117";
    Picture(files, L"SfxStub_117_EN");
    HWND list = GetDlgItem(files, 1037);
    std::wstring names;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t name[MAX_PATH] = {};
        SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(name));
        names += name + std::wstring(L"|");
    }
    EXPECT_EQ(names, L"appendix.bin|Budget.dat|letter.txt|") << "sorted without case";
    // run from the temporary folder: on the Desktop, named after the first path (without case)
    // and the number of the others
    const std::wstring desktop = WideOf(ToWindowsPath(GetUserDesktopDir()).c_str());
    EXPECT_EQ(TextOf(GetDlgItem(files, 107)), desktop + L"Budget.dat and 2 more file(s)\\");

    // a path naming a file is refused, the dialog stays
    const std::string target = m_scratch / "saved";
    ASSERT_TRUE(PutBytes(target, "a file"));
    SendMessageW(GetDlgItem(files, 107), WM_SETTEXT, 0, LPARAM(WideOf(ToWindowsPath(target.c_str()).c_str()).c_str()));
    CRecipientRun::Press(files, IDOK);
    run.ConfirmBox(L"The specified folder is a file.");
    ASSERT_TRUE(IsWindow(files));

    ASSERT_EQ(RemoveFile(target.c_str()), RESULT_SUCCESS);
    CRecipientRun::Press(files, IDOK);
    run.ConfirmBox(L"The decrypted files have been saved successfully to the folder");
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(GetBytes(target + "/letter.txt"), "Dear recipient,\r\nhere it is.\r\n");
    EXPECT_EQ(GetBytes(target + "/sub/appendix.bin"), std::string(5000, 'a'));
    EXPECT_FALSE(TempHolds("vop_")) << "the temporary payload is gone";
    EXPECT_FALSE(TempHolds("QALT_")) << "the work folder is wiped";
    // the Explorer window the program opened on the folder
    HWND explorer = nullptr;
    PumpUntil([&] { return (explorer = FindWindowW(nullptr, L"saved")) != nullptr; }, 5000);
    if (explorer)
        PostMessageW(explorer, WM_CLOSE, 0, 0);
}

// A package with records: the disclaimer that must be read before it is accepted, the package
// dialog with its text, link and picture, and the e-mail text outside the ANSI code page.
TEST_F(SelfDecryptingDialogs, RecordsPackageShowsTheMessage)
{
    std::string disclaimer;
    for (int i = 1; i <= 80; ++i)
        disclaimer += "Term " + std::to_string(i) + " of the package.\r\n";
    // the picture is no bitmap: the picture stays empty and its temporary file goes all the same
    const std::string program = Program("message", L"Gr\u00FC\u00DFe \u4E16\u754C\nsecond line", true,
                                        "The package's own text.", "C:\\Windows\\notepad.exe", disclaimer.c_str(),
                                        "no bitmap");
    {
        CRecipientRun declined(program);
        HWND terms = declined.WindowWith(1018);
        ASSERT_NE(terms, nullptr) << "dialog 111";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(terms, IDOK))) << "not read yet";
        CRecipientRun::Press(terms, IDCANCEL);
        EXPECT_EQ(declined.ExitCode(), 40u);
    }

    CRecipientRun run(program);
    HWND terms = run.WindowWith(1018);
    ASSERT_NE(terms, nullptr);
    SendMessageW(GetDlgItem(terms, 1018), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(terms, IDOK)) != FALSE; }, 10000)) << "read to its end";
    Picture(terms, L"SfxStub_111_EN");
    CRecipientRun::Press(terms, IDOK);

    HWND package = run.WindowWith(1020);
    ASSERT_NE(package, nullptr) << "dialog 113";
    EXPECT_EQ(TextOf(GetDlgItem(package, 1020)), L"The package's own text.");
    HWND link = GetDlgItem(package, 1021);
    EXPECT_TRUE(IsWindowVisible(link));
    EXPECT_EQ(TextOf(link), L"C:\\Windows\\notepad.exe");
    EXPECT_FALSE(TempHolds("vop_")) << "the picture's temporary file is deleted";
    EXPECT_EQ(SendMessageW(GetDlgItem(package, 1019), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "no picture";
    // the hyperlink's texts: replaced with repaint, read up to the given maximum
    EXPECT_EQ(SendMessageW(link, WM_SETTEXT, 0, LPARAM(L"www.example.com")), 1);
    wchar_t cut[5] = {};
    EXPECT_EQ(SendMessageW(link, WM_GETTEXT, 5, LPARAM(cut)), 4);
    EXPECT_STREQ(cut, L"www.");
    Picture(package, L"SfxStub_113_EN");

    CRecipientRun::Press(package, 1028);
    run.EnterPassword(kPassword);
    HWND message = run.WindowWith(1040);
    ASSERT_NE(message, nullptr) << "dialog 116";
    EXPECT_EQ(TextOf(GetDlgItem(message, 1026)), L"Gr\u00FC\u00DFe \u4E16\u754C\r\nsecond line");
    EXPECT_EQ(TextOf(GetDlgItem(message, 1039)), L"Budget.dat; letter.txt; appendix.bin") ;
    Picture(message, L"SfxStub_116_EN");
    // the clipboard is opened only once the program has put its text there
    const DWORD before = GetClipboardSequenceNumber();
    CRecipientRun::Press(message, 1040);
    const bool opened =
        PumpUntil([&] { return GetClipboardSequenceNumber() != before && OpenClipboard(nullptr); }, 20000);
    EXPECT_TRUE(opened);
    std::wstring copied;
    std::string ansi;
    if (opened) {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        copied = text ? text : L"";
        if (text)
            GlobalUnlock(data);
        HANDLE narrow = GetClipboardData(CF_TEXT);
        const char* bytes = narrow ? static_cast<const char*>(GlobalLock(narrow)) : nullptr;
        ansi = bytes ? bytes : "";
        if (bytes)
            GlobalUnlock(narrow);
        CloseClipboard();
    }
    EXPECT_EQ(copied, L"Gr\u00FC\u00DFe \u4E16\u754C\r\nsecond line");
    EXPECT_NE(ansi.find("second line"), std::string::npos) << "beside it for programs of 8-bit text";
    CRecipientRun::Press(message, IDOK);
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_FALSE(TempHolds("QALT_"));
}
