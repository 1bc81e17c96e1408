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

// Asks the window, through its queue, to redraw and to come above the windows of the programs
// that other tests run beside it; whether it did within the time. Nothing here waits for the
// window's thread, which may be stuck (CRecipientRun::CatchProgress).
bool RaiseForPicture(HWND window, DWORD wait)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    return PumpUntil([&] { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, wait);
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
        Release();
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
    // Waits for the progress window of the decryption and holds the decrypting thread (the
    // program's first) where it is, so that the window can be looked at and closed before the
    // decryption ends; null when the window did not come. The search does not pause between
    // its looks: the window lasts only as long as the decryption.
    // The window's own thread, in its modal loop, sends WM_ENTERIDLE to its owner, a window of
    // the held thread, each time its queue runs empty, and waits for the answer: once held, the
    // window handles what is already queued and then nothing more. So it is held only where it
    // takes a posted request still: redrawn and raised above the others' windows for a picture.
    // Where it takes none, the decryption goes on a little and is held again.
    HWND CatchProgress()
    {
        WindowSearch search = {m_process.dwProcessId, 2006, nullptr, nullptr};
        const DWORD start = GetTickCount(), limit = TestPatience(30000);
        for (;;) {
            search.found = nullptr;
            while (!(!EnumWindows(FindAny, LPARAM(&search)) && search.found && IsWindowVisible(search.found))) {
                if (GetTickCount() - start > limit)
                    return nullptr;
                search.found = nullptr;
            }
            if (SuspendThread(m_process.hThread) == DWORD(-1))
                return search.found;
            if (RaiseForPicture(search.found, 500)) {
                m_held = true;
                return search.found;
            }
            ResumeThread(m_process.hThread);
            if (GetTickCount() - start > limit)
                return nullptr;
            Sleep(20);
        }
    }
    void Release()
    {
        if (m_held)
            ResumeThread(m_process.hThread);
        m_held = false;
    }
    DWORD Id() const { return m_process.dwProcessId; }
    DWORD ExitCode()
    {
        if (WaitForSingleObject(m_process.hProcess, TestPatience(60000)) != WAIT_OBJECT_0)
            return 0xDEAD;
        DWORD code = 0xDEAD;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    // a window of the process with the control, shown or not yet
    static BOOL CALLBACK FindAny(HWND window, LPARAM context)
    {
        WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search->process || !GetDlgItem(window, search->control))
            return TRUE;
        search->found = window;
        return FALSE;
    }

    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
    bool m_held = false;
};

// A picture of the dialog under screenshots/, its name followed by the language the programs
// show ("_DE" in a German locale, else "_EN").
void Picture(HWND window, const wchar_t* name)
{
    // let the dialog paint before the picture is taken
    PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 10000);
    // above the windows of the programs that other tests run beside it, for the picture only
    RaiseForPicture(window, 2000);
    PumpUntil([] { return false; }, 300);
    const bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
    const std::wstring file = std::wstring(name) + (german ? L"_DE" : L"_EN");
    EXPECT_TRUE(TestWindows::SavePng(TestWindows::CaptureWindow(window), file.c_str())) << "picture " << name;
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
}

// The window's place in its parent's client area.
RECT ChildRect(HWND dialog, int id)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void SetText(HWND dialog, int id, const std::string& path)
{
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, LPARAM(WideOf(ToWindowsPath(path.c_str()).c_str()).c_str()));
}

// Bytes that do not pack: the decryption of a megabyte of them outlasts a look for its window.
std::string Bulk(size_t size)
{
    std::string bytes(size, 0);
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

// A bitmap file of 24-bit pixels in bands of colour.
std::string BitmapFile(int width, int height)
{
    const int row = (width * 3 + 3) / 4 * 4;
    std::string bytes(54 + size_t(row) * height, 0);
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, uint32_t(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(54 + size_t(y) * row + size_t(x) * 3, (x * 255 / width) | ((y * 255 / height) << 8) | 0x600000, 3);
    return bytes;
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
                        const char* link = "", const char* disclaimer = "", const std::string& picture = "")
    {
        const std::string zub = m_scratch / (std::string(name) + ".zub").c_str();
        const std::string exe = Temp() + name + ".exe";
        WriteWithSuite(m_scratch / m_folder.c_str(), zub, kPassword, SFX_CIPHER_AES, 1, message);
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

    int TempCount(const char* prefix) const
    {
        int count = 0;
        for (const std::string& name : FolderNames(Temp()))
            if (name.compare(0, strlen(prefix), prefix) == 0)
                ++count;
        return count;
    }
    bool TempHolds(const char* prefix) const { return TempCount(prefix) > 0; }

    TestWindows::CGdiplusSession m_gdiplus;
    CSfxScratch m_scratch;
    std::string m_folder = "source/";   // what the programs carry, below the scratch folder
    std::unique_ptr<CSfxTempFolderScope> m_temp;
};

class SelfDecryptingTwoAtOnce : public SelfDecryptingDialogs {};
class SelfDecryptingMessageText : public SelfDecryptingDialogs {};
class SelfDecryptingPictures : public SelfDecryptingDialogs {};

} // namespace

// A package without records and without text: the plain dialog, a wrong password and its
// message, then the files, their proposed folder on the Desktop and their copy.
TEST_F(SelfDecryptingDialogs, PlainPackageSavesTheFiles)
{
    CRecipientRun run(Program("files", L"", false));
    ASSERT_TRUE(run.Started());
    HWND package = run.WindowWith(1029);
    ASSERT_NE(package, nullptr) << "dialog 114";
    Picture(package, L"SfxStub_114");

    CRecipientRun::Press(package, 1028);
    HWND password = run.WindowWith(201);
    ASSERT_NE(password, nullptr);
    Picture(password, L"SfxStub_112");
    run.EnterPassword(L"wrong");
    run.ConfirmBox(L"The password entered is not correct.");
    ASSERT_TRUE(IsWindow(package)) << "the package dialog stays for another attempt";

    CRecipientRun::Press(package, 1028);
    run.EnterPassword(kPassword);
    HWND files = run.WindowWith(1037);
    ASSERT_NE(files, nullptr) << "dialog 117";
    Picture(files, L"SfxStub_117");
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
    // without its extension and the number of the others
    const std::wstring desktop = WideOf(ToWindowsPath(GetUserDesktopDir()).c_str());
    EXPECT_EQ(TextOf(GetDlgItem(files, 107)), desktop + L"Budget and 2 more file(s)\\");

    // a path naming a file is refused, the dialog stays
    const std::string target = m_scratch / "saved";
    ASSERT_TRUE(PutBytes(target, "a file"));
    SendMessageW(GetDlgItem(files, 107), WM_SETTEXT, 0, LPARAM(WideOf(ToWindowsPath(target.c_str()).c_str()).c_str()));
    CRecipientRun::Press(files, IDOK);
    run.ConfirmBox(L"The specified folder is a file.");
    ASSERT_TRUE(IsWindow(files));

    // an existing folder is asked about: "No" keeps the dialog and copies nothing, "Yes" saves
    ASSERT_EQ(RemoveFile(target.c_str()), RESULT_SUCCESS);
    ASSERT_EQ(CreateFolder((target + "/").c_str()), RESULT_SUCCESS);
    for (int answer : {IDNO, IDYES}) {
        CRecipientRun::Press(files, IDOK);
        HWND question = run.WindowShowing(L"\\saved\\\" already exists.");
        ASSERT_NE(question, nullptr) << "the question of string 19, naming the folder";
        PostMessageW(question, WM_COMMAND, answer, 0);
        PumpUntil([&] { return !IsWindow(question); }, 30000);
        if (answer == IDNO) {
            ASSERT_TRUE(IsWindow(files));
            EXPECT_TRUE(FolderNames(target + "/").empty()) << "nothing copied";
        }
    }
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
    Picture(terms, L"SfxStub_111");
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
    Picture(package, L"SfxStub_113");

    CRecipientRun::Press(package, 1028);
    run.EnterPassword(kPassword);
    HWND message = run.WindowWith(1040);
    ASSERT_NE(message, nullptr) << "dialog 116";
    EXPECT_EQ(TextOf(GetDlgItem(message, 1026)), L"Gr\u00FC\u00DFe \u4E16\u754C\r\nsecond line");
    EXPECT_EQ(TextOf(GetDlgItem(message, 1039)), L"Budget.dat; letter.txt; appendix.bin") ;
    Picture(message, L"SfxStub_116");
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

// Two programs decrypting at the same time each show their own progress window and close it
// themselves; closing one of the windows cancels that program's decryption only, with string 21,
// and leaves nothing of it behind.
TEST_F(SelfDecryptingTwoAtOnce, EachClosesItsOwnProgress)
{
    ASSERT_TRUE(PutBytes(m_scratch / "source/bulk.bin", Bulk(1 << 20)));
    const std::string program = Program("files", L"", false);
    CRecipientRun first(program);
    // the second program's temporary files go to a folder of their own, so that what the first
    // leaves behind is told apart
    const std::string otherTemp = m_scratch / "tmp2/";
    ASSERT_EQ(CreateFolder(otherTemp.c_str()), RESULT_SUCCESS);
    std::unique_ptr<CSfxTempFolderScope> inOther(new CSfxTempFolderScope(otherTemp));
    CRecipientRun second(program);
    inOther.reset();
    ASSERT_TRUE(first.Started() && second.Started());
    HWND firstPackage = first.WindowWith(1029), secondPackage = second.WindowWith(1029);
    ASSERT_NE(firstPackage, nullptr);
    ASSERT_NE(secondPackage, nullptr);
    CRecipientRun::Press(firstPackage, 1028);
    first.EnterPassword(kPassword);
    HWND firstProgress = first.CatchProgress();
    ASSERT_NE(firstProgress, nullptr) << "the first program's dialog 115";
    CRecipientRun::Press(secondPackage, 1028);
    second.EnterPassword(kPassword);
    HWND secondProgress = second.CatchProgress();
    ASSERT_NE(secondProgress, nullptr) << "the second program's dialog 115, while the first decrypts";
    DWORD owner = 0;
    GetWindowThreadProcessId(secondProgress, &owner);
    EXPECT_EQ(owner, second.Id());
    EXPECT_NE(firstProgress, secondProgress);
    Picture(secondProgress, L"SfxStub_115");

    // closed as its close box closes it; the window stays until the decryption has stopped. The
    // close is posted: the held window's thread may be waiting for the held thread (above).
    EXPECT_TRUE(PostMessageW(firstProgress, WM_CLOSE, 0, 0));
    first.Release();
    first.ConfirmBox(L"Decryption has been cancelled by user.");
    EXPECT_FALSE(IsWindow(firstProgress));
    EXPECT_TRUE(IsWindow(firstPackage)) << "the package dialog stays for another attempt";
    EXPECT_TRUE(PumpUntil([&] { return !TempHolds("vop_") && !TempHolds("QALT_"); }, 10000))
        << "the first program's payload and work folder are gone";
    EXPECT_TRUE(IsWindow(secondProgress)) << "the other program's window is its own";

    second.Release();
    HWND files = second.WindowWith(1037);
    ASSERT_NE(files, nullptr) << "the second program's dialog 117";
    EXPECT_FALSE(IsWindow(secondProgress));
    CRecipientRun::Press(files, IDCANCEL);
    CRecipientRun::Press(firstPackage, IDCANCEL);
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(first.ExitCode(), 0u);
    EXPECT_TRUE(FolderNames(otherTemp).empty()) << "nor anything of the second";
}

namespace {

// The Save dialog of the common dialogs, found by its file name field.
HWND SaveDialogOf(CRecipientRun& run, int* nameField)
{
    HWND dialog = nullptr;
    PumpUntil([&] {
        for (int field : {0x47c, 0x480}) {
            if ((dialog = run.WindowWith(field, 0)) != nullptr) {
                *nameField = field;
                return true;
            }
        }
        return false;
    }, 60000);
    return dialog;
}

} // namespace

// An e-mail text without files: dialog 116 without the row of the attachments, the label and the
// text moved up into its place; the text saved through the Save dialog in the ANSI code page when
// every character has its form there, else in UTF-8 behind a byte-order mark, LF as CR LF.
TEST_F(SelfDecryptingMessageText, SavedAsAnsiOrUtf8)
{
    struct Case {
        const char* name;
        const wchar_t* message;
        std::string saved;
    };
    const Case cases[] = {
        {"latin", L"Gr\u00FC\u00DFe\nzweite Zeile", "Gr\xFC\xDF" "e\r\nzweite Zeile"},
        {"wide", L"Gr\u00FC\u00DFe \u4E16\u754C\nzweite Zeile",
         "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96\xE7\x95\x8C\r\nzweite Zeile"},
    };
    m_folder = "nothing/";
    ASSERT_EQ(CreateFolder((m_scratch / "nothing/").c_str()), RESULT_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecipientRun run(Program(c.name, c.message, false));
        ASSERT_TRUE(run.Started());
        HWND package = run.WindowWith(1029);
        ASSERT_NE(package, nullptr);
        CRecipientRun::Press(package, 1028);
        run.EnterPassword(kPassword);
        HWND message = run.WindowWith(1040);
        ASSERT_NE(message, nullptr) << "dialog 116";
        for (int id : {1041, 1039, 1027})
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(message, id))) << "control " << id;
        const RECT row = ChildRect(message, 1041), label = ChildRect(message, 1042), text = ChildRect(message, 1026);
        EXPECT_EQ(label.top, row.top);
        EXPECT_EQ(label.left, row.left);
        EXPECT_GT(text.top, label.top);
        EXPECT_LT(text.top - label.top, 2 * (row.bottom - row.top)) << "the text follows the label";
        if (&c == &cases[0])
            Picture(message, L"SfxStub_116_NoFiles");

        const std::string file = m_scratch / (std::string(c.name) + ".txt").c_str();
        CRecipientRun::Press(message, 1032);
        int nameField = 0;
        HWND save = SaveDialogOf(run, &nameField);
        ASSERT_NE(save, nullptr) << "the Save dialog";
        EXPECT_EQ(TextOf(save), L"Velmorak - Save text");
        SetText(save, nameField, file);
        CRecipientRun::Press(save, IDOK);
        run.ConfirmBox(L"has been successfully saved to the file");
        EXPECT_EQ(GetBytes(file), c.saved);
        CRecipientRun::Press(message, IDOK);
        EXPECT_EQ(run.ExitCode(), 0u);
    }
}

// Every dialog of both kinds of package in the language of the locale, for people to look at
// (build/screenshots/); run by its own entry in a German locale.
TEST_F(SelfDecryptingPictures, DISABLED_EveryDialog)
{
    ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_GERMAN)
        << "the German locale is missing here (scripts/setup.sh generates de_DE.UTF-8)";
    ASSERT_TRUE(PutBytes(m_scratch / "source/bulk.bin", Bulk(1 << 20)));
    m_folder = "source/";
    const std::string bitmap = BitmapFile(120, 90);
    {
        CRecipientRun run(Program("records", L"Gr\u00FC\u00DFe\nzweite Zeile", true, "Der eigene Text des Pakets.",
                                  "www.example.com", "Bedingungen des Pakets.", bitmap));
        HWND terms = run.WindowWith(1018);
        ASSERT_NE(terms, nullptr) << "dialog 111";
        Picture(terms, L"SfxStub_111");
        CRecipientRun::Press(terms, IDOK);
        HWND package = run.WindowWith(1020);
        ASSERT_NE(package, nullptr) << "dialog 113";
        Picture(package, L"SfxStub_113");
        CRecipientRun::Press(package, 1028);
        HWND password = run.WindowWith(201);
        ASSERT_NE(password, nullptr) << "dialog 112";
        Picture(password, L"SfxStub_112");
        run.EnterPassword(kPassword);
        HWND progress = run.CatchProgress();
        ASSERT_NE(progress, nullptr) << "dialog 115";
        Picture(progress, L"SfxStub_115");
        run.Release();
        HWND message = run.WindowWith(1040);
        ASSERT_NE(message, nullptr) << "dialog 116";
        Picture(message, L"SfxStub_116");
        CRecipientRun::Press(message, IDOK);
        EXPECT_EQ(run.ExitCode(), 0u);
    }
    CRecipientRun run(Program("files", L"", false));
    HWND package = run.WindowWith(1029);
    ASSERT_NE(package, nullptr) << "dialog 114";
    Picture(package, L"SfxStub_114");
    CRecipientRun::Press(package, 1028);
    run.EnterPassword(kPassword);
    HWND files = run.WindowWith(1037);
    ASSERT_NE(files, nullptr) << "dialog 117";
    Picture(files, L"SfxStub_117");
    CRecipientRun::Press(files, IDCANCEL);
    EXPECT_EQ(run.ExitCode(), 0u);
}
