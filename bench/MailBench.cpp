// The Send road of the mail package for bench/run-mail.sh: the files of a folder encrypted, made
// into a cabinet holding the self-decrypting program, handed to the stand-in mail client (which
// answers at once and stores the mail) and the working files removed. The road is one call; the
// encryption and the builder are also timed on their own, through the calls the road makes, so
// that the share of each can be told. What is left of the road after them is the hand-over and
// the clean-up.
//   mail_bench <source folder> <work folder>   (Windows paths, the work folder empty)
// Prints "mail-encrypt", "mail-build" and "mail-road" in seconds and "mail-stored", the bytes of the
// stored mail.
#include "bench/BenchTiming.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/package/MailPackage.h"
#include "features/emailencryption/testing/MailClient.h"
#include "features/emailencryption/testing/MapiSetting.h"
#include "product/testing/TestProductUI.h"
#include "shredding/EngineShredder.h"
#include <windows.h>
#include <cstdio>
#include <string>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;

namespace {

const wchar_t* const PASSWORD = L"P";

// The user of the road: types the password, says yes to every question and sees nothing.
class CBenchUI : public CUI {
public:
    int GetNewPasswordDlg(const wchar_t*, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        password.SetPassword(PASSWORD);
        return RESULT_SUCCESS;
    }
    int AskYesNo(const wchar_t*, int, const wchar_t*, int) override { return 1; }
    int ShowInformation(const wchar_t*, const wchar_t*, int) override { return RESULT_SUCCESS; }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        fwprintf(stderr, L"road error %d: %ls\n", code, message ? message : L"");
    }
};

long long FileBytes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void SetVariable(const wchar_t* name, const std::wstring& value)
{
    SetEnvironmentVariableW(name, value.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fwprintf(stderr, L"usage: mail_bench <source folder> <work folder>\n");
        return 2;
    }
    std::wstring source = argv[1], work = argv[2];
    while (!source.empty() && (source.back() == L'\\' || source.back() == L'/'))
        source.pop_back();
    while (!work.empty() && (work.back() == L'\\' || work.back() == L'/'))
        work.pop_back();
    const std::wstring temp = work + L"\\temp";
    CreateDirectoryW(temp.c_str(), nullptr);
    SetVariable(L"TMP", temp);
    SetVariable(L"TEMP", temp);
    SetVariable(L"VELMORAK_MAPI_LOG", work + L"\\mail.log");
    SetVariable(L"VELMORAK_MAILBOX", work + L"\\mailbox");
    SetVariable(L"VELMORAK_MAIL_ANSWER", L"send");

    // the product as the program has it, a configuration of its own and the stand-in client
    InstallShredEngine();
    CTestProductUI env;
    CTestRegistryKey key;
    if (!env.m_product) {
        fwprintf(stderr, L"no product\n");
        return 1;
    }
    env.m_product->GetConfig()->SetPath(key.Path());
    CBenchUI ui;
    (void)ui.SetProduct(env.m_product.get()); // the answer is the interface version; a mismatch was reported
    ui.CopyFrom(&env.m_ui);
    Testing::CRegisteredMailClient client;
    Testing::CMapiSetting mapi(L"1");
    if (!client.Registered()) {
        fwprintf(stderr, L"the stand-in mail client is not beside the program\n");
        return 1;
    }
    CEmailEncryptionConfig config;
    config.SetPath(key.Path());
    config.WriteFileType(FILETYPE_CABINET);

    TArray<TStrW> files;
    files.Add(TStrW(source.c_str()));
    CPassword password;
    password.SetPassword(PASSWORD);

    // the road's first two steps on their own
    const std::wstring encrypted = work + L"\\steps.zub", cabinet = work + L"\\steps.cab";
    double start = Bench::Now();
    int result = WriteEncryptedPackage(&files, encrypted.c_str(), password, L"", nullptr);
    const double encrypt = Bench::Now() - start;
    if (result != RESULT_SUCCESS) {
        fwprintf(stderr, L"encryption failed: %d\n", result);
        return 1;
    }
    start = Bench::Now();
    result = BuildSelfExtractor(cabinet.c_str(), encrypted.c_str());
    const double build = Bench::Now() - start;
    if (result != RESULT_SUCCESS) {
        fwprintf(stderr, L"building failed: %d\n", result);
        return 1;
    }
    DeleteFileW(encrypted.c_str());
    DeleteFileW(cabinet.c_str());

    // the whole road, the client answering at once
    start = Bench::Now();
    result = SendEncryptedMail(ui, &files, L"");
    const double road = Bench::Now() - start;
    if (result != RESULT_SUCCESS) {
        fwprintf(stderr, L"the road failed: %d\n", result);
        return 1;
    }
    const long long mail = FileBytes(work + L"\\mailbox\\mail1.eml");
    if (mail <= 0) {
        fwprintf(stderr, L"no mail in the mailbox\n");
        return 1;
    }
    for (const wchar_t* name : {L"VELMORAK_MAPI_LOG", L"VELMORAK_MAILBOX", L"VELMORAK_MAIL_ANSWER"})
        SetEnvironmentVariableW(name, nullptr);
    printf("mail-encrypt %.3f\nmail-build %.3f\nmail-road %.3f\nmail-stored %lld\n", encrypt, build, road, mail);
    return 0;
}
