// The mail package's three layers (session, builder, dialogs) and the Send road.
#include "features/emailencryption/package/MailPackage.h"
#include "core/base/Reference.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/text/FormatChecked.h"
#include "core/variants/VariantDatabase.h"
#include "crypto/base/Progress.h"
#include "crypto/base/ProgressDispatcher.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/body/MailBodyTemplate.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/mapi/MailHandOver.h"
#include "product/framework/Product.h"
#include "product/ui/DontShowStore.h"
#include "product/ui/PasswordService.h"
#include "product/ui/ProgressDlg.h"
#include "product/ui/UI.h"
#include "sfx/builder/SelfExtractorBuilder.h"
#include <windows.h>
#include <memory>

namespace Velmorak::EmailEncryption {

using Encryption::QALT;

namespace {

const wchar_t kUseCabKey[] = L"EmailEncryption_UseCabForSending";

bool IsExistingFile(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFolder(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name under which an entry goes into the folder: its own, or the next free numbered form
// ("name (2).ext") when an earlier entry took it, so that no entry replaces another.
TStrW FreeNameIn(const TStrW& folder, const TStrW& name, bool isFolder)
{
    TStrW candidate = name;
    const int dot = isFolder ? -1 : name.ReverseFind(L'.');
    const TStrW stem = dot > 0 ? name.Left(dot) : name;
    const TStrW extension = dot > 0 ? name.Mid(dot) : TStrW();
    TStrW title = stem;
    while (GetFileAttributesW(MakeBackslashPath(folder + candidate)) != INVALID_FILE_ATTRIBUTES) {
        title = MakeNextTitle(title);
        candidate = title + extension;
    }
    return candidate;
}

int CopyEntry(const TStrW& entry, const TStrW& workFolder, ICBFX* sink)
{
    if (IsExistingFile(entry)) {
        const TStrW source = MakeSlashPath(RemoveTrailingSlash(entry));
        const TStrW name = FreeNameIn(workFolder, GetFileNameComponent(source), false);
        ProgressStep step(sink, 100.0);
        return Encryption::CopyFileWithProgress(sink, source, workFolder + name, 0, 1, 0);
    }
    if (IsExistingFolder(entry)) {
        const TStrW source = MakeSlashDirectoryPath(entry);
        const TStrW name = FreeNameIn(workFolder, GetFileNameComponent(RemoveTrailingSlash(source)), true);
        ProgressStep step(sink, 100.0);
        return Encryption::CopyFolderTree(source, workFolder + name + L"/", 0, 1, 0, sink);
    }
    return RESULT_SUCCESS; // gone since it was listed: the others still go
}

// The builder takes narrow paths: the exact ANSI form, else the short form of the path (or,
// for a file that does not exist yet, of its folder with the name's exact form).
bool NarrowPathForBuilder(const TStrW& path, TStrA& narrow)
{
    const TStrW windows = MakeBackslashPath(path);
    if (ConvertToExactAnsi(windows, narrow))
        return true;
    auto shortForm = [](const TStrW& full, TStrW& out) {
        const DWORD length = GetShortPathNameW(full, nullptr, 0);
        if (length == 0)
            return false;
        std::unique_ptr<wchar_t[]> buffer(new wchar_t[length + 1]);
        if (GetShortPathNameW(full, buffer.get(), length + 1) == 0)
            return false;
        out = buffer.get();
        return true;
    };
    TStrW shortPath;
    if (GetFileAttributesW(windows) != INVALID_FILE_ATTRIBUTES)
        return shortForm(windows, shortPath) && ConvertToExactAnsi(shortPath, narrow);
    const int slash = windows.ReverseFind(L'\\');
    TStrA name;
    if (slash < 0 || !ConvertToExactAnsi(windows.Mid(slash + 1), name) || !shortForm(windows.Left(slash + 1), shortPath))
        return false;
    TStrA folder;
    if (!ConvertToExactAnsi(shortPath, folder))
        return false;
    narrow = folder + name;
    return true;
}

} // namespace

TStrW MakeTemporaryPackagePath()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    const TStrW folder = MakeSlashDirectoryPath(length ? temp : L".");
    for (DWORD n = GetTickCount() % 1000000, tries = 0; tries < 10000; ++n, ++tries) {
        wchar_t name[32] = {};
        wsprintfW(name, L"~%lu.zub", (unsigned long)n);
        const TStrW path = folder + name;
        // made here, or taken by another road of the same tick: the next number then
        const HANDLE reserved = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (reserved != INVALID_HANDLE_VALUE) {
            CloseHandle(reserved);
            return path;
        }
    }
    return TStrW();
}

int WriteEncryptedPackage(const TArray<TStrW>* files, const wchar_t* target, const CPassword& password,
                          const wchar_t* text, CBFXCONTEXT* sink)
{
    if (!files)
        return RESULT_PARAMETER_INVALID;
    ProgressScope range(sink);
    (void)range.Begin(100.0);   // a cancel is answered by the first step's report
    QALT session;
    int result = session.Open(L"");
    if (result != RESULT_SUCCESS)
        return result;
    const TStrW work = session.GetWorkFolder();
    {
        ProgressStep step(sink, 40.0);
        ProgressScope entries(sink);
        (void)entries.Begin(100.0 * files->GetCount());   // as the range above
        for (int i = 0; i < files->GetCount() && result == RESULT_SUCCESS; ++i) {
            result = CopyEntry((*files)[i], work, sink);
            if (result == RESULT_SUCCESS)
                result = entries.SetPosition(100.0 * (i + 1));
        }
    }
    if (result != RESULT_SUCCESS) {
        (void)session.Close(nullptr);   // the copy's failure is the one the user needs to hear of
        return result;
    }
    (void)range.SetPosition(40.0);   // the copies are made: a cancel now is answered by the write
    {
        ProgressStep step(sink, 60.0);
        if (text && *text) {
            // UTF-8 text (type 110): the form the self-decrypting program reads the message in
            CVariant message;
            message.SetUTF8(text);
            session.GetPayload().SetChild(PACKAGE_KEY_MESSAGE, message, true);
        }
        result = session.Write(target, password, sink);
    }
    // the working folder holds plain copies of the files: a package beside copies left unshredded
    // is no success
    const int closed = session.Close(nullptr);
    if (result == RESULT_SUCCESS)
        result = closed;
    if (result == RESULT_SUCCESS)
        (void)range.SetPosition(100.0);   // the package is done: a cancel now has nothing to stop
    return result;
}

int BuildSelfExtractor(const wchar_t* output, const wchar_t* encryptedFile)
{
    TStrA narrowOutput, narrowInput;
    if (!NarrowPathForBuilder(output, narrowOutput) || !NarrowPathForBuilder(encryptedFile, narrowInput))
        return RESULT_PARAMETER_INVALID;
    return int(VelmorakSelfExtractorBuilder_Build(narrowOutput, narrowInput));
}

int BuildPackageFile(const wchar_t* output, const CPassword& password, const TArray<TStrW>* files,
                     const wchar_t* text, CBFXCONTEXT* sink)
{
    if (password.GetPassword().IsEmpty())
        return RESULT_ENCRYPTION_PASSWORD;
    const TStrW temporary = MakeTemporaryPackagePath();
    if (temporary.IsEmpty())
        return RESULT_FILE_CREATE_ERROR;
    ProgressScope range(sink);
    (void)range.Begin(100.0);   // as in WriteEncryptedPackage
    int result;
    {
        ProgressStep step(sink, 100.0);
        result = WriteEncryptedPackage(files, temporary, password, text, sink);
    }
    if (result != RESULT_SUCCESS) {
        (void)DeleteFileObject(temporary); // a write that failed late may have left it
        return result;
    }
    (void)range.SetPosition(100.0);   // the encrypted file is done; the build below is not cancelled
    result = BuildSelfExtractor(output, temporary);
    (void)DeleteFileObject(temporary);   // encrypted: a leftover gives nothing away
    return result;
}

int CreateMailPackage(CUI& ui, const wchar_t* output, const TArray<TStrW>* files, const wchar_t* text)
{
    CPassword password;
    CProduct* product = ui.GetProductObject();
    IPasswordPolicy* policy = product ? product->GetPasswordPolicy() : nullptr;
    // the recipient types the password into the program as it was chosen here: the typed text,
    // not its hashed form, is what the package is encrypted with
    CNewPasswordOptions options;
    options.plainPassword = 1;
    if (ui.GetNewPasswordDlg(LoadStringTableText(L"IDS_QIW_DLG_SETPASSWORD"), password, policy, options) !=
        RESULT_SUCCESS)
        return RESULT_USER_CANCELED;
    const std::unique_ptr<IProgressDlg> dialog = ui.CreateProgressDlg(LoadStringTableText(L"IDS_DLG_WAIT"), 1);
    CBFXCONTEXT* sink = dialog ? dialog->GetDispatcher() : nullptr;
    if (dialog)
        dialog->Show();
    int result;
    {
        ProgressScope range(sink);
        (void)range.Begin(100.0);   // as in WriteEncryptedPackage
        ProgressStep step(sink, 100.0);
        result = BuildPackageFile(output, password, files, text, sink);
    }
    if (result != RESULT_SUCCESS) {
        // the text is the string table's: its conversions are filled only when they fit
        const TStrW message = FormatChecked(LoadStringTableText(L"IDS_QIW_ERR_CREATEVOP"),
                                            {MakeBackslashPath(output), result});
        ui.ErrorDlg(message, result);
    }
    return result;
}

int CheckMailHasData(const TArray<TStrW>* files, const wchar_t* text, CUI& ui)
{
    if (files)
        for (int i = 0; i < files->GetCount(); ++i)
            if (IsExistingFile((*files)[i]) || IsExistingFolder((*files)[i]))
                return RESULT_SUCCESS;
    for (const wchar_t* c = text; c && *c; ++c)
        if (*c != L' ' && *c != L'\t')
            return RESULT_SUCCESS;
    (void)ui.ShowInformation(LoadStringTableText(L"IDS_QIW_MSG_NODATA"), L"", 0);   // a notice: the refusal follows
    return RESULT_ERROR;
}

void UseProductConfig(CUI& ui, CEmailEncryptionConfig& config)
{
    if (CProduct* product = ui.GetProductObject())
        if (CConfig* productConfig = product->GetConfig())
            config.SetPath(productConfig->GetPath());
}

int SendEncryptedMail(CUI& ui, const TArray<TStrW>* files, const wchar_t* text)
{
    int result = CheckMailHasData(files, text, ui);
    if (result != RESULT_SUCCESS)
        return result;

    CEmailEncryptionConfig config;
    UseProductConfig(ui, config);
    bool cabinet = config.ReadFileType() == FILETYPE_CABINET;
    if (!cabinet && ReadDontShowValue(ui, kUseCabKey) == 0)
        cabinet = ui.AskYesNo(LoadStringTableText(L"IDS_QIW_ASK_USECABFORSENDING"), 1, kUseCabKey, 1) != 0;
    config.WriteFileType(cabinet ? FILETYPE_CABINET : FILETYPE_PROGRAM);

    const TStrW folder = Encryption::MakeUniqueFileName(L"", L"vop_");
    if (folder.IsEmpty()) {
        ui.ErrorDlg(FormatChecked(LoadStringTableText(L"IDS_QIW_ERR_CREATEVOP"), {TStrW(L"vop_"), RESULT_DIRECTORY_CREATE_ERROR}),
                    RESULT_DIRECTORY_CREATE_ERROR);
        return RESULT_DIRECTORY_CREATE_ERROR;
    }
    const TStrW output = folder + (cabinet ? L"velmorak.cab" : L"velmorak.exe");
    result = CreateMailPackage(ui, output, files, text);
    if (result != RESULT_SUCCESS) {
        (void)DeleteDirectoryTree(folder); // the failure has been shown
        return result;
    }
    TStrW body;
    (void)LoadMailBodyTemplate(body, cabinet ? 1 : 0);   // without the template the mail goes with an empty body
    result = SendMailWithAttachment(L"", L"", body, output);
    (void)DeleteFileObject(output);   // the package is encrypted: a leftover gives nothing away
    (void)DeleteDirectoryTree(folder);   // likewise
    if (result != RESULT_SUCCESS && result != RESULT_USER_CANCELED)
        ui.ErrorDlg(LoadStringTableText(L"IDS_QIW_ERR_SENDMAIL"), result);
    return result;
}

} // namespace Velmorak::EmailEncryption
