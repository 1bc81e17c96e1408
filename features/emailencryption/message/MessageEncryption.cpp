// The in-place road over the Extended MAPI routines, the encrypted-data session and the
// package builder.
#include "features/emailencryption/message/MessageEncryption.h"
#include "core/base/Reference.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/StringTable.h"
#include "core/text/FormatChecked.h"
#include "core/variants/Variant.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/message/ExtendedMapi.h"
#include "features/emailencryption/package/MailPackage.h"
#include "product/framework/Product.h"
#include "product/ui/PasswordService.h"
#include "product/ui/ProgressDlg.h"
#include "product/ui/UI.h"

namespace Velmorak::EmailEncryption {

using Encryption::QALT;

namespace {

class CRemovedFolder {
public:
    explicit CRemovedFolder(const TStrW& folder) : m_folder(folder) {}
    ~CRemovedFolder()
    {
        if (!m_folder.IsEmpty())
            (void)DeleteDirectoryTree(m_folder); // holds only the package made from the message
    }
    CRemovedFolder(const CRemovedFolder&) = delete;
    CRemovedFolder& operator=(const CRemovedFolder&) = delete;

private:
    TStrW m_folder;
};

class CProgress {
public:
    explicit CProgress(CUI& ui) : m_dialog(ui.CreateProgressDlg(LoadStringTableText(L"IDS_DLG_WAIT"), 1))
    {
        if (m_dialog)
            m_dialog->Show();
    }
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;
    CBFXCONTEXT* Sink() const { return m_dialog ? m_dialog->GetDispatcher() : nullptr; }

private:
    std::unique_ptr<IProgressDlg> m_dialog;
};

// Encrypts what the working folder and the payload hold into the file.
int WriteSession(QALT& session, const TStrW& target, const CPassword& password, CUI& ui)
{
    CProgress progress(ui);
    CBFXCONTEXT* sink = progress.Sink();
    ProgressScope range(sink);
    (void)range.Begin(100.0);   // a cancel is answered by the write's first report
    ProgressStep step(sink, 100.0);
    return session.Write(target, password, sink);
}

// The road once the session is open: the message read into it, the package made, the message
// changed. The session is closed by the caller.
int EncryptIntoSession(CUI& ui, const CExtendedMapi& mapi, IMessage* message, QALT& session,
                       const CPassword& password, bool cabinet)
{
    TStrW text;
    int result = mapi.GetMessageBody(message, text);
    if (result != RESULT_SUCCESS) {
        // an empty text in the package would lose the message once its body is replaced
        ui.ErrorDlg(LoadStringTableText(L"IDS_QIW_ERR_READBODY"), result);
        return result;
    }
    // UTF-8 text (type 110), as the Send road stores it: the form the self-decrypting program
    // reads the message in, whatever the code page holds of it
    CVariant body;
    body.SetUTF8(text);
    session.GetPayload().SetChild(PACKAGE_KEY_MESSAGE, body, true);
    TArray<ULONG> packed;
    TStrW refused;
    result = mapi.SaveAttachmentsToFolder(message, session.GetWorkFolder(), packed, refused);
    if (result != RESULT_SUCCESS) {
        // the message keeps every attachment: none of it leaves while one stays in the clear
        if (!refused.IsEmpty())
            ui.ErrorDlg(FormatChecked(LoadStringTableText(L"IDS_QIW_ERR_ATTACHMENT"), {refused}), result);
        return result;
    }

    const TStrW folder = Encryption::MakeUniqueFileName(L"", L"Velmorak_");
    const DWORD attributes = folder.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(MakeBackslashPath(folder));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ShowInternalMessage(L"Error creating temporary directory.");
        return RESULT_ERROR;
    }
    CRemovedFolder removed(folder);
    const TStrW encrypted = folder + L"velmorak.zub";
    result = WriteSession(session, encrypted, password, ui);
    if (result != RESULT_SUCCESS) {
        ShowInternalMessage(L"QALT.Write returned %i", result);
        return result;
    }
    const TStrW package = folder + (cabinet ? L"velmorak.cab" : L"velmorak.exe");
    result = BuildSelfExtractor(package, encrypted);
    (void)DeleteFileObject(encrypted); // the package holds it now, or nothing does
    if (result != RESULT_SUCCESS) {
        ShowInternalMessage(L"SelfExtractorBuilder returned %i", result);
        return result;
    }

    // Only now does the message change: the package first, then the bodies, then the packed
    // attachments go, so that a refusal before that leaves the message as it was.
    ULONG added = 0;
    result = mapi.AddFileAttachment(message, package, GetFileNameComponent(package), &added);
    if (result != RESULT_SUCCESS)
        return result;
    TArray<ULONG> packageOnly;
    packageOnly.Add(added);
    result = mapi.SetMessageBody(message, LoadStringTableText(L"IDS_QIW_BODY_REPLACEMENT"));
    if (result != RESULT_SUCCESS) {
        (void)mapi.RemoveAttachments(message, packageOnly); // the refusal is the answer either way
        ui.ErrorDlg(LoadStringTableText(L"IDS_QIW_ERR_SETBODY"), result);
        return result;
    }
    result = mapi.RemoveAttachments(message, packed);
    if (result != RESULT_SUCCESS)
        (void)mapi.RemoveAttachments(message, packageOnly); // the failure is the answer either way
    return result;
}

} // namespace

int EncryptMessage(CUI& ui, IMessage* message)
{
    if (!message)
        return RESULT_PARAMETER_INVALID;
    CExtendedMapi mapi;
    int result = mapi.Load();
    if (result != RESULT_SUCCESS)
        return result;

    CPassword password;
    CProduct* product = ui.GetProductObject();
    // the recipient types the password as it was chosen here: the typed text, not its hashed
    // form, is what the package is encrypted with
    CNewPasswordOptions options;
    options.plainPassword = 1;
    if (ui.GetNewPasswordDlg(LoadStringTableText(L"IDS_QIW_DLG_SETPASSWORD"), password,
                             product ? product->GetPasswordPolicy() : nullptr, options) != RESULT_SUCCESS)
        return RESULT_USER_CANCELED;
    CEmailEncryptionConfig config;
    UseProductConfig(ui, config);
    const bool cabinet = config.ReadFileType() == FILETYPE_CABINET;

    QALT session;
    result = session.Open(L"");
    if (result != RESULT_SUCCESS) {
        ShowInternalMessage(L"QALT.Open failed error = %i", result);
        return result;
    }
    const TStrW work = session.GetWorkFolder();
    result = EncryptIntoSession(ui, mapi, message, session, password, cabinet);
    // the working folder holds plain copies of the attachments: a wipe that fails is told
    const int closed = session.Close(nullptr);
    if (closed != RESULT_SUCCESS) {
        ui.ErrorDlg(FormatChecked(LoadStringTableText(L"IDS_QIW_ERR_WIPE"), {MakeBackslashPath(work)}), closed);
        if (result == RESULT_SUCCESS)
            result = closed;
    }
    return result;
}

} // namespace Velmorak::EmailEncryption
