// The mail operations over the library's own product, the e-mail encryption feature's settings
// and body templates, the encrypted-data session and the package builder.
#include "mailop/selfextractor/MailSelfExtractor.h"
#include "core/base/Result.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/variants/Variant.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/body/MailBodyTemplate.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "features/emailencryption/package/MailPackage.h"
#include "product/framework/XMLProduct.h"
#include "product/program/HostedLibrary.h"
#include "product/ui/PasswordService.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <memory>

namespace Velmorak::MailOp {

using Encryption::QALT;

namespace {

// The product of the call that runs, and whether one runs: a second call, from another thread
// or from a callback, must not make or release the product under the first.
volatile LONG s_busy = 0;
CXMLProduct* s_product = nullptr;

// The library's product: the e-mail encryption is the only feature it can make.
CXMLProduct* CreateMailProduct()
{
    return CreateHostedProduct([](CProduct& product) {
        product.RegisterFeatureFactory(L"EmailEncryption", &CFeatureEmailEncryption::Create);
    });
}

// Holds the module's product for one call, when no other call holds it.
class CProductCall {
public:
    CProductCall() : m_entered(InterlockedCompareExchange(&s_busy, 1, 0) == 0)
    {
        if (m_entered)
            s_product = CreateMailProduct();
    }
    ~CProductCall()
    {
        if (!m_entered)
            return;
        // this call is the owner of the product it made
        if (s_product)
            s_product->Release();
        s_product = nullptr;
        InterlockedExchange(&s_busy, 0);
    }
    CProductCall(const CProductCall&) = delete;
    CProductCall& operator=(const CProductCall&) = delete;

    // Null when another call runs or no product could be made.
    CXMLProduct* Product() const { return m_entered ? s_product : nullptr; }

private:
    bool m_entered;
};

// The session's working folder holds the plug-in's plain copies: shredded on every way out.
class CClosedSession {
public:
    explicit CClosedSession(QALT& session) : m_session(session) {}
    ~CClosedSession() { Close(); }
    CClosedSession(const CClosedSession&) = delete;
    CClosedSession& operator=(const CClosedSession&) = delete;
    void Close()
    {
        if (m_open)
            (void)m_session.Close(nullptr);  // nothing is left to do about a failure
        m_open = false;
    }

private:
    QALT& m_session;
    bool m_open = true;
};

// The encrypted file and the output, deleted on every way out; their folder stays.
class CDeletedFiles {
public:
    CDeletedFiles() = default;
    ~CDeletedFiles()
    {
        for (const TStrW& file : m_files)
            (void)DeleteFileObject(file);  // one that was never made is not there
    }
    CDeletedFiles(const CDeletedFiles&) = delete;
    CDeletedFiles& operator=(const CDeletedFiles&) = delete;
    void Add(const TStrW& file) { m_files.Add(file); }

private:
    TArray<TStrW> m_files;
};

// Encrypts the session into the file under the wait dialog.
int WriteSession(CUI& ui, QALT& session, const TStrW& target, const CPassword& password)
{
    std::unique_ptr<IWaitDlg> wait(ui.CreateWaitDlg(LoadStringTableText(L"IDS_DLG_WAIT"), 0, 1));
    CBFXCONTEXT* sink = wait ? wait->GetDispatcher() : nullptr;
    ProgressScope range(sink);
    (void)range.Begin(100.0); // an abort is seen by the write's own reports
    ProgressStep step(sink, 100.0);
    return session.Write(target, password, sink);
}

int Run(CXMLProduct& product, HWND owner, const wchar_t* mailText, MailCallback fill, MailCallback deliver,
        MailCallback body)
{
    CFeature* feature = product.FindFeatureObject(L"EmailEncryption");
    CUI* featureUI = feature ? feature->GetUI() : nullptr;
    if (!featureUI)
        return 0;
    CUI ui;
    ui.Assign(featureUI);
    ui.GetContext().m_owner = owner;
    EmailEncryption::CEmailEncryptionConfig config;
    EmailEncryption::UseProductConfig(ui, config);

    // the recipient types the password into the program as it was chosen here: the typed
    // text, not its hashed form, is what the file is encrypted with
    CPassword password;
    CNewPasswordOptions options;
    options.plainPassword = 1;
    if (ui.GetNewPasswordDlg(LoadStringTableText(L"IDS_QIW_DLG_SETPASSWORD"), password, product.GetPasswordPolicy(),
                             options) != RESULT_SUCCESS)
        return 0;
    const bool cabinet = config.ReadFileType() == EmailEncryption::FILETYPE_CABINET;

    QALT session;
    if (session.Open(L"") != RESULT_SUCCESS)
        return 0;
    CClosedSession closed(session);
    // UTF-8 text: the only form of the message the self-decrypting program reads
    CVariant text;
    text.SetUTF8(mailText ? mailText : L"");
    session.GetPayload().SetChild(EmailEncryption::PACKAGE_KEY_MESSAGE, text, true);
    // the plug-in gets Windows paths
    if (!fill || !fill(MakeBackslashPath(session.GetWorkFolder())))
        return 0;

    const TStrW folder = Encryption::MakeUniqueFileName(L"", L"Velmorak_");
    if (folder.IsEmpty() || !IsDirectory(folder))
        return 0;
    CDeletedFiles deleted;
    const TStrW encrypted = folder + L"velmorak.zub";
    deleted.Add(encrypted);
    const int written = WriteSession(ui, session, encrypted, password);
    closed.Close();
    if (written != RESULT_SUCCESS)
        return 0;

    const TStrW output = folder + (cabinet ? L"velmorak.cab" : L"velmorak.exe");
    deleted.Add(output);
    if (EmailEncryption::BuildSelfExtractor(output, encrypted) != RESULT_SUCCESS)
        return 0;
    const int result = deliver ? deliver(MakeBackslashPath(output)) : 0;
    if (result != 0 && body) {
        TStrW mailBody;
        (void)EmailEncryption::LoadMailBodyTemplate(mailBody, cabinet ? 1 : 0); // the copy in mailBody is used
        (void)body(mailBody); // best effort: the package is attached; a refused body leaves the client's own
    }
    return result;
}

} // namespace

int CreateSelfExtractor(const wchar_t* mailText, MailCallback fill, MailCallback deliver, MailCallback body)
{
    // the dialogs belong to the window the user works in when the plug-in calls
    const HWND owner = GetForegroundWindow();
    CProductCall call;
    CXMLProduct* product = call.Product();
    return product ? Run(*product, owner, mailText, fill, deliver, body) : 0;
}

int LoadStringTables()
{
    CProductCall call;
    if (!call.Product())
        return 0;
    TStrW loaded = LoadStringTableText(L"IDS_TEST");
    loaded.Empty();
    return 1;
}

void CopyString(const wchar_t* id, wchar_t* buffer, int size)
{
    if (!buffer || size < 1)
        return;
    TStrW text = LoadStringTableText(id ? id : L"");
    const int count = text.GetLength() < size - 1 ? text.GetLength() : size - 1;
    for (int i = 0; i < count; ++i)
        buffer[i] = text.GetBuffer()[i];
    buffer[count] = L'\0';
    text.Empty();
}

} // namespace Velmorak::MailOp
