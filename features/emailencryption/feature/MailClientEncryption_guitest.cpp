// The in-place road as the mail client's plug-in takes it: a draft of the stand-in mail client
// opened as an Extended MAPI message and handed to the feature's service, the message saved
// afterwards and read back; what the recipient gets out of the package; what a failure leaves.
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "product/ui/PasswordService.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "core/text/TextConversion.h"
#include "crypto/base/ProgressDispatcher.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/message/ExtendedMapi.h"
#include "features/emailencryption/testing/MailClient.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/ProgressDlg.h"
#include "sfx/testing/SfxProgramRun.h"
#include "shredding/EngineShredder.h"
#include <mapitags.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;

namespace {

// The user's progress window for the package, standing in for the product's: while it closes,
// after the package was written, another program takes a file in the working folder and holds
// it, so that the folder cannot be shredded.
class CHoldingProgress : public IProgressDlg {
public:
    CHoldingProgress(const std::wstring& temp, HANDLE& held) : m_temp(temp), m_held(held) {}
    ~CHoldingProgress() override
    {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((m_temp + L"\\QALT_*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        FindClose(find);
        m_held = CreateFileW((m_temp + L"\\" + data.cFileName + L"\\held.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, 0, nullptr);
    }
    void Show() override {}
    void Hide() override {}
    int CanContinue() override { return 1; }
    void ResetCancel() override {}
    void SetProgress(int) override {}
    void SetText(const wchar_t*) override {}
    CCBFXProcessDispatcher* GetDispatcher() override { return &m_dispatcher; }

private:
    std::wstring m_temp;
    HANDLE& m_held;
    CCBFXProcessDispatcher m_dispatcher;
};

// The user at the password page: types "P", or cancels. The messages shown are kept.
class CDraftUI : public CUI {
public:
    ~CDraftUI() override
    {
        if (m_held != INVALID_HANDLE_VALUE)
            CloseHandle(m_held);
    }
    int ShowMessage(const wchar_t* text, int, int, int, const wchar_t*, int, int) override
    {
        m_shown.push_back(text ? text : L"");
        return 1;
    }
    std::unique_ptr<IProgressDlg> CreateProgressDlg(const wchar_t* text, int cancellable) override
    {
        if (!m_holdIn.empty())
            return std::make_unique<CHoldingProgress>(m_holdIn, m_held);
        return CUI::CreateProgressDlg(text, cancellable);
    }
    int GetNewPasswordDlg(const wchar_t*, CPassword& password, IPasswordPolicy*,
                          const CNewPasswordOptions& options) override
    {
        ++m_pages;
        if (m_cancel)
            return RESULT_USER_CANCELED;
        // as the page does: the typed text only when asked for it, else another (hashed) form
        password.SetPassword(options.plainPassword ? L"P" : L"hashed P");
        return RESULT_SUCCESS;
    }
    bool m_cancel = false;
    int m_pages = 0;
    std::vector<std::wstring> m_shown;
    std::wstring m_holdIn; // the temporary folder, when a file in the working folder is held
    HANDLE m_held = INVALID_HANDLE_VALUE;
};

class CDraftFeature : public CFeatureEmailEncryption {
public:
    CUI* GetUI() override { return &m_user; }
    CDraftUI m_user;
};

const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned value = (unsigned(uint8_t(bytes[i])) << 16) |
                               (i + 1 < bytes.size() ? unsigned(uint8_t(bytes[i + 1])) << 8 : 0) |
                               (i + 2 < bytes.size() ? uint8_t(bytes[i + 2]) : 0);
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    }
    return out + "\r\n";
}

std::string Utf8(const std::wstring& text)
{
    return ToCodePage(text.c_str(), CP_UTF8).GetBuffer();
}

const wchar_t kBody[] = L"Gr\u00fc\u00dfe \u2713 from the draft";

// The parts of a draft as a mail client keeps them.
std::string Part(const std::string& headers, const std::string& content)
{
    return "--b\r\n" + headers + "\r\n\r\n" + content;
}
std::string BodyPart(const std::wstring& body)
{
    return Part("Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64", Base64(Utf8(body)));
}
std::string HtmlPart(const std::string& html)
{
    return Part("Content-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64", Base64(html));
}
std::string RtfPart(const std::string& rtf)
{
    return Part("Content-Type: text/rtf\r\nContent-Transfer-Encoding: base64", Base64(rtf));
}
std::string ValuePart(const std::string& name, const std::string& content)
{
    return Part("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
                "Content-Disposition: attachment; filename=\"" + name + "\"",
                Base64(content));
}
std::string ReferencePart(const std::string& path, const std::string& name)
{
    return "--b\r\nContent-Type: message/external-body; access-type=\"local-file\"; name=\"" + path +
           "\"\r\nContent-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
}
// a forwarded mail
std::string EmbeddedPart(const std::string& name)
{
    return Part("Content-Type: message/rfc822\r\nContent-Transfer-Encoding: base64\r\n"
                "Content-Disposition: attachment; filename=\"" + name + "\"",
                Base64("Subject: forwarded\r\n\r\nthe forwarded text\r\n"));
}
std::string OlePart(const std::string& name)
{
    return Part("Content-Type: application/octet-stream; x-attach-method=\"ole\"\r\n"
                "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name + "\"",
                Base64("an embedded drawing"));
}
std::string Mail(const std::vector<std::string>& parts, const std::string& headers = "")
{
    std::string mail = "Subject: offer\r\n" + headers +
                       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (const std::string& part : parts)
        mail += part;
    return mail + "--b--\r\n";
}

using OpenDraftFn = HRESULT(WINAPI*)(const wchar_t*, IMessage**);
using FreeBufferFn = ULONG(WINAPI*)(void*);

// One attachment as the message gives it back.
struct CSeen {
    LONG method = -1;
    std::wstring longName, shortName, pathName;
    std::string data;
    bool operator<(const CSeen& other) const { return longName < other.longName; }
};

// The body, the HTML body, the formatted body and the attachments of a message.
struct CMessageView {
    std::wstring body, html;
    bool hasHtml = false;
    std::string rtf; // PR_RTF_COMPRESSED as it stands
    std::vector<CSeen> attachments;
};

// Reads the properties of an object; missing ones come back as PT_ERROR.
std::vector<SPropValue> Props(IMAPIProp* object, std::initializer_list<ULONG> tags, std::vector<std::string>& keep)
{
    std::vector<ULONG> list(tags);
    std::vector<BYTE> array(sizeof(ULONG) * (list.size() + 1));
    auto* tagArray = reinterpret_cast<SPropTagArray*>(array.data());
    tagArray->cValues = ULONG(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        tagArray->aulPropTag[i] = list[i];
    ULONG count = 0;
    LPSPropValue values = nullptr;
    std::vector<SPropValue> out;
    if (FAILED(object->GetProps(tagArray, 0, &count, &values)) || !values)
        return out;
    for (ULONG i = 0; i < count; ++i) {
        SPropValue value = values[i];
        if (PROP_TYPE(value.ulPropTag) == PT_UNICODE) {
            keep.push_back(std::string(reinterpret_cast<const char*>(value.Value.lpszW),
                                       (wcslen(value.Value.lpszW) + 1) * sizeof(wchar_t)));
            value.Value.lpszW = reinterpret_cast<LPWSTR>(&keep.back()[0]);
        } else if (PROP_TYPE(value.ulPropTag) == PT_BINARY) {
            keep.push_back(std::string(reinterpret_cast<const char*>(value.Value.bin.lpb), value.Value.bin.cb));
            value.Value.bin.lpb = reinterpret_cast<LPBYTE>(&keep.back()[0]);
        }
        out.push_back(value);
    }
    auto freeBuffer = reinterpret_cast<FreeBufferFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"mapi32.dll"), MAKEINTRESOURCEA(17))));
    if (freeBuffer)
        freeBuffer(values);
    return out;
}

std::wstring TextOf(const SPropValue& value)
{
    return PROP_TYPE(value.ulPropTag) == PT_UNICODE && value.Value.lpszW ? value.Value.lpszW : L"";
}

class MailClientEncryption : public testing::Test {
protected:
    MailClientEncryption()
        : m_temp(std::string(TStrA(m_folder / L"temp").GetBuffer())),
          m_product(ProductXml("Tavrix", "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                             std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>"))
    {
        CreateDirectoryW(MakeBackslashPath(m_folder / L"temp"), nullptr);
        InstallShredEngine(); // as the program does at its start
        m_recorder = new CRecordingProduct(&m_product.Archives());
        (void)m_recorder->LoadDescription(L"PRODUCT_TEST");
        m_recorder->GetConfig()->SetPath(m_key.Path());
        m_feature = new CDraftFeature;
        m_feature->SetProduct(m_recorder);
        (void)m_feature->m_user.SetProduct(m_recorder);
        m_client = LoadLibraryW(L"mailclient.dll");
        m_openDraft = reinterpret_cast<OpenDraftFn>(
            reinterpret_cast<void*>(GetProcAddress(m_client, "OpenDraftMessage")));
        // mapi32 reads the registered mail client once, when it is loaded
        m_mapi = LoadLibraryW(L"mapi32.dll");
        Config(FILETYPE_PROGRAM);
    }
    ~MailClientEncryption() override
    {
        m_feature->Release();
        m_recorder->Release();
        if (m_mapi)
            FreeLibrary(m_mapi);
        if (m_client)
            FreeLibrary(m_client);
    }
    void Config(int fileType)
    {
        // on the product's configuration key, where the road reads it
        CEmailEncryptionConfig config;
        config.SetPath(m_key.Path());
        config.WriteFileType(fileType);
    }
    // A draft as a mail client keeps it: the Unicode body with an HTML one, attachments by
    // value with the names given, and one by reference to a file elsewhere.
    std::string Draft(const std::vector<std::pair<std::string, std::string>>& byValue)
    {
        std::vector<std::string> parts = {BodyPart(kBody), HtmlPart("<p>draft</p>")};
        for (const auto& file : byValue)
            parts.push_back(ValuePart(file.first, file.second));
        EXPECT_TRUE(m_folder.WriteFile(L"plan.doc", "the plan", 8));
        parts.push_back(ReferencePart(TStrA(MakeBackslashPath(m_folder / L"plan.doc")).GetBuffer(), "plan.doc"));
        return Mail(parts);
    }
    // The package the message holds now, run as the recipient runs it: the files into out\,
    // the text into the file named (absent when the package holds no text).
    void Decrypt(const CMessageView& after, const wchar_t* messageFile)
    {
        ASSERT_FALSE(after.attachments.empty());
        const CSeen& package = after.attachments.back();
        ASSERT_EQ("MZ", package.data.substr(0, 2));
        ASSERT_TRUE(m_folder.WriteFile(L"velmorak.exe", package.data.data(), DWORD(package.data.size())));
        const std::wstring program = MakeBackslashPath(m_folder / L"velmorak.exe").GetBuffer();
        const std::wstring out = std::wstring(MakeBackslashPath(m_folder / L"out").GetBuffer()) + L"\\";
        const std::wstring text = MakeBackslashPath(m_folder / messageFile).GetBuffer();
        ASSERT_EQ(0u, Sfx::RunSfxProgram(program, L" decrypt -replace -pwd=P -targetdir=" + out + L" -messagefile=" + text));
    }
    TStrW WriteDraft(const std::string& mail)
    {
        EXPECT_TRUE(m_folder.WriteFile(L"draft.eml", mail.data(), DWORD(mail.size())));
        return m_folder / L"draft.eml";
    }
    // The plug-in's turn: the open message handed to the service, saved when it succeeded.
    int EncryptDraft(const TStrW& draft)
    {
        IMessage* message = nullptr;
        EXPECT_TRUE(m_openDraft && SUCCEEDED(m_openDraft(MakeBackslashPath(draft), &message)));
        if (!message)
            return -1;
        IEmailEncryption* service = m_feature;
        const int result = service->EncryptMessage(nullptr, message);
        EXPECT_EQ(S_OK, message->SaveChanges(0));
        message->Release();
        return result;
    }
    CMessageView Read(const TStrW& draft)
    {
        CMessageView view;
        IMessage* message = nullptr;
        if (!m_openDraft || FAILED(m_openDraft(MakeBackslashPath(draft), &message)) || !message)
            return view;
        std::vector<std::string> keep;
        const std::vector<SPropValue> body =
            Props(message, {PR_BODY_W, PROP_TAG(PT_UNICODE, 0x1013), PR_RTF_COMPRESSED}, keep);
        if (body.size() == 3) {
            view.body = TextOf(body[0]);
            view.html = TextOf(body[1]);
            view.hasHtml = PROP_TYPE(body[1].ulPropTag) == PT_UNICODE;
            if (PROP_TYPE(body[2].ulPropTag) == PT_BINARY)
                view.rtf.assign(reinterpret_cast<const char*>(body[2].Value.bin.lpb), body[2].Value.bin.cb);
        }
        for (ULONG number = 0; number < 64; ++number) {
            IAttach* attachment = nullptr;
            if (FAILED(message->OpenAttach(number, nullptr, 0, &attachment)) || !attachment)
                continue;
            const std::vector<SPropValue> props =
                Props(attachment, {PR_ATTACH_METHOD, PR_ATTACH_LONG_FILENAME_W, PR_ATTACH_FILENAME_W,
                                   PR_ATTACH_PATHNAME_W, PR_ATTACH_DATA_BIN}, keep);
            CSeen seen;
            if (props.size() == 5) {
                seen.method = PROP_TYPE(props[0].ulPropTag) == PT_LONG ? props[0].Value.l : -1;
                seen.longName = TextOf(props[1]);
                seen.shortName = TextOf(props[2]);
                seen.pathName = TextOf(props[3]);
                if (PROP_TYPE(props[4].ulPropTag) == PT_BINARY)
                    seen.data.assign(reinterpret_cast<const char*>(props[4].Value.bin.lpb), props[4].Value.bin.cb);
            }
            view.attachments.push_back(seen);
            attachment->Release();
        }
        message->Release();
        return view;
    }
    // The names in the temporary folder that a run may leave behind.
    std::vector<std::wstring> Leftovers()
    {
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(MakeBackslashPath(m_folder / L"temp/*"), &data);
        if (find == INVALID_HANDLE_VALUE)
            return found;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..")
                found.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return found;
    }

    CTestFolder m_folder;
    Sfx::CSfxTempFolderScope m_temp;
    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    EmailEncryption::Testing::CRegisteredMailClient m_registered;
    CTestProductFolder m_product;
    CRecordingProduct* m_recorder = nullptr;
    CDraftFeature* m_feature = nullptr;
    HMODULE m_client = nullptr;
    HMODULE m_mapi = nullptr;
    OpenDraftFn m_openDraft = nullptr;
};

} // namespace

// Every attachment goes into the program: the one by reference as the file it names, the
// forwarded message as a mail file, the OLE object as its data; the body is the explanatory text; the recipient gets every file under a name of its own inside the
// target folder ("..\", a UNC path, a device name and a repeated name included) and the
// Unicode body.
TEST_F(MailClientEncryption, PackagesTheMessageInPlace)
{
    ASSERT_TRUE(m_registered.Registered());
    std::string mail = Draft({{"a.txt", "first"},
                              {"..\\b.txt", "second"},
                              {"\\\\server\\share\\a.txt", "third"},
                              {"NUL.txt", "fourth"}});
    mail.insert(mail.rfind("--b--"), EmbeddedPart("forwarded") + OlePart("drawing.bin"));
    const TStrW draft = WriteDraft(mail);
    ASSERT_EQ(7u, Read(draft).attachments.size());
    ASSERT_EQ(RESULT_SUCCESS, EncryptDraft(draft));
    EXPECT_EQ(1, m_feature->m_user.m_pages);
    EXPECT_EQ(std::vector<std::wstring>(), m_feature->m_user.m_shown);

    CMessageView after = Read(draft);
    EXPECT_EQ(std::wstring(LoadStringTableText(L"IDS_QIW_BODY_REPLACEMENT").GetBuffer()), after.body);
    EXPECT_TRUE(!after.hasHtml || after.html.empty()) << "no HTML body shows the old text";
    ASSERT_EQ(1u, after.attachments.size()) << "nothing stays beside the package";
    const CSeen& package = after.attachments[0];
    EXPECT_EQ(ATTACH_BY_VALUE, package.method);
    EXPECT_EQ(L"velmorak.exe", package.longName);
    EXPECT_EQ(L"velmorak.exe", package.shortName);

    Decrypt(after, L"message.txt");
    std::string said;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"message.txt", said));
    EXPECT_EQ(Utf8(kBody), said) << "the body reaches the recipient whole";
    const struct {
        const wchar_t* name;
        const char* content;
    } files[] = {{L"a.txt", "first"}, {L"b.txt", "second"}, {L"a (2).txt", "third"}, {L"_NUL.txt", "fourth"},
                 {L"plan.doc", "the plan"}};
    for (const auto& file : files) {
        std::string bytes;
        EXPECT_TRUE(ReadTestFileBytes(m_folder / (std::wstring(L"out/") + file.name).c_str(), bytes))
            << TStrA(file.name).GetBuffer();
        EXPECT_EQ(file.content, bytes) << TStrA(file.name).GetBuffer();
    }
    std::string bytes;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"out/drawing.bin", bytes));
    EXPECT_EQ("an embedded drawing", bytes) << "the OLE object's data";
    // the forwarded message, read back as the mail client reads a mail file
    const CMessageView forwarded = Read(m_folder / L"out/forwarded.eml");
    EXPECT_EQ(L"the forwarded text", forwarded.body);
    EXPECT_EQ(std::vector<std::wstring>(), Leftovers()) << "no working, package or stray file in the temporary folder";
}

// The message text as the recipient's program gives it back, whatever it holds: text the code
// page holds, text it does not, none, and a body so large that the store hands it only through
// its stream.
TEST_F(MailClientEncryption, TheTextReachesTheRecipient)
{
    ASSERT_TRUE(m_registered.Registered());
    std::wstring large;
    for (int line = 0; large.size() < (1u << 20); ++line)
        large += L"Zeile " + std::to_wstring(line) + L": \u00e4\u00f6\u00fc \u00df and plain text to fill the body\r\n";
    large.resize(1u << 20);
    const struct {
        const char* name;
        std::wstring body;
    } rows[] = {
        {"ASCII", L"Hello, the offer is attached.\r\nRegards"},
        {"Latin-1", L"Gr\u00fc\u00dfe aus M\u00fcnchen, \u00df und \u00fc"},
        {"outside the code page", kBody},
        {"empty", L""},
        {"1 MiB", large},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TStrW draft = WriteDraft(Mail({BodyPart(row.body), ValuePart("a.txt", "first")}));
        ASSERT_EQ(RESULT_SUCCESS, EncryptDraft(draft));
        (void)DeleteFileW(MakeBackslashPath(m_folder / L"message.txt"));
        Decrypt(Read(draft), L"message.txt");
        std::string said;
        (void)ReadTestFileBytes(m_folder / L"message.txt", said); // no text, no file
        // the program writes its text file in text mode: every LF is written as CR LF
        std::string expected;
        for (char c : Utf8(row.body))
            expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(expected.size(), said.size());
        EXPECT_TRUE(expected == said) << "the text reaches the recipient whole";
        std::string file;
        EXPECT_TRUE(ReadTestFileBytes(m_folder / L"out/a.txt", file));
        EXPECT_EQ("first", file);
        EXPECT_EQ(std::vector<std::wstring>(), Leftovers());
    }
}

// A message with a formatted (RTF) body: the formatted body no longer shows the text that went
// into the package.
TEST_F(MailClientEncryption, FormattedBodyIsReplacedToo)
{
    ASSERT_TRUE(m_registered.Registered());
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 the secret offer\\par}";
    const TStrW draft =
        WriteDraft(Mail({BodyPart(L"the secret offer"), HtmlPart("<p>the secret offer</p>"), RtfPart(rtf)}));
    ASSERT_NE(std::string::npos, Read(draft).rtf.find("secret")) << "the draft has its formatted body";
    ASSERT_EQ(RESULT_SUCCESS, EncryptDraft(draft));
    const CMessageView after = Read(draft);
    EXPECT_EQ(std::wstring(LoadStringTableText(L"IDS_QIW_BODY_REPLACEMENT").GetBuffer()), after.body);
    EXPECT_EQ(std::string::npos, after.rtf.find("secret")) << "the formatted body keeps no old text";
    EXPECT_EQ(std::wstring::npos, after.html.find(L"secret"));
    Decrypt(after, L"message.txt");
    std::string said;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"message.txt", said));
    EXPECT_EQ("the secret offer", said);
}

// A cancelled password page, a cabinet without makecab anywhere, a body that cannot be read,
// attachments the package cannot hold and a store that refuses a new body: the message is
// saved as it was, bodies and all attachments, and what stopped the road is said.
TEST_F(MailClientEncryption, FailureLeavesTheMessageAsItWas)
{
    ASSERT_TRUE(m_registered.Registered());
    const std::string rtf = "{\\rtf1\\ansi the draft\\par}";
    const std::string missing = TStrA(MakeBackslashPath(m_folder / L"gone/plan.doc")).GetBuffer();
    const struct {
        const char* name;
        bool cancel;
        int fileType;
        std::string headers, extra;
        int result;
        const char* said; // a word of the message shown, or none
    } rows[] = {
        {"password page cancelled", true, FILETYPE_PROGRAM, "", "", RESULT_USER_CANCELED, nullptr},
        {"no makecab for the cabinet", false, FILETYPE_CABINET, "", "", RESULT_NOT_SUPPORTED, nullptr},
        {"body unreadable", false, FILETYPE_PROGRAM, "X-Stand-In-Refuses: body-read\r\n", "", RESULT_FILE_READ_ERROR,
         "text of the message could not be read"},
        {"referenced file missing", false, FILETYPE_PROGRAM, "", ReferencePart(missing, "gone.doc"),
         RESULT_FILE_READ_ERROR, "gone.doc"},
        {"new body refused", false, FILETYPE_PROGRAM, "X-Stand-In-Refuses: body-change\r\n", "", RESULT_ERROR,
         "refused to replace the text"},
        {"formatted body kept", false, FILETYPE_PROGRAM, "X-Stand-In-Refuses: rtf-change\r\n", "", RESULT_ERROR,
         "refused to replace the text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_feature->m_user.m_cancel = row.cancel;
        m_feature->m_user.m_shown.clear();
        Config(row.fileType);
        std::vector<std::string> parts = {BodyPart(kBody), HtmlPart("<p>draft</p>"), RtfPart(rtf),
                                          ValuePart("a.txt", "first"), ValuePart("b.txt", "second")};
        if (!row.extra.empty())
            parts.push_back(row.extra);
        const TStrW draft = WriteDraft(Mail(parts, row.headers));
        const CMessageView before = Read(draft);
        ASSERT_EQ(row.extra.empty() ? 2u : 3u, before.attachments.size());
        EXPECT_EQ(row.result, EncryptDraft(draft));
        if (row.said) {
            ASSERT_EQ(1u, m_feature->m_user.m_shown.size());
            EXPECT_NE(std::wstring::npos, m_feature->m_user.m_shown[0].find(TStrW(row.said).GetBuffer()))
                << TStrA(m_feature->m_user.m_shown[0].c_str()).GetBuffer();
        } else {
            EXPECT_EQ(std::vector<std::wstring>(), m_feature->m_user.m_shown);
        }
        if (row.headers.find("body-read") == std::string::npos) {
            const CMessageView after = Read(draft);
            EXPECT_EQ(std::wstring(kBody), after.body);
            EXPECT_EQ(L"<p>draft</p>", after.html);
            EXPECT_EQ(before.rtf, after.rtf);
            ASSERT_EQ(before.attachments.size(), after.attachments.size());
            for (size_t i = 0; i < before.attachments.size(); ++i) {
                EXPECT_EQ(before.attachments[i].method, after.attachments[i].method);
                EXPECT_EQ(before.attachments[i].longName, after.attachments[i].longName);
                EXPECT_EQ(before.attachments[i].data, after.attachments[i].data);
            }
        } else {
            // the store reads no body back either: the draft file itself shows it unchanged
            std::string file;
            EXPECT_TRUE(ReadTestFileBytes(draft, file));
            EXPECT_NE(std::string::npos, file.find(Base64(Utf8(kBody)))) << "the body as it was";
            EXPECT_NE(std::string::npos, file.find(Base64("first")));
            EXPECT_EQ(std::string::npos, file.find("velmorak"));
        }
        EXPECT_EQ(std::vector<std::wstring>(), Leftovers());
    }
}

// The working folder with the plain copies cannot be shredded: the road says so, naming the
// folder, and answers the wipe's error rather than success.
TEST_F(MailClientEncryption, FailedShredIsReported)
{
    ASSERT_TRUE(m_registered.Registered());
    m_feature->m_user.m_holdIn = MakeBackslashPath(m_folder / L"temp").GetBuffer();
    const TStrW draft = WriteDraft(Mail({BodyPart(kBody), ValuePart("a.txt", "first")}));
    const int result = EncryptDraft(draft);
    ASSERT_NE(INVALID_HANDLE_VALUE, m_feature->m_user.m_held) << "a file in the working folder was held";
    EXPECT_NE(RESULT_SUCCESS, result);
    std::vector<std::wstring> left = Leftovers();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(0u, left[0].rfind(L"QALT_", 0));
    ASSERT_EQ(1u, m_feature->m_user.m_shown.size());
    const std::wstring& said = m_feature->m_user.m_shown[0];
    EXPECT_NE(std::wstring::npos, said.find(left[0])) << TStrA(said.c_str()).GetBuffer();
    EXPECT_NE(std::wstring::npos, said.find(L"could not be shredded"));
    CloseHandle(m_feature->m_user.m_held);
    m_feature->m_user.m_held = INVALID_HANDLE_VALUE;
    (void)DeleteDirectoryTree(m_folder / (L"temp/" + left[0] + L"/").c_str());
}

// The added attachment's short name keeps eight characters of the title; a missing file is
// refused before the message changes.
TEST_F(MailClientEncryption, AddedAttachmentNames)
{
    const TStrW draft = m_folder / L"empty.eml";
    ASSERT_TRUE(m_folder.WriteFile(L"abcdefghijklm.exe", "MZ", 2));
    IMessage* message = nullptr;
    ASSERT_TRUE(m_openDraft && SUCCEEDED(m_openDraft(MakeBackslashPath(draft), &message)) && message);
    CExtendedMapi mapi;
    ASSERT_EQ(RESULT_SUCCESS, mapi.Load());
    ULONG added = 99;
    EXPECT_EQ(RESULT_FILE_NOTFOUND, mapi.AddFileAttachment(message, m_folder / L"gone.exe", L"gone.exe", &added));
    EXPECT_EQ(RESULT_SUCCESS,
              mapi.AddFileAttachment(message, m_folder / L"abcdefghijklm.exe", L"abcdefghijklm.exe", &added));
    EXPECT_EQ(0u, added);
    EXPECT_EQ(S_OK, message->SaveChanges(0));
    message->Release();
    const CMessageView view = Read(draft);
    ASSERT_EQ(1u, view.attachments.size());
    EXPECT_EQ(L"abcdefgh.exe", view.attachments[0].shortName);
    EXPECT_EQ(L"abcdefghijklm.exe", view.attachments[0].longName);
    EXPECT_EQ("MZ", view.attachments[0].data);
}
