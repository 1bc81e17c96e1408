// The in-place road as the mail client's plug-in takes it: a draft of the stand-in mail client
// opened as an Extended MAPI message and handed to the feature's service, the message saved
// afterwards and read back; what the recipient gets out of the package; what a failure leaves.
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "product/ui/PasswordService.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "core/text/TextConversion.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/message/ExtendedMapi.h"
#include "features/emailencryption/testing/MailClient.h"
#include "product/testing/TestProductUI.h"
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

// The user at the password page: types "P", or cancels.
class CDraftUI : public CUI {
public:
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

// A draft as a mail client keeps it: a Unicode body with an HTML one, attachments by value with
// the names given, and one by reference to a file elsewhere.
std::string Draft(const std::vector<std::pair<std::string, std::string>>& byValue)
{
    std::string mail = "Subject: offer\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                       "--b\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                       Base64(Utf8(kBody)) +
                       "--b\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                       Base64("<p>draft</p>");
    for (const auto& file : byValue)
        mail += "--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
                "Content-Disposition: attachment; filename=\"" + file.first + "\"\r\n\r\n" + Base64(file.second);
    return mail + "--b\r\nContent-Type: message/external-body; access-type=\"local-file\"; name=\"C:\\docs\\plan.doc\"\r\n"
                  "Content-Disposition: attachment; filename=\"plan.doc\"\r\n\r\n--b--\r\n";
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

// The body, the HTML body and the attachments of a message.
struct CMessageView {
    std::wstring body, html;
    bool hasHtml = false;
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
        const std::vector<SPropValue> body = Props(message, {PR_BODY_W, PROP_TAG(PT_UNICODE, 0x1013)}, keep);
        if (body.size() == 2) {
            view.body = TextOf(body[0]);
            view.html = TextOf(body[1]);
            view.hasHtml = PROP_TYPE(body[1].ulPropTag) == PT_UNICODE;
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

// The packed attachments give way to the program, the one by reference stays; the body is the
// explanatory text; the recipient gets every file under a name of its own inside the target
// folder ("..\", a UNC path, a device name and a repeated name included) and the Unicode body.
TEST_F(MailClientEncryption, PackagesTheMessageInPlace)
{
    ASSERT_TRUE(m_registered.Registered());
    const TStrW draft = WriteDraft(Draft({{"a.txt", "first"},
                                          {"..\\b.txt", "second"},
                                          {"\\\\server\\share\\a.txt", "third"},
                                          {"NUL.txt", "fourth"}}));
    ASSERT_EQ(RESULT_SUCCESS, EncryptDraft(draft));
    EXPECT_EQ(1, m_feature->m_user.m_pages);

    CMessageView after = Read(draft);
    EXPECT_EQ(std::wstring(LoadStringTableText(L"IDS_QIW_BODY_REPLACEMENT").GetBuffer()), after.body);
    EXPECT_TRUE(!after.hasHtml || after.html.empty()) << "no HTML body shows the old text";
    ASSERT_EQ(2u, after.attachments.size());
    std::sort(after.attachments.begin(), after.attachments.end());
    EXPECT_EQ(ATTACH_BY_REFERENCE, after.attachments[0].method);
    EXPECT_EQ(L"C:\\docs\\plan.doc", after.attachments[0].pathName) << "the one by reference stays";
    const CSeen& package = after.attachments[1];
    EXPECT_EQ(ATTACH_BY_VALUE, package.method);
    EXPECT_EQ(L"velmorak.exe", package.longName);
    EXPECT_EQ(L"velmorak.exe", package.shortName);
    ASSERT_EQ("MZ", package.data.substr(0, 2));

    ASSERT_TRUE(m_folder.WriteFile(L"velmorak.exe", package.data.data(), DWORD(package.data.size())));
    const std::wstring program = MakeBackslashPath(m_folder / L"velmorak.exe").GetBuffer();
    const std::wstring out = std::wstring(MakeBackslashPath(m_folder / L"out").GetBuffer()) + L"\\";
    const std::wstring text = MakeBackslashPath(m_folder / L"message.txt").GetBuffer();
    ASSERT_EQ(0u, Sfx::RunSfxProgram(program, L" decrypt -pwd=P -targetdir=" + out + L" -messagefile=" + text));
    std::string said;
    EXPECT_TRUE(ReadTestFileBytes(m_folder / L"message.txt", said));
    EXPECT_EQ(Utf8(kBody), said) << "the body reaches the recipient whole";
    const struct {
        const wchar_t* name;
        const char* content;
    } files[] = {{L"a.txt", "first"}, {L"b.txt", "second"}, {L"a (2).txt", "third"}, {L"_NUL.txt", "fourth"}};
    for (const auto& file : files) {
        std::string bytes;
        EXPECT_TRUE(ReadTestFileBytes(m_folder / (std::wstring(L"out/") + file.name).c_str(), bytes))
            << TStrA(file.name).GetBuffer();
        EXPECT_EQ(file.content, bytes) << TStrA(file.name).GetBuffer();
    }
    EXPECT_EQ(std::vector<std::wstring>(), Leftovers()) << "no working, package or stray file in the temporary folder";
}

// A cancelled password page, and a cabinet without makecab anywhere: the message is saved as it
// was, body, HTML body and all attachments.
TEST_F(MailClientEncryption, FailureLeavesTheMessageAsItWas)
{
    ASSERT_TRUE(m_registered.Registered());
    const struct {
        const char* name;
        bool cancel;
        int fileType;
        int result;
    } rows[] = {
        {"password page cancelled", true, FILETYPE_PROGRAM, RESULT_USER_CANCELED},
        {"no makecab for the cabinet", false, FILETYPE_CABINET, RESULT_NOT_SUPPORTED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_feature->m_user.m_cancel = row.cancel;
        Config(row.fileType);
        const TStrW draft = WriteDraft(Draft({{"a.txt", "first"}, {"b.txt", "second"}}));
        const CMessageView before = Read(draft);
        ASSERT_EQ(3u, before.attachments.size());
        EXPECT_EQ(row.result, EncryptDraft(draft));
        const CMessageView after = Read(draft);
        EXPECT_EQ(std::wstring(kBody), after.body);
        EXPECT_EQ(L"<p>draft</p>", after.html);
        ASSERT_EQ(3u, after.attachments.size());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(before.attachments[i].longName, after.attachments[i].longName);
            EXPECT_EQ(before.attachments[i].data, after.attachments[i].data);
        }
        EXPECT_EQ(std::vector<std::wstring>(), Leftovers());
    }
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
