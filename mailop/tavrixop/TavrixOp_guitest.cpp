// Tests of tavrixop as a mail client's plug-in uses it: the library loaded by path from a folder
// that holds what the installation puts beside it, its exports called by ordinal, the password
// dialog answered as the user answers it, the delivered program run as the recipient runs it.
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPatience.h"
#include "features/emailencryption/body/MailBodyTemplate.h"
#include "product/testing/Screenshots.h"
#include "sfx/testing/SfxProgramRun.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

using Callback = int(__stdcall*)(const wchar_t*);
using CreateFn = int(__stdcall*)(const wchar_t*, Callback, Callback, Callback);
using RegisterFn = HRESULT(__stdcall*)();
using LoadStringFn = void(__stdcall*)(const wchar_t*, wchar_t*, int);
using LoadTableFn = int(__stdcall*)();

const wchar_t kPassword[] = L"Kq7#mZt2vLp9";
const wchar_t kConfigKey[] = L"Software\\Velmorak\\Tavrix\\8";
const wchar_t kPolicyKey[] = L"Software\\Policies\\Velmorak\\Tavrix\\8";

std::wstring Windows(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());  // the test's paths are plain ASCII
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(towlower(c));
    return text;
}

std::wstring FolderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    return path.substr(path.find_last_of(L"\\/") + 1);
}

std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// The names in a folder, "name/" for folders; an empty "Velmorak_" folder shows as
// "Velmorak_ (empty)".
std::set<std::wstring> Leftovers(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.insert(name);
            continue;
        }
        const bool empty = Leftovers(folder + name + L"\\").empty();
        names.insert(name.compare(0, 9, L"Velmorak_") == 0 && empty ? L"Velmorak_ (empty)" : name + L"/");
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// A folder with all it holds.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + L"\\");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

void RemoveEmptyFolders(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"Velmorak_*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        RemoveDirectoryW((folder + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
}

// A string value (or a DWORD) below HKEY_CURRENT_USER, put back as it was when the object goes.
class CSavedValue {
public:
    CSavedValue(const wchar_t* key, const wchar_t* name) : m_key(key), m_name(name)
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return;
        BYTE data[512] = {};
        DWORD size = sizeof(data) - 2;
        m_existed = RegQueryValueExW(opened, m_name.c_str(), nullptr, &m_type, data, &size) == ERROR_SUCCESS;
        m_data.assign(data, data + size);
        RegCloseKey(opened);
    }
    ~CSavedValue()
    {
        if (m_existed)
            Write(m_type, m_data.data(), DWORD(m_data.size()));
        else
            Remove();
    }
    CSavedValue(const CSavedValue&) = delete;
    CSavedValue& operator=(const CSavedValue&) = delete;
    void SetText(const wchar_t* text)
    {
        Write(REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void SetNumber(DWORD value) { Write(REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)); }
    void Remove()
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(opened, m_name.c_str());
        RegCloseKey(opened);
    }

private:
    void Write(DWORD type, const BYTE* data, DWORD size)
    {
        HKEY opened = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                            nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExW(opened, m_name.c_str(), 0, type, data, size);
        RegCloseKey(opened);
    }

    std::wstring m_key, m_name;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

// What one CreateSelfExtractor call did with the plug-in's callbacks.
struct CMailRun {
    // the plug-in's part at fill (default: two files copied, go on)
    std::function<int(const std::wstring& folder)> fill;
    int deliverResult = 7;
    std::wstring keepFolder;  // the delivered file is copied here
    int fills = 0, delivers = 0, bodies = 0;
    std::wstring workFolder, delivered, body;
    bool deliveredExisted = false;
};

CMailRun* s_run = nullptr;

int __stdcall FillCallback(const wchar_t* folder)
{
    ++s_run->fills;
    s_run->workFolder = folder ? folder : L"";
    return s_run->fill ? s_run->fill(s_run->workFolder) : 1;
}

int __stdcall DeliverCallback(const wchar_t* path)
{
    ++s_run->delivers;
    s_run->delivered = path ? path : L"";
    s_run->deliveredExisted = GetFileAttributesW(s_run->delivered.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!s_run->keepFolder.empty())
        CopyFileW(s_run->delivered.c_str(), (s_run->keepFolder + NameOf(s_run->delivered)).c_str(), FALSE);
    return s_run->deliverResult;
}

int __stdcall BodyCallback(const wchar_t* text)
{
    ++s_run->bodies;
    s_run->body = text ? text : L"";
    return 0;
}

BOOL CALLBACK TakePasswordBox(HWND child, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    // the window library's edit class is named "EDIT:" and a suffix
    if (_wcsnicmp(name, L"Edit", 4) == 0 && (GetWindowLongW(child, GWL_STYLE) & ES_PASSWORD))
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
    return TRUE;
}

// The edit boxes that hide what is typed, in window order: the password, then its confirmation.
std::vector<HWND> PasswordBoxes(HWND dialog)
{
    std::vector<HWND> boxes;
    EnumChildWindows(dialog, TakePasswordBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

bool TypePassword(HWND dialog, const wchar_t* password)
{
    const std::vector<HWND> boxes = PasswordBoxes(dialog);
    if (boxes.size() != 2)
        return false;
    for (HWND box : boxes)
        SetWindowTextW(box, password);
    return true;
}

// A click as the user makes it: a disabled button takes none.
void Click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// The password dialog answered with the password and OK; pictured under the name when one is
// given, once the server shows it, and its layout checked then: the library's product lays the
// page out in its own fonts, with the feature's picture beside it.
std::vector<CModalDriver::Step> AnswerPassword(const std::wstring& picture = L"")
{
    std::vector<CModalDriver::Step> steps = {[](HWND dialog) { EXPECT_TRUE(TypePassword(dialog, kPassword)); }};
    if (!picture.empty()) {
        auto typed = std::make_shared<DWORD>(0);
        steps.push_back([picture, typed](HWND dialog) {
            // the X server maps a new window a moment after Windows shows it
            if (*typed == 0)
                *typed = GetTickCount();
            if (GetTickCount() - *typed < 500) {
                CModalDriver::Again();
                return;
            }
            PumpPending();
            EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), picture));
            ExpectLayoutFits(dialog);
        });
    }
    steps.push_back([](HWND dialog) { Click(dialog, IDOK); });
    return steps;
}

// The wait dialog pictured as it is about to go, when the write it stood for is done: it is
// there for a moment only, but fully drawn then.
class CWaitPicture {
public:
    explicit CWaitPicture(const std::wstring& name)
        : m_name(name), m_hook(SetWindowsHookExW(WH_CBT, Take, nullptr, GetCurrentThreadId()))
    {
        s_current = this;
    }
    ~CWaitPicture()
    {
        s_current = nullptr;
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
    }
    CWaitPicture(const CWaitPicture&) = delete;
    CWaitPicture& operator=(const CWaitPicture&) = delete;
    bool Taken() const { return m_taken; }

private:
    static LRESULT CALLBACK Take(int code, WPARAM wParam, LPARAM lParam)
    {
        HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        if (code == HCBT_DESTROYWND && s_current && !s_current->m_taken && GetClassNameW(window, name, 16) &&
            lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window) && PasswordBoxes(window).empty()) {
            s_current->m_taken = true;
            EXPECT_TRUE(SaveShot(CaptureClientArea(window), s_current->m_name));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static CWaitPicture* s_current;
    std::wstring m_name;
    HHOOK m_hook;
    bool m_taken = false;
};

CWaitPicture* CWaitPicture::s_current = nullptr;

// The plug-in: the library loaded from a folder that holds what the installation puts beside
// it, with a temporary folder of its own for the library's work.
class CPlugIn {
public:
    explicit CPlugIn(const std::wstring& folder) : m_folder(folder)
    {
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_libraryFolder = m_folder + L"lib\\";
        m_temp = m_folder + L"temp\\";
        CreateDirectoryW(m_libraryFolder.c_str(), nullptr);
        RemoveTree(m_temp);  // what an earlier run left
        CreateDirectoryW(m_temp.c_str(), nullptr);
        const std::wstring archives = Windows(TestPaths::Build(L"programs/Tavrix/"));
        m_copied = Copy(Windows(TestPaths::Build(L"programs/Tavrix/tavrixop.dll"))) &&
                   Copy(Windows(TestPaths::Build(L"sfx/builder/Sfxforge.dll")));
        for (const wchar_t* archive : {L"Tavrix.res", L"ui.res", L"channel.res"})
            m_copied = m_copied && Copy(archives + archive);
        const std::wstring bodies = Windows(TestPaths::Source(L"resources/Tavrix/mailbody/"));
        for (const wchar_t* kind : {L"cab", L"exe"})
            for (const wchar_t* language : {L"en", L"de"})
                m_copied = m_copied &&
                           Copy(bodies + L"qiwbody" + kind + L"_" + language + L".txt");
        DeleteFileW(Makecab().c_str());
    }
    bool Copied() const { return m_copied; }
    std::wstring Library() const { return m_libraryFolder + L"tavrixop.dll"; }
    std::wstring LibraryFolder() const { return m_libraryFolder; }
    std::wstring Makecab() const { return m_libraryFolder + L"makecab.exe"; }
    std::wstring Temp() const { return m_temp; }
    std::wstring Folder() const { return m_folder; }

    // Loaded as a plug-in loads a library by path, its imports beside it.
    bool Load()
    {
        m_module = LoadLibraryExW(Library().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!m_module)
            return false;
        create = reinterpret_cast<CreateFn>(Ordinal(1));
        registerServer = reinterpret_cast<RegisterFn>(Ordinal(2));
        unregisterServer = reinterpret_cast<RegisterFn>(Ordinal(3));
        loadString = reinterpret_cast<LoadStringFn>(Ordinal(4));
        loadTable = reinterpret_cast<LoadTableFn>(Ordinal(5));
        return create && registerServer && unregisterServer && loadString && loadTable;
    }
    void* Ordinal(WORD ordinal) const
    {
        return reinterpret_cast<void*>(GetProcAddress(m_module, MAKEINTRESOURCEA(ordinal)));
    }

    // One call with the run's callbacks, its dialogs answered by the steps, on this thread.
    int Create(CMailRun& run, std::vector<CModalDriver::Step> steps, const wchar_t* text = L"Hello")
    {
        s_run = &run;
        CModalDriver driver(std::move(steps));
        const int result = create(text, FillCallback, DeliverCallback, BodyCallback);
        EXPECT_TRUE(driver.RanAllSteps());
        s_run = nullptr;
        return result;
    }

    CreateFn create = nullptr;
    RegisterFn registerServer = nullptr;
    RegisterFn unregisterServer = nullptr;
    LoadStringFn loadString = nullptr;
    LoadTableFn loadTable = nullptr;

private:
    bool Copy(const std::wstring& source)
    {
        const bool copied = CopyFileW(source.c_str(), (m_libraryFolder + NameOf(source)).c_str(), FALSE) != FALSE;
        EXPECT_TRUE(copied) << std::string(source.begin(), source.end());
        return copied;
    }

    std::wstring m_folder, m_libraryFolder, m_temp;
    bool m_copied = false;
    HMODULE m_module = nullptr;
};

// The folder beside this program that the suite's plug-in uses.
std::wstring PlugInFolder(const wchar_t* suite)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return FolderOf(path) + L"plugin_" + suite + L"\\";
}

// Runs the work on a thread of its own, in the multithreaded apartment when asked, pumping
// this thread's messages meanwhile.
struct CThreadWork {
    bool multithreaded;
    const std::function<void()>* work;
};

DWORD WINAPI RunThreadWork(void* parameter)
{
    CThreadWork& job = *static_cast<CThreadWork*>(parameter);
    const bool entered = job.multithreaded && SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(entered, job.multithreaded);
    (*job.work)();
    if (entered)
        CoUninitialize();
    return 0;
}

void RunOnThread(bool multithreaded, const std::function<void()>& work, DWORD limit = 300000)
{
    CThreadWork job = {multithreaded, &work};
    HANDLE thread = CreateThread(nullptr, 0, RunThreadWork, &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, limit));
    CloseHandle(thread);
}

// COM's answer for the calling thread: S_FALSE in the multithreaded apartment, S_OK in none,
// RPC_E_CHANGED_MODE in a single-threaded one. The entry is left again.
HRESULT ProbeApartment()
{
    const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(result))
        CoUninitialize();
    return result;
}

// Two files as the plug-in copies them into the folder it is given.
int CopyTwoFiles(const std::wstring& folder)
{
    return WriteBytes(folder + L"offer.txt", "the offer") && WriteBytes(folder + L"plan.bin", std::string("\0\1\2", 3))
               ? 1
               : 0;
}

class TavrixOpPlugIn : public testing::Test {
protected:
    // The first load is the test's, on a thread that chose no apartment.
    static void SetUpTestSuite()
    {
        const std::string suite = testing::UnitTest::GetInstance()->current_test_suite()->name();
        s_plugIn = new CPlugIn(PlugInFolder(std::wstring(suite.begin(), suite.end()).c_str()));
        if (!s_plugIn->Copied())
            return;
        s_richEditBefore = GetModuleHandleW(L"riched20.dll") != nullptr;
        RunOnThread(false, [] {
            s_loaded = s_plugIn->Load();
            s_apartmentAfterLoad = ProbeApartment();
        });
        s_richEditAfterLoad = GetModuleHandleW(L"riched20.dll") != nullptr;
    }
    static void TearDownTestSuite()
    {
        delete s_plugIn;
        s_plugIn = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_loaded);
        m_temp = std::make_unique<Sfx::CSfxTempFolderScope>(Narrow(s_plugIn->Temp()));
        m_language.SetText(L"EN");
        m_fileType.SetNumber(1);
    }
    void TearDown() override
    {
        RemoveEmptyFolders(s_plugIn->Temp());
        EXPECT_EQ(Leftovers(s_plugIn->Temp()), std::set<std::wstring>());
    }

    CPlugIn& PlugIn() { return *s_plugIn; }
    std::wstring Temp() { return s_plugIn->Temp(); }

    static CPlugIn* s_plugIn;
    static bool s_loaded, s_richEditBefore, s_richEditAfterLoad;
    static HRESULT s_apartmentAfterLoad;
    std::unique_ptr<Sfx::CSfxTempFolderScope> m_temp;
    CSavedValue m_language{kConfigKey, L"Language"};
    CSavedValue m_fileType{L"Software\\Velmorak\\Tavrix\\8\\EmailEncryption", L"FileType"};
};

// The failures and the cabinet, in a process of their own.
class TavrixOpFailures : public TavrixOpPlugIn {};

CPlugIn* TavrixOpPlugIn::s_plugIn = nullptr;
bool TavrixOpPlugIn::s_loaded = false;
bool TavrixOpPlugIn::s_richEditBefore = true;
bool TavrixOpPlugIn::s_richEditAfterLoad = true;
HRESULT TavrixOpPlugIn::s_apartmentAfterLoad = E_UNEXPECTED;

} // namespace

// Loading starts nothing (no apartment for a thread that chose none, no rich edit: the start-up
// waits for the first export); the registration ordinals are one function that does nothing;
// the strings come from the tables the library loads, cut to the buffer.
TEST_F(TavrixOpPlugIn, LoadingStartsNothingAndTheSmallExportsAnswer)
{
    EXPECT_FALSE(s_richEditBefore);
    EXPECT_EQ(s_apartmentAfterLoad, S_OK);
    EXPECT_FALSE(s_richEditAfterLoad);

    EXPECT_EQ(PlugIn().Ordinal(2), PlugIn().Ordinal(3));
    for (RegisterFn call : {PlugIn().unregisterServer, PlugIn().registerServer, PlugIn().registerServer,
                            PlugIn().unregisterServer, PlugIn().unregisterServer})
        EXPECT_EQ(call(), S_OK);

    EXPECT_EQ(PlugIn().loadTable(), 1);
    const std::wstring full = L"Choose the password the recipient needs to open the encrypted files. Tell it to the "
                              L"recipient another way than by this e-mail.";
    const struct {
        int size;
        std::wstring expected;
    } rows[] = {{1, L""}, {10, L"Choose th"}, {512, full}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        std::vector<wchar_t> buffer(600, L'#');
        PlugIn().loadString(L"IDS_QIW_DLG_SETPASSWORD", buffer.data(), row.size);
        EXPECT_EQ(std::wstring(buffer.data()).substr(0, full.size()), row.expected.substr(0, full.size()));
        EXPECT_EQ(buffer[size_t(row.size)], L'#') << "nothing written past the size";
    }
    std::vector<wchar_t> untouched(4, L'#');
    PlugIn().loadString(L"IDS_QIW_DLG_SETPASSWORD", untouched.data(), 0);
    EXPECT_EQ(untouched[0], L'#');
}

// On a thread in the multithreaded apartment: the delivered program holds the text and both
// files under the password typed; the session's folder with the plain copies, the encrypted
// file and the program are gone afterwards, the empty "Velmorak_" folder stays; deliver's
// result is the call's, and only a non-zero one asks for the body. A call from another thread
// while one runs answers 0 at once and leaves the running one its product. The password and
// wait dialogs are pictured, the first call's in English, the second's in German.
TEST_F(TavrixOpPlugIn, AMailBecomesAProgramOnAMultithreadedThread)
{
    CGdiplusSession gdiplus;
    const std::wstring keep = PlugIn().Folder() + L"kept\\";
    CreateDirectoryW(keep.c_str(), nullptr);
    DeleteFileW((keep + L"velmorak.exe").c_str());
    const std::wstring expectedBody =
        EmailEncryption::LoadMailBodyTemplateFrom(TStrW(PlugIn().LibraryFolder().c_str()).Replace(L'\\', L'/'), L"EN", 0)
            .GetBuffer();
    ASSERT_FALSE(expectedBody.empty());

    RunOnThread(true, [&] {
        CMailRun run;
        run.fill = CopyTwoFiles;
        run.keepFolder = keep;
        {
            CWaitPicture wait(L"tavrixop_wait_en");
            EXPECT_EQ(PlugIn().Create(run, AnswerPassword(L"tavrixop_password_en")), 7);
            // pictured when the window showed: a write done before it painted leaves no picture
        }
        EXPECT_EQ(run.fills, 1);
        EXPECT_EQ(run.delivers, 1);
        EXPECT_TRUE(run.deliveredExisted);
        const std::wstring folder = FolderOf(run.delivered);
        EXPECT_EQ(Lower(FolderOf(folder.substr(0, folder.size() - 1))), Lower(Temp()));
        EXPECT_EQ(NameOf(folder.substr(0, folder.size() - 1)).substr(0, 9), L"Velmorak_");
        EXPECT_EQ(NameOf(run.delivered), L"velmorak.exe");
        EXPECT_EQ(run.bodies, 1);
        EXPECT_EQ(run.body, expectedBody);
        EXPECT_EQ(GetFileAttributesW(run.workFolder.c_str()), INVALID_FILE_ATTRIBUTES) << "the plain copies stayed";
        EXPECT_EQ(Leftovers(Temp()), std::set<std::wstring>{L"Velmorak_ (empty)"});
        RemoveEmptyFolders(Temp());

        // deliver answers 0; meanwhile, inside fill, another thread's calls
        CMailRun second;
        int otherCreate = -1, otherTable = -1;
        second.fill = [&](const std::wstring& folder) {
            RunOnThread(
                false,
                [&] {
                    otherTable = PlugIn().loadTable();
                    otherCreate = PlugIn().create(L"other", FillCallback, DeliverCallback, BodyCallback);
                },
                60000);
            return CopyTwoFiles(folder);
        };
        second.deliverResult = 0;
        m_language.SetText(L"DE");
        {
            CWaitPicture wait(L"tavrixop_wait_de");
            EXPECT_EQ(PlugIn().Create(second, AnswerPassword(L"tavrixop_password_de")), 0);
            // pictured when the window showed: a write done before it painted leaves no picture
        }
        EXPECT_EQ(otherCreate, 0);
        EXPECT_EQ(otherTable, 0);
        EXPECT_EQ(second.fills, 1) << "the other call asked for nothing";
        EXPECT_EQ(second.delivers, 1);
        EXPECT_TRUE(second.deliveredExisted) << "the running call kept its product";
        EXPECT_EQ(second.bodies, 0);
        EXPECT_EQ(Leftovers(Temp()), std::set<std::wstring>{L"Velmorak_ (empty)"});
    });

    // the recipient's run of the copy the plug-in kept
    const std::wstring message = PlugIn().Folder() + L"m.txt", target = PlugIn().Folder() + L"t\\";
    DeleteFileW(message.c_str());
    DeleteFileW((target + L"offer.txt").c_str());
    DeleteFileW((target + L"plan.bin").c_str());
    RemoveDirectoryW(target.c_str());
    ASSERT_EQ(Sfx::RunSfxProgram(keep + L"velmorak.exe",
                                 std::wstring(L" decrypt -pwd=") + kPassword + L" -messagefile=" + message +
                                     L" -targetdir=" + target),
              0u);
    EXPECT_EQ(ReadBytes(message), "Hello");
    EXPECT_EQ(ReadBytes(target + L"offer.txt"), "the offer");
    EXPECT_EQ(ReadBytes(target + L"plan.bin"), std::string("\0\1\2", 3));
}

// With the cabinet setting and a makecab beside the builder, the plug-in gets a cabinet that
// holds the program, and the cabinet's body.
TEST_F(TavrixOpFailures, TheCabinetSettingDeliversACabinet)
{
    m_fileType.SetNumber(0);
    const std::wstring standIn = Windows(TestPaths::Build(L"standins/makecab/runtime/makecab.exe"));
    ASSERT_TRUE(CopyFileW(standIn.c_str(), PlugIn().Makecab().c_str(), FALSE));
    const std::wstring keep = PlugIn().Folder() + L"kept\\";
    CreateDirectoryW(keep.c_str(), nullptr);
    CMailRun run;
    run.fill = CopyTwoFiles;
    run.keepFolder = keep;
    run.deliverResult = 1;
    EXPECT_EQ(PlugIn().Create(run, AnswerPassword()), 1);
    DeleteFileW(PlugIn().Makecab().c_str());
    EXPECT_EQ(NameOf(run.delivered), L"velmorak.cab");
    const std::string cabinet = ReadBytes(keep + L"velmorak.cab");
    EXPECT_EQ(cabinet.substr(0, 4), "MSCF");
    EXPECT_NE(cabinet.find(std::string("velmorak.exe\0", 13)), std::string::npos);
    EXPECT_EQ(run.body,
              EmailEncryption::LoadMailBodyTemplateFrom(TStrW(PlugIn().LibraryFolder().c_str()).Replace(L'\\', L'/'),
                                                        L"EN", 1)
                  .GetBuffer());
    EXPECT_EQ(Leftovers(Temp()), std::set<std::wstring>{L"Velmorak_ (empty)"});
}

// Every failure answers 0 and calls nothing further; the plain copies the plug-in made go with
// the session on every way out, also when the flow stops after fill.
TEST_F(TavrixOpFailures, FailuresAnswerZeroAndLeaveNoPlainCopies)
{
    CSavedValue minimumLength(kPolicyKey, L"PasswordPolicy_TextMinimumPasswordLength");
    const std::wstring temp = Temp();
    const struct {
        const char* name;
        DWORD fileType;
        std::function<int(const std::wstring&)> fill;
        std::vector<CModalDriver::Step> steps;
        int fills;
        std::set<std::wstring> left;
    } rows[] = {
        {"fill refuses after copying", 1,
         [](const std::wstring& folder) {
             EXPECT_EQ(CopyTwoFiles(folder), 1);
             return 0;
         },
         AnswerPassword(), 1, {}},
        {"no temporary folder after fill", 1,
         [](const std::wstring& folder) {
             // the temporary folder the library reads next is gone
             SetEnvironmentVariableW(L"TMP", L"Z:\\no\\such\\folder");
             SetEnvironmentVariableW(L"TEMP", L"Z:\\no\\such\\folder");
             return CopyTwoFiles(folder);
         },
         AnswerPassword(), 1, {}},
        {"cabinet without makecab", 0, CopyTwoFiles, AnswerPassword(), 1, {L"Velmorak_ (empty)"}},
        // refused by the dialog, then cancelled
        {"a password the policy refuses", 1, CopyTwoFiles,
         {[&minimumLength](HWND dialog) {
              minimumLength.SetNumber(20);
              EXPECT_TRUE(TypePassword(dialog, kPassword));
          },
          [](HWND dialog) {
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "the dialog takes it";
              Click(dialog, IDCANCEL);
          }},
         0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_fileType.SetNumber(row.fileType);
        minimumLength.Remove();
        CMailRun run;
        run.fill = row.fill;
        EXPECT_EQ(PlugIn().Create(run, row.steps), 0);
        // back to the plug-in's temporary folder
        const std::wstring variable = temp.substr(0, temp.size() - 1);
        SetEnvironmentVariableW(L"TMP", variable.c_str());
        SetEnvironmentVariableW(L"TEMP", variable.c_str());
        EXPECT_EQ(run.fills, row.fills);
        EXPECT_EQ(run.delivers, 0);
        EXPECT_EQ(run.bodies, 0);
        if (run.fills) {
            EXPECT_EQ(GetFileAttributesW(run.workFolder.c_str()), INVALID_FILE_ATTRIBUTES) << "the plain copies stayed";
        }
        EXPECT_EQ(Leftovers(temp), row.left);
        RemoveEmptyFolders(temp);
    }
}
