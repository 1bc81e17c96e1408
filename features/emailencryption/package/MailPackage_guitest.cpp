// The Send road of the mail package against the stand-in mail client and the builder library:
// what the client receives, what the recipient gets out of the package, what is left behind, and
// what the user is asked and shown on the way.
#include "features/emailencryption/package/MailPackage.h"
#include "product/ui/PasswordService.h"
#include "features/emailencryption/package/MailSave.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/system/ProcessStart.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "core/text/TextConversion.h"
#include "core/resources/StringTable.h"
#include "crypto/base/Progress.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/body/MailBodyTemplate.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/testing/MailClient.h"
#include "features/emailencryption/testing/MapiSetting.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/SaveFileDialog.h"
#include "sfx/testing/SfxProgramRun.h"
#include "shredding/EngineShredder.h"
#include <windows.h>
#include <fdi.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::EmailEncryption::Testing;

namespace {

// The user: types the password (or cancels the page), answers the question, and what the road
// showed.
class CScriptedUI : public CUI {
public:
    int GetNewPasswordDlg(const wchar_t*, CPassword& password, IPasswordPolicy*,
                          const CNewPasswordOptions& options) override
    {
        ++m_passwordPages;
        if (m_cancelPassword)
            return RESULT_USER_CANCELED;
        // as the page does: the typed text only when asked for it, else another (hashed) form
        password.SetPassword(options.plainPassword ? m_password.c_str() : (L"hashed " + m_password).c_str());
        return RESULT_SUCCESS;
    }
    int AskYesNo(const wchar_t* text, int yesIsDefault, const wchar_t* key, int) override
    {
        m_questions.push_back(text ? text : L"");
        m_questionKey = key ? key : L"";
        m_yesIsDefault = yesIsDefault;
        return m_answerYes ? 1 : 0;
    }
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        m_information.push_back(text ? text : L"");
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_errors.push_back(message ? message : L"");
        m_errorCodes.push_back(code);
    }

    std::wstring m_password = L"P";
    bool m_cancelPassword = false;
    bool m_answerYes = true;
    int m_passwordPages = 0;
    int m_yesIsDefault = -1;
    std::wstring m_questionKey;
    std::vector<std::wstring> m_questions, m_information, m_errors;
    std::vector<int> m_errorCodes;
};

// The test program's folder, '/' form with a final '/'.
TStrW ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const TStrW program = MakeSlashPath(path);
    return program.Left(program.ReverseFind(L'/') + 1);
}

std::wstring Text(const wchar_t* key)
{
    return LoadStringTableText(key).GetBuffer();
}

std::string Decode64(const std::string& text)
{
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = c ? strchr(digits, c) : nullptr;
        if (!at)
            continue;
        value = (value << 6) | int(at - digits);
        if ((bits += 6) >= 8) {
            bits -= 8;
            out += char((value >> bits) & 0xFF);
        }
    }
    return out;
}

// The attachment of the stored mail by its name; empty when it has none.
std::string Attachment(const std::string& mail, const std::string& name)
{
    const std::string head = "filename=\"" + name + "\"\r\n\r\n";
    const size_t start = mail.find(head);
    if (start == std::string::npos)
        return "";
    const size_t from = start + head.size();
    return Decode64(mail.substr(from, mail.find("--", from) - from));
}

FNALLOC(CabAlloc) { return malloc(cb); }
FNFREE(CabFree) { free(pv); }
FNOPEN(CabOpen) { return _open(pszFile, oflag | _O_BINARY, pmode); }
FNREAD(CabRead) { return UINT(_read(int(hf), pv, cb)); }
FNWRITE(CabWrite) { return UINT(_write(int(hf), pv, cb)); }
FNCLOSE(CabClose) { return _close(int(hf)); }
FNSEEK(CabSeek) { return _lseek(int(hf), dist, seektype); }
struct CCabOut {
    std::string folder;
    std::vector<std::string> names;
};
FNFDINOTIFY(CabNotify)
{
    CCabOut* out = static_cast<CCabOut*>(pfdin->pv);
    if (fdint == fdintCOPY_FILE) {
        out->names.push_back(pfdin->psz1);
        return _open((out->folder + pfdin->psz1).c_str(), _O_BINARY | _O_CREAT | _O_WRONLY | _O_TRUNC,
                     _S_IREAD | _S_IWRITE);
    }
    if (fdint == fdintCLOSE_FILE_INFO) {
        _close(int(pfdin->hf));
        return TRUE;
    }
    return 0;
}

// The files of the cabinet (a '\' folder and a name), written to the folder.
std::vector<std::string> ExtractCabinet(const std::string& folder, const std::string& name)
{
    CCabOut out{folder, {}};
    ERF erf = {};
    HFDI fdi = FDICreate(CabAlloc, CabFree, CabOpen, CabRead, CabWrite, CabClose, CabSeek, cpuUNKNOWN, &erf);
    if (!fdi)
        return {};
    std::string cabinet = name, path = folder;
    const BOOL copied = FDICopy(fdi, &cabinet[0], &path[0], 0, CabNotify, nullptr, &out);
    FDIDestroy(fdi);
    return copied ? out.names : std::vector<std::string>{"(not a cabinet)"};
}

// The names in the folder that start with one of the prefixes.
std::vector<std::wstring> Leftovers(const TStrW& folder)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring name = data.cFileName;
        if (name.rfind(L"vop_", 0) == 0 || name.rfind(L"QALT_", 0) == 0 || name.rfind(L"~", 0) == 0)
            found.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

std::string Hex(const std::string& bytes)
{
    std::string text;
    char two[3];
    for (unsigned char b : bytes) {
        sprintf(two, "%02X", b);
        text += two;
    }
    return text;
}

// The product with a configuration of the test's own, the stand-in registered as the mail
// client answering as told, Simple MAPI on, and a temporary folder of the test's own.
class MailPackage : public ::testing::Test {
protected:
    MailPackage()
        : m_mapi(L"1"), m_temp(std::string(TStrA(m_folder / L"temp").GetBuffer()))
    {
        CreateDirectoryW(MakeBackslashPath(m_folder / L"temp"), nullptr);
        InstallShredEngine(); // as the program does at its start
        m_env.m_product->GetConfig()->SetPath(m_key.Path());
        (void)m_ui.SetProduct(m_env.m_product.get()); // the answer is the interface version; a mismatch was reported
        m_ui.CopyFrom(&m_env.m_ui);
        SetEnvironmentVariableW(L"VELMORAK_MAPI_LOG", MakeBackslashPath(m_folder / L"mail.log"));
        SetEnvironmentVariableW(L"VELMORAK_MAILBOX", MakeBackslashPath(m_folder / L"mailbox"));
        SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", L"send");
    }
    ~MailPackage() override
    {
        for (const wchar_t* name : {L"VELMORAK_MAPI_LOG", L"VELMORAK_MAILBOX", L"VELMORAK_MAIL_ANSWER"})
            SetEnvironmentVariableW(name, nullptr);
    }
    CEmailEncryptionConfig Config()
    {
        CEmailEncryptionConfig config;
        config.SetPath(m_key.Path());
        return config;
    }
    TStrW File(const wchar_t* name, const std::string& content)
    {
        EXPECT_TRUE(m_folder.WriteFile(name, content.data(), DWORD(content.size())));
        return m_folder / name;
    }
    std::string Log()
    {
        std::string bytes;
        (void)ReadTestFileBytes(m_folder / L"mail.log", bytes);
        return bytes;
    }

    CTestProductUI m_env;
    CTestRegistryKey m_key;
    CTestFolder m_folder;
    CRegisteredMailClient m_client;
    CMapiSetting m_mapi;
    Sfx::CSfxTempFolderScope m_temp;
    CScriptedUI m_ui;
};

} // namespace

// A cabinet of two files of one name and a German text: the client gets one attachment and the
// body of both languages; the recipient gets both files and the text back; nothing is left in
// the temporary folder.
TEST_F(MailPackage, SendRoadDeliversThePackage)
{
    ASSERT_TRUE(m_client.Registered());
    CLanguageScope language(L"DE");
    Config().WriteFileType(FILETYPE_CABINET);
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(m_folder / L"a"), nullptr));
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(m_folder / L"b"), nullptr));
    const std::string first(70000, 'x'), second = "second \x01\x02";
    TArray<TStrW> files;
    files.Add(File(L"a/report.txt", first));
    files.Add(File(L"b/report.txt", second));
    const wchar_t* text = L"Gr\u00fc\u00dfe";
    EXPECT_EQ(RESULT_SUCCESS, SendEncryptedMail(m_ui, &files, text));
    EXPECT_TRUE(m_ui.m_errors.empty());
    EXPECT_TRUE(m_ui.m_questions.empty()) << "a cabinet setting asks nothing";
    EXPECT_EQ(FILETYPE_CABINET, Config().ReadFileType());

    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("flags\t8\nsubject\t\n")) << log;
    EXPECT_NE(std::string::npos, log.find("recipients\t0\nfiles\t1\n")) << log;
    const std::string body = ToCodePage(LoadMailBodyTemplateFrom(ProgramFolder(), L"DE", 1), 1252).GetBuffer();
    EXPECT_NE(std::string::npos, log.find("note\t" + Hex(body) + "\n")) << log;
    const size_t file = log.find("file\t4294967295\t");
    ASSERT_NE(std::string::npos, file) << log;
    EXPECT_NE(std::string::npos, log.find("\\velmorak.cab\tvelmorak.cab\n", file)) << log;

    std::string mail;
    ASSERT_TRUE(ReadTestFileBytes(m_folder / L"mailbox/mail1.eml", mail));
    const std::string cabinet = Attachment(mail, "velmorak.cab");
    ASSERT_FALSE(cabinet.empty());
    ASSERT_TRUE(m_folder.WriteFile(L"velmorak.cab", cabinet.data(), DWORD(cabinet.size())));
    const std::string folder = TStrA(MakeBackslashPath(m_folder.Path()) + L"\\").GetBuffer();
    ASSERT_EQ(std::vector<std::string>{"velmorak.exe"}, ExtractCabinet(folder, "velmorak.cab"));
    const std::wstring program = std::wstring(MakeBackslashPath(m_folder / L"velmorak.exe").GetBuffer());
    const std::wstring out = std::wstring(MakeBackslashPath(m_folder / L"out").GetBuffer()) + L"\\";
    const std::wstring message = std::wstring(MakeBackslashPath(m_folder / L"message.txt").GetBuffer());
    ASSERT_EQ(0u, Sfx::RunSfxProgram(program, L" decrypt -pwd=P -targetdir=" + out + L" -messagefile=" + message));
    std::string bytes, bytes2, said;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"message.txt", said));
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e", said) << "the message text reaches the recipient";
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"out/report.txt", bytes) && bytes == first);
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"out/report (2).txt", bytes2) && bytes2 == second)
        << "the second file of the same name is kept beside the first";
    EXPECT_EQ(std::vector<std::wstring>(), Leftovers(m_folder / L"temp/"));
}

// The client's answers and the Simple MAPI switch: the road's result and what the user sees.
TEST_F(MailPackage, HandOverResults)
{
    ASSERT_TRUE(m_client.Registered());
    Config().WriteFileType(FILETYPE_CABINET);
    TArray<TStrW> files;
    files.Add(File(L"note.txt", "note"));
    const struct {
        const char* name;
        const wchar_t* answer;
        const wchar_t* mapi;
        int result;
        bool error;
    } rows[] = {
        {"cancelled in the client", L"cancel", L"1", RESULT_USER_CANCELED, false},
        {"client failure", L"2", L"1", RESULT_ERROR, true},
        {"no Simple MAPI", L"send", nullptr, RESULT_NOT_SUPPORTED, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMapiSetting mapi(row.mapi);
        SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", row.answer);
        m_ui.m_errors.clear();
        EXPECT_EQ(row.result, SendEncryptedMail(m_ui, &files, L""));
        if (row.error) {
            ASSERT_EQ(1u, m_ui.m_errors.size());
            EXPECT_EQ(Text(L"IDS_QIW_ERR_SENDMAIL"), m_ui.m_errors[0]);
            EXPECT_EQ(row.result, m_ui.m_errorCodes.back());
        } else {
            EXPECT_TRUE(m_ui.m_errors.empty());
        }
        EXPECT_EQ(std::vector<std::wstring>(), Leftovers(m_folder / L"temp/"));
    }
    EXPECT_EQ(nullptr, GetModuleHandleW(L"mapi32.dll")) << "the last row loaded no mapi32";
}

// Stops before the client: a cancelled password page, an empty password, nothing to send; a
// list of folders only is something to send.
TEST_F(MailPackage, StopsBeforeTheHandOver)
{
    ASSERT_TRUE(m_client.Registered());
    Config().WriteFileType(FILETYPE_CABINET);
    TArray<TStrW> files;
    files.Add(File(L"note.txt", "note"));

    m_ui.m_cancelPassword = true;
    EXPECT_EQ(RESULT_USER_CANCELED, SendEncryptedMail(m_ui, &files, L""));
    EXPECT_TRUE(m_ui.m_errors.empty());

    m_ui.m_cancelPassword = false;
    m_ui.m_password = L"";
    EXPECT_EQ(RESULT_ENCRYPTION_PASSWORD, SendEncryptedMail(m_ui, &files, L""));
    ASSERT_EQ(1u, m_ui.m_errors.size()) << TStrA(m_ui.m_errors.back().c_str()).GetBuffer();
    const std::wstring shown = m_ui.m_errors[0];
    EXPECT_NE(std::wstring::npos, shown.find(L"\\velmorak.cab")) << shown;
    EXPECT_NE(std::wstring::npos, shown.find(L"711")) << shown;
    EXPECT_EQ(std::wstring::npos, shown.find(L"%")) << shown;

    TArray<TStrW> none;
    none.Add(m_folder / L"gone.txt");
    EXPECT_EQ(RESULT_ERROR, SendEncryptedMail(m_ui, &none, L" \t "));
    ASSERT_EQ(1u, m_ui.m_information.size());
    EXPECT_EQ(Text(L"IDS_QIW_MSG_NODATA"), m_ui.m_information[0]);

    m_ui.m_password = L"P";
    TArray<TStrW> folders;
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(m_folder / L"only"), nullptr));
    folders.Add(m_folder / L"only");
    EXPECT_EQ(RESULT_SUCCESS, SendEncryptedMail(m_ui, &folders, L""));
    EXPECT_EQ(1u, m_ui.m_information.size()) << "a folder is something to send";
    EXPECT_EQ(std::string::npos, Log().find("MAPISendMail\n", Log().find("MAPISendMail\n") + 1)) << "one mail";
    EXPECT_EQ(3, m_ui.m_passwordPages);
    EXPECT_EQ(std::vector<std::wstring>(), Leftovers(m_folder / L"temp/"));
}

// A program setting asks once, with Yes as the default and the don't-show key; Yes turns the
// setting to cabinets, No keeps programs.
TEST_F(MailPackage, ProgramSettingAsksForCabinet)
{
    ASSERT_TRUE(m_client.Registered());
    TArray<TStrW> files;
    files.Add(File(L"note.txt", "note"));
    Config().WriteFileType(FILETYPE_PROGRAM);
    m_ui.m_answerYes = false;
    EXPECT_EQ(RESULT_SUCCESS, SendEncryptedMail(m_ui, &files, L""));
    ASSERT_EQ(1u, m_ui.m_questions.size());
    EXPECT_EQ(Text(L"IDS_QIW_ASK_USECABFORSENDING"), m_ui.m_questions[0]);
    EXPECT_EQ(L"EmailEncryption_UseCabForSending", m_ui.m_questionKey);
    EXPECT_EQ(1, m_ui.m_yesIsDefault);
    EXPECT_EQ(FILETYPE_PROGRAM, Config().ReadFileType());
    EXPECT_NE(std::string::npos, Log().find("\tvelmorak.exe\n"));

    m_ui.m_answerYes = true;
    EXPECT_EQ(RESULT_SUCCESS, SendEncryptedMail(m_ui, &files, L""));
    EXPECT_EQ(FILETYPE_CABINET, Config().ReadFileType());
    EXPECT_EQ(RESULT_SUCCESS, SendEncryptedMail(m_ui, &files, L""));
    EXPECT_EQ(2u, m_ui.m_questions.size()) << "a cabinet setting asks no more";
}

namespace {

// The save-as dialog as the user answers it: the name typed (empty: cancelled), the filter
// picked; what the road offered.
struct CSaveAnswer {
    std::wstring name;
    DWORD filterIndex = 2;
    std::vector<std::wstring> filter;
    std::wstring proposed, extension;
    int calls = 0;
};
CSaveAnswer g_save;
std::vector<std::wstring> g_started;

BOOL WINAPI AnswerSave(OPENFILENAMEW* ofn)
{
    ++g_save.calls;
    for (const wchar_t* p = ofn->lpstrFilter; p && *p; p += wcslen(p) + 1)
        g_save.filter.push_back(p);
    g_save.proposed = ofn->lpstrFile;
    g_save.extension = ofn->lpstrDefExt ? ofn->lpstrDefExt : L"";
    if (g_save.name.empty())
        return FALSE;
    lstrcpynW(ofn->lpstrFile, g_save.name.c_str(), ofn->nMaxFile);
    ofn->nFilterIndex = g_save.filterIndex;
    return TRUE;
}

int RecordStart(const wchar_t* commandLine, bool, bool, DWORD*)
{
    g_started.push_back(commandLine);
    return RESULT_SUCCESS;
}

} // namespace

// The offered name: on the desktop with the next free copy name, else beside the first entry.
TEST_F(MailPackage, DefaultPackageName)
{
    const TStrW desktop = GetUserDesktopDir();
    ASSERT_FALSE(desktop.IsEmpty());
    TArray<TStrW> none;
    std::vector<std::wstring> made;
    for (const wchar_t* expected : {L"velmorak.cab", L"velmorak (2).cab", L"velmorak (3).cab"}) {
        const TStrW name = MakeDefaultPackageName(&none, true);
        EXPECT_EQ(std::wstring((desktop + expected).GetBuffer()), std::wstring(name.GetBuffer()));
        HANDLE file = CreateFileW(MakeBackslashPath(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
        made.push_back(MakeBackslashPath(name).GetBuffer());
    }
    for (const auto& name : made)
        DeleteFileW(name.c_str());

    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(m_folder / L"Reports"), nullptr));
    const struct {
        const wchar_t* first;
        bool cabinet;
        const wchar_t* expected;
    } rows[] = {
        {L"offer.pdf", true, L"offer.cab"},
        {L"offer.pdf", false, L"offer.exe"},
        {L"Reports", true, L"Reports.cab"},
        {L"Reports/", false, L"Reports.exe"},
    };
    File(L"offer.pdf", "pdf");
    for (const auto& row : rows) {
        TArray<TStrW> files;
        files.Add(m_folder / row.first);
        EXPECT_EQ(std::wstring((m_folder / row.expected).GetBuffer()),
                  std::wstring(MakeDefaultPackageName(&files, row.cabinet).GetBuffer()));
    }
}

// Save: the setting's kind offered first, the kind taken from the chosen name; the file's name
// told and its folder opened in Explorer, quoted; a cancelled dialog stops before the password.
TEST_F(MailPackage, SaveRoadWritesTheChosenFile)
{
    const SaveFileNameFunction previousSave = SetSaveFileNameFunction(AnswerSave);
    const ProgramStartReplacement previousStart = ReplaceProgramStart(RecordStart);
    Config().WriteFileType(FILETYPE_PROGRAM);
    TArray<TStrW> files;
    files.Add(File(L"offer.pdf", "offer"));
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(m_folder / L"saved here"), nullptr));
    g_save = CSaveAnswer();
    g_save.name = MakeBackslashPath(m_folder / L"saved here/mail.cab").GetBuffer();
    g_started.clear();
    EXPECT_EQ(RESULT_SUCCESS, SaveEncryptedMail(m_ui, &files, L"text"));
    EXPECT_TRUE(m_ui.m_errors.empty());
    EXPECT_EQ(L"exe", g_save.extension);
    ASSERT_EQ(6u, g_save.filter.size());
    EXPECT_EQ(L"*.exe", g_save.filter[1]);
    EXPECT_EQ(L"*.cab", g_save.filter[3]);
    EXPECT_EQ(std::wstring(MakeBackslashPath(m_folder / L"offer.exe").GetBuffer()), g_save.proposed);
    std::string saved;
    ASSERT_TRUE(ReadTestFileBytes(m_folder / L"saved here/mail.cab", saved));
    EXPECT_EQ("MSCF", saved.substr(0, 4)) << "a name ending in cab gives a cabinet";
    ASSERT_EQ(1u, m_ui.m_information.size());
    EXPECT_NE(std::wstring::npos, m_ui.m_information[0].find(L"mail.cab"));
    EXPECT_EQ(std::wstring::npos, m_ui.m_information[0].find(L"%"));
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_EQ(1u, g_started.size());
    EXPECT_EQ(L"\"" + std::wstring(windows) + L"\\explorer.exe\" \"" +
                  MakeBackslashPath(m_folder / L"saved here").GetBuffer() + L"\"",
              g_started[0]);

    g_save = CSaveAnswer();
    m_ui.m_passwordPages = 0;
    EXPECT_EQ(RESULT_USER_CANCELED, SaveEncryptedMail(m_ui, &files, L"text"));
    EXPECT_EQ(1, g_save.calls);
    EXPECT_EQ(0, m_ui.m_passwordPages);
    EXPECT_EQ(1u, g_started.size());
    ReplaceProgramStart(previousStart);
    SetSaveFileNameFunction(previousSave);
}

// The intermediate "~<n>.zub" name is taken when it is chosen: a second road within the same
// tick gets another one, never the first road's file.
TEST_F(MailPackage, IntermediateNameIsReserved)
{
    const TStrW first = MakeTemporaryPackagePath();
    const TStrW second = MakeTemporaryPackagePath();
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(std::wstring(first.GetBuffer()), std::wstring(second.GetBuffer()));
    EXPECT_EQ(2u, Leftovers(m_folder / L"temp/").size()) << "both in the temporary folder";
    for (const TStrW& path : {first, second}) {
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(MakeBackslashPath(path))) << "reserved on disk";
        EXPECT_TRUE(DeleteFileW(MakeBackslashPath(path)));
    }
    EXPECT_EQ(std::vector<std::wstring>(), Leftovers(m_folder / L"temp/"));
}

namespace {

// Once the package is written (its file is there), holds the working folder's copy of the file
// open (others may read it, none may change or delete it): the shredding at the end cannot
// remove it.
struct CWorkCopyLock {
    TStrW temp;
    const wchar_t* name;
    TStrW package;
    HANDLE held = INVALID_HANDLE_VALUE;

    static int Report(int, CBFXARG, uintptr_t self, uintptr_t)
    {
        CWorkCopyLock& lock = *reinterpret_cast<CWorkCopyLock*>(self);
        if (lock.held != INVALID_HANDLE_VALUE ||
            GetFileAttributesW(MakeBackslashPath(lock.package)) == INVALID_FILE_ATTRIBUTES)
            return 0;
        for (const std::wstring& folder : Leftovers(lock.temp))
            if (folder.rfind(L"QALT_", 0) == 0)
                lock.held = CreateFileW(MakeBackslashPath(lock.temp + folder.c_str() + L"/" + lock.name), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        return 0;
    }
};

} // namespace

// The working folder holds plain copies of the files: when it cannot be shredded after the
// package was written, the road fails rather than reporting success over the copies left.
TEST_F(MailPackage, UnshreddedCopiesFailTheWrite)
{
    TArray<TStrW> files;
    files.Add(File(L"secret.txt", "secret"));
    CPassword password;
    password.SetPassword(L"P");
    CWorkCopyLock lock{m_folder / L"temp/", L"secret.txt", m_folder / L"package.zub"};
    CBFXCONTEXT sink(&CWorkCopyLock::Report, reinterpret_cast<uintptr_t>(&lock), 0);
    const int result = WriteEncryptedPackage(&files, lock.package, password, L"", &sink);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock.held) << "the copy was found after the package was written";
    CloseHandle(lock.held);
    EXPECT_NE(RESULT_SUCCESS, result);
    for (const std::wstring& folder : Leftovers(m_folder / L"temp/"))
        EXPECT_EQ(RESULT_SUCCESS, DeleteDirectoryTree(m_folder / L"temp/" + folder.c_str())) << "the locked run's remains";
}
