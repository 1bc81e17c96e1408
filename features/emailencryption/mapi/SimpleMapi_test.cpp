// The hand-over of a new message to the mail client, against the stand-in mail client that
// Wine's own mapi32 calls: which recipients and attachments the client receives and how, the
// subject's cut, the body's code page, the compose window and how the client's answers map.
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include "features/emailencryption/mapi/MailHandOver.h"
#include "features/emailencryption/testing/MailClient.h"
#include "features/emailencryption/testing/MapiSetting.h"
#include "ui/testing/TickDriver.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::EmailEncryption::Testing;

namespace {

// One MAPISendMail call as the stand-in logged it: its lines split at tabs.
using CLogLines = std::vector<std::vector<std::string>>;

CLogLines ReadMailLog(const TStrW& path)
{
    std::string bytes;
    CLogLines lines;
    if (!ReadTestFileBytes(path, bytes))
        return lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::vector<std::string> fields;
        size_t field = start;
        for (size_t tab; (tab = bytes.find('\t', field)) < end; field = tab + 1)
            fields.push_back(bytes.substr(field, tab - field));
        fields.push_back(bytes.substr(field, end - field));
        lines.push_back(fields);
        start = end + 1;
    }
    return lines;
}

// The lines that start with the word.
CLogLines Named(const CLogLines& lines, const char* word)
{
    CLogLines found;
    for (const auto& line : lines)
        if (!line.empty() && line[0] == word)
            found.push_back(line);
    return found;
}

std::string Field(const CLogLines& lines, const char* word)
{
    const CLogLines found = Named(lines, word);
    return found.size() == 1 && found[0].size() > 1 ? found[0][1] : "(missing)";
}

TArray<TStrW> List(std::initializer_list<const wchar_t*> texts)
{
    TArray<TStrW> list;
    for (const wchar_t* text : texts)
        list.Add(TStrW(text));
    return list;
}

// The stand-in registered, Simple MAPI on, a log and a mailbox of the test's own.
class SimpleMapi : public ::testing::Test {
protected:
    SimpleMapi() : m_mapi(L"1")
    {
        SetEnvironmentVariableW(L"VELMORAK_MAPI_LOG", MakeBackslashPath(Log()));
        SetEnvironmentVariableW(L"VELMORAK_MAILBOX", MakeBackslashPath(m_folder / L"mailbox"));
        SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", L"send");
    }
    ~SimpleMapi() override
    {
        for (const wchar_t* name : {L"VELMORAK_MAPI_LOG", L"VELMORAK_MAILBOX", L"VELMORAK_MAIL_ANSWER"})
            SetEnvironmentVariableW(name, nullptr);
    }
    TStrW Log() const { return m_folder / L"mail.log"; }
    TStrW File(const wchar_t* name, const char* content = "data")
    {
        EXPECT_TRUE(m_folder.WriteFile(name, content, DWORD(strlen(content))));
        return m_folder / name;
    }
    bool MailStored() const
    {
        return GetFileAttributesW(MakeBackslashPath(m_folder / L"mailbox/mail1.eml")) != INVALID_FILE_ATTRIBUTES;
    }

    CTestFolder m_folder;
    CRegisteredMailClient m_client;
    CMapiSetting m_mapi;
};

// Plays the user in the stand-in's compose window: edits the subject, then clicks the button.
class CComposeUser : public TestWindows::CTickDriver {
public:
    CComposeUser(int button, const char* subject) : CTickDriver(30), m_button(button), m_subject(subject) {}
    bool m_sawWindow = false;
    std::string m_shownSubject;

private:
    void OnTick() override
    {
        HWND window = FindWindowA("VelmorakMailStandIn", nullptr);
        if (!window || m_sawWindow)
            return;
        m_sawWindow = true;
        char shown[512] = {};
        GetDlgItemTextA(window, 102, shown, sizeof(shown));
        m_shownSubject = shown;
        SetDlgItemTextA(window, 102, m_subject);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(m_button, BN_CLICKED), LPARAM(GetDlgItem(window, m_button)));
    }
    int m_button;
    const char* m_subject;
};

} // namespace

// The addresses the check keeps, in the order To, CC, BCC, each as name and "SMTP:" address.
TEST_F(SimpleMapi, RecipientsAreCheckedAndClassed)
{
    ASSERT_TRUE(m_client.Registered());
    const TArray<TStrW> to = List({L"a@b.cd", L"a b@cd.ef", L"ab.c@def", L"ab@cd.ef", L"", L"second@cd.ef"});
    const TArray<TStrW> cc = List({L"copy@cd.ef"});
    const TArray<TStrW> bcc = List({L"blind@cd.ef", L"nix"});
    EXPECT_EQ(RESULT_SUCCESS, SimpleMapiSendMail(&bcc, &cc, &to, L"", L"", nullptr));
    EXPECT_EQ(RESULT_SUCCESS, SimpleMapiSendMail(&to, &cc, &bcc, L"s", L"b", nullptr));
    const CLogLines lines = ReadMailLog(Log());
    ASSERT_EQ(2u, Named(lines, "MAPISendMail").size());
    const CLogLines recipients = Named(lines, "recipient");
    const std::vector<std::vector<std::string>> expected = {
        // the first call: the lists given the other way round
        {"recipient", "1", "blind@cd.ef", "SMTP:blind@cd.ef"},
        {"recipient", "2", "copy@cd.ef", "SMTP:copy@cd.ef"},
        {"recipient", "3", "ab@cd.ef", "SMTP:ab@cd.ef"},
        {"recipient", "3", "second@cd.ef", "SMTP:second@cd.ef"},
        {"recipient", "1", "ab@cd.ef", "SMTP:ab@cd.ef"},
        {"recipient", "1", "second@cd.ef", "SMTP:second@cd.ef"},
        {"recipient", "2", "copy@cd.ef", "SMTP:copy@cd.ef"},
        {"recipient", "3", "blind@cd.ef", "SMTP:blind@cd.ef"},
    };
    EXPECT_EQ(expected, recipients);
    for (const auto& flags : Named(lines, "flags"))
        EXPECT_EQ("8", flags[1]);   // MAPI_DIALOG

    const struct {
        const wchar_t* address;
        bool valid;
    } rows[] = {{L"a@b.cd", false},  {L"ab@cd.ef", true},  {L"a b@cd.ef", false}, {L"ab.c@def", false},
                {L"abcd@efgh", false}, {L"ab@c.d.ef", true}, {nullptr, false},     {L"", false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.valid, IsValidEmailAddress(row.address)) << (row.address ? TStrA(TStrW(row.address)).GetBuffer() : "null");
}

// Each existing file once: the same file named twice in other case, a folder and a missing file
// leave one attachment, with its '\' path and name and no position in the body.
TEST_F(SimpleMapi, AttachmentsAreExistingFilesOnce)
{
    ASSERT_TRUE(m_client.Registered());
    const TStrW file = File(L"Report.txt", "quarterly");
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(m_folder / L"sub"), nullptr));
    TStrW upper = MakeBackslashPath(file);
    upper.MakeUpper();
    const TArray<TStrW> files = List({file, upper, m_folder / L"sub", m_folder / L"gone.txt"});
    EXPECT_EQ(RESULT_SUCCESS, SendMailWithAttachment(L"", L"", L"", nullptr));
    EXPECT_EQ(RESULT_SUCCESS, SimpleMapiSendMail(nullptr, nullptr, nullptr, L"", L"", &files));
    const CLogLines lines = ReadMailLog(Log());
    const CLogLines counts = Named(lines, "files");
    ASSERT_EQ(2u, counts.size());
    EXPECT_EQ("0", counts[0][1]);
    EXPECT_EQ("1", counts[1][1]);
    const CLogLines attached = Named(lines, "file");
    ASSERT_EQ(1u, attached.size());
    ASSERT_EQ(4u, attached[0].size());
    EXPECT_EQ("4294967295", attached[0][1]);
    EXPECT_EQ(std::string(TStrA(MakeBackslashPath(file)).GetBuffer()), attached[0][2]);
    EXPECT_EQ("Report.txt", attached[0][3]);
    EXPECT_EQ("0", Named(lines, "recipients")[0][1]);
    // the client read the attachment while the call lasted
    std::string mail;
    ASSERT_TRUE(ReadTestFileBytes(m_folder / L"mailbox/mail2.eml", mail));
    EXPECT_NE(std::string::npos, mail.find("filename=\"Report.txt\""));
    EXPECT_NE(std::string::npos, mail.find("cXVhcnRlcmx5"));   // "quarterly" in base64
}

// A name the ANSI code page cannot spell goes over in its short form, which opens the same file;
// best fit would have sent '?' or a look-alike the client cannot open.
TEST_F(SimpleMapi, PathWithoutAnsiFormGoesOverShort)
{
    ASSERT_TRUE(m_client.Registered());
    const TStrW file = File(L"\u0436\u6587\uff0e.txt", "short");
    const TArray<TStrW> files = List({file});
    EXPECT_EQ(RESULT_SUCCESS, SimpleMapiSendMail(nullptr, nullptr, nullptr, L"", L"", &files));
    const CLogLines attached = Named(ReadMailLog(Log()), "file");
    ASSERT_EQ(1u, attached.size());
    ASSERT_EQ(4u, attached[0].size());
    const std::string path = attached[0][2];
    EXPECT_EQ(std::string::npos, path.find('?')) << path;
    EXPECT_EQ(std::string::npos, attached[0][3].find('?')) << attached[0][3];
    std::string bytes;
    HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, opened) << path;
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(opened, buffer, sizeof(buffer), &read, nullptr));
    CloseHandle(opened);
    EXPECT_EQ("short", std::string(buffer, read));
}

// A path longer than 256 characters goes over whole: a cut one names another file or none.
TEST_F(SimpleMapi, LongPathGoesOverWhole)
{
    ASSERT_TRUE(m_client.Registered());
    TStrW path = m_folder.Path();
    while (path.GetLength() < 280) {
        path += std::wstring(60, L'd').c_str();
        path += L"/";
        ASSERT_TRUE(CreateDirectoryW(TStrW(L"\\\\?\\") + MakeBackslashPath(path), nullptr));
    }
    path += L"long.txt";
    HANDLE file = CreateFileW(TStrW(L"\\\\?\\") + MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    // the client only answers: it could not open so long a path with its narrow calls
    SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", L"0");
    const TArray<TStrW> files = List({path});
    EXPECT_EQ(RESULT_SUCCESS, SimpleMapiSendMail(nullptr, nullptr, nullptr, L"", L"", &files));
    const CLogLines attached = Named(ReadMailLog(Log()), "file");
    ASSERT_EQ(1u, attached.size());
    ASSERT_EQ(4u, attached[0].size());
    EXPECT_EQ(std::string(TStrA(MakeBackslashPath(path)).GetBuffer()), attached[0][2]);
    EXPECT_EQ("long.txt", attached[0][3]);
    // the scratch folder's removal stops at the length the plain calls take
    TStrW remove = path;
    DeleteFileW(TStrW(L"\\\\?\\") + MakeBackslashPath(remove));
    for (int cut; (cut = remove.Left(remove.GetLength() - 1).ReverseFind(L'/')) >= m_folder.Path().GetLength();) {
        remove = remove.Left(cut + 1);
        RemoveDirectoryW(TStrW(L"\\\\?\\") + MakeBackslashPath(remove));
    }
}

// The subject is cut to 256 characters; the body takes the UI language's code page.
TEST_F(SimpleMapi, SubjectCutAndBodyCodePage)
{
    ASSERT_TRUE(m_client.Registered());
    const std::wstring subject(300, L'x');
    const struct {
        const char* name;
        const wchar_t* language;
        const wchar_t* body;
        const char* note;   // the bytes the client gets, in hex
    } rows[] = {
        {"Polish: code page 1250", L"PL", L"\u0142\u00f3d\u017a", "B3F3649F"},
        {"German: code page 1252", L"DE", L"Gr\u00fc\u00dfe\r\n", "4772FCDF650D0A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileW(MakeBackslashPath(Log()));
        CLanguageScope language(row.language);
        EXPECT_EQ(RESULT_SUCCESS, SendMailWithAttachment(L"", subject.c_str(), row.body, L""));
        const CLogLines lines = ReadMailLog(Log());
        EXPECT_EQ(std::string(256, 'x'), Field(lines, "subject"));
        EXPECT_EQ(row.note, Field(lines, "note"));
    }
}

// The client's answers: stored, cancelled (40), failed (1); switched off: 50 and the library is
// never loaded.
TEST_F(SimpleMapi, AnswersOfTheClient)
{
    ASSERT_TRUE(m_client.Registered());
    const struct {
        const char* name;
        const wchar_t* mapi;
        const wchar_t* answer;
        int result;
        bool called, stored;
    } rows[] = {
        {"sent", L"1", L"send", RESULT_SUCCESS, true, true},
        {"cancelled in the client", L"1", L"cancel", RESULT_USER_CANCELED, true, false},
        {"client error 2", L"1", L"2", RESULT_ERROR, true, false},
        {"Simple MAPI off", L"0", L"send", RESULT_NOT_SUPPORTED, false, false},
        {"no switch at all", nullptr, L"send", RESULT_NOT_SUPPORTED, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder mailbox;
        SetEnvironmentVariableW(L"VELMORAK_MAILBOX", MakeBackslashPath(mailbox / L"box"));
        DeleteFileW(MakeBackslashPath(Log()));
        CMapiSetting mapi(row.mapi);
        SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", row.answer);
        EXPECT_EQ(row.result, SendMailWithAttachment(L"ab@cd.ef", L"s", L"b", File(L"a.bin")));
        std::string log;
        EXPECT_EQ(row.called, ReadTestFileBytes(Log(), log));
        EXPECT_EQ(row.stored, GetFileAttributesW(MakeBackslashPath(mailbox / L"box/mail1.eml")) != INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(nullptr, GetModuleHandleW(L"mapi32.dll"));
    }
}

// Without an answer set, the client shows its compose window with the message; Send stores what
// the window holds then, Cancel answers 40 and stores nothing.
TEST_F(SimpleMapi, ComposeWindow)
{
    ASSERT_TRUE(m_client.Registered());
    SetEnvironmentVariableW(L"VELMORAK_MAIL_ANSWER", nullptr);
    {
        CComposeUser user(IDCANCEL, "");
        EXPECT_EQ(RESULT_USER_CANCELED, SendMailWithAttachment(L"", L"first", L"", File(L"a.bin")));
        EXPECT_TRUE(user.m_sawWindow);
        EXPECT_EQ("first", user.m_shownSubject);
        EXPECT_FALSE(MailStored());
    }
    CComposeUser user(IDOK, "edited");
    EXPECT_EQ(RESULT_SUCCESS, SendMailWithAttachment(L"", L"second", L"", File(L"a.bin")));
    EXPECT_TRUE(user.m_sawWindow);
    EXPECT_EQ("second", user.m_shownSubject);
    std::string mail;
    ASSERT_TRUE(ReadTestFileBytes(m_folder / L"mailbox/mail1.eml", mail));
    EXPECT_NE(std::string::npos, mail.find("Subject: edited\r\n"));
}
