// The installation steps of a downloaded update.
#include "features/update/install/UpdateInstall.h"
#include "core/system/ProcessStart.h"
#include "core/text/HexDigit.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/system/Guid.h"
#include "crypto/hashes/Sha256.h"
#include "product/framework/ProductGuid.h"
#include <cstring>
#include <vector>

namespace Velmorak {

namespace {

bool IsPlainNameCharacter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' ||
           c == L'-' || c == L'_';
}

// The 32 bytes of a hash written as 64 hexadecimal digits; false for any other text.
bool ParseSha256(const wchar_t* text, uint8_t digest[32])
{
    if (!text || wcslen(text) != 64)
        return false;
    for (int i = 0; i < 32; ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        digest[i] = uint8_t(high << 4 | low);
    }
    return true;
}

} // namespace

bool CSetupFolderSecurity::Build()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return false;
    const CKernelHandle token(opened);
    DWORD size = 0;
    (void)GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);   // learns the size
    m_user.resize(size ? size : 1);
    const bool haveUser = size && GetTokenInformation(token.Get(), TokenUser, m_user.data(), size, &size);
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (!haveUser || !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                               0, 0, 0, &m_admins))
        return false;
    PSID user = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
    const DWORD aclSize =
        sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) + GetLengthSid(user) + GetLengthSid(m_admins);
    m_acl.resize(aclSize);
    ACL* acl = reinterpret_cast<ACL*>(m_acl.data());
    const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    return InitializeAcl(acl, aclSize, ACL_REVISION) &&
           AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, GENERIC_ALL, user) &&
           AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, GENERIC_ALL, m_admins) &&
           InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

CSetupFolderSecurity::~CSetupFolderSecurity()
{
    if (m_admins)
        FreeSid(m_admins);
}

int CSetupFolder::Create(const wchar_t* parent)
{
    Remove();
    CSetupFolderSecurity security;
    if (!security.Build())
        return RESULT_FILE_CREATE_ERROR;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.Descriptor(), FALSE};
    static LONG serial = 0;
    // a name someone made first is theirs, with their access list: take another
    for (int attempt = 0; attempt < 16; ++attempt) {
        TStrW path;
        path.Format(L"%lsVelmorakSetup%08lX%04lX", parent ? parent : L"", GetTickCount() ^ GetCurrentProcessId(),
                    static_cast<unsigned long>(InterlockedIncrement(&serial) & 0xFFFF));
        if (CreateDirectoryW(MakeBackslashPath(path), &attributes)) {
            m_path = path + L"/";
            return RESULT_SUCCESS;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return RESULT_FILE_CREATE_ERROR;
}

void CSetupFolder::Remove()
{
    if (m_path.IsEmpty())
        return;
    const TStrW folder = MakeBackslashPath(m_path);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(folder + L"*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                (void)DeleteFileW(folder + found.cFileName);   // what stays, stays private
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    (void)RemoveDirectoryW(folder);   // a setup that left files keeps the folder
    m_path.Empty();
}

TStrW UpdateFileNameOf(const wchar_t* address)
{
    TStrW name = TStrW(address ? address : L"").SpanExcluding(L"?#");
    const int slash = name.ReverseFind(L'/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    if (name.GetLength() <= 4 || TStrW(name.Right(4)).MakeLower() != L".exe")
        return TStrW();
    for (int i = 0; i < name.GetLength(); ++i)
        if (!IsPlainNameCharacter(name[i]))
            return TStrW();
    return name;
}

int RunProgram(const wchar_t* program, const wchar_t* arguments, const CProcessRunOptions& options, DWORD& exitCode)
{
    exitCode = 0;
    TStrW commandLine;
    if (MakeCommandLine(program, arguments, commandLine) != RESULT_SUCCESS)
        return 1;   // a program no command line can name is not started
    return RunProcessAndWait(commandLine, options, &exitCode, true);
}

int RunMsiexecCommand(const wchar_t* arguments)
{
    const TStrW program = GetWindowsSystemDir() + L"msiexec.exe";
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(program));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_MSIEXEC_NOTFOUND;
    ShowInternalMessage(L"%ls", program.GetBuffer());
    ShowInternalMessage(L"%ls", arguments ? arguments : L"");
    DWORD exitCode = 0;
    if (RunProgram(program, arguments, CProcessRunOptions(), exitCode) != 0)
        return RESULT_MSIEXEC_LAUNCH_FAILED;
    return exitCode != 0 ? RESULT_MSIEXEC_FAILED : RESULT_SUCCESS;
}

TStrW UninstallArguments(const wchar_t* productId)
{
    const GUID code = CreateGuidFromName(productId ? productId : L"", 16, 0);
    return L"/x " + GuidToString(code, true) + L" /qb!-";
}

int UninstallProduct(const wchar_t* productId)
{
    return RunMsiexecCommand(UninstallArguments(productId));
}

TStrW SetupArguments(const wchar_t* folder, const wchar_t* language)
{
    TStrW arguments;
    LCID lcid = 0;
    // a language the table does not know gets no switch: the setup picks its own
    if (language && *language && GetLCIDFromLanguage(language, lcid) == RESULT_SUCCESS)
        arguments.Format(L"/L%u ", unsigned(lcid));
    TStrW target = MakeBackslashPath(folder ? folder : L"");
    while (target.GetLength() > 0 && target[target.GetLength() - 1] == L'\\')
        target = target.Left(target.GetLength() - 1);
    return arguments + L"/S /V\"/qn+ INSTALLDIR=\\\"" + target + L"\\\"\"";
}

int InstallUpdateFile(const wchar_t* file, const wchar_t* folder, const wchar_t* language)
{
    const TStrW path(file ? file : L"");
    const int dot = path.ReverseFind(L'.');
    if (dot < 0 || TStrW(path.Mid(dot)).MakeLower() != L".exe")
        return RESULT_NOT_SUPPORTED;
    const TStrW arguments = SetupArguments(folder, language);
    ShowInternalMessage(L"%ls", arguments.GetBuffer());
    // the current folder is searched for libraries too: it is the setup's own
    const int slash = MakeSlashPath(path).ReverseFind(L'/');
    const TStrW ownFolder = slash >= 0 ? TStrW(MakeSlashPath(path).Left(slash + 1)) : TStrW();
    CProcessRunOptions options;
    options.workingDirectory = ownFolder.IsEmpty() ? nullptr : ownFolder.GetBuffer();
    DWORD exitCode = 0;
    const int started = RunProgram(path, arguments, options, exitCode);
    if (started != 0) {
        ShowInternalMessage(L"result was %i", started);
        return RESULT_UPDATE_LAUNCH_FAILED;
    }
    return exitCode != 0 ? RESULT_INSTALLATION_FAILED : RESULT_SUCCESS;
}

int CCheckedUpdateFile::Open(const wchar_t* path, const wchar_t* expectedSha256)
{
    Close();
    uint8_t expected[32];
    if (!ParseSha256(expectedSha256, expected))
        return RESULT_DOWNLOAD_FAILED;
    // readers may share it; nobody may write, rename or delete it while it is held
    m_file.Reset(CreateFileW(MakeBackslashPath(path ? path : L""), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!m_file)
        return RESULT_DOWNLOAD_FAILED;
    Encryption::CSha256 hash;
    static const DWORD kChunk = 64 * 1024;
    std::vector<uint8_t> buffer(kChunk);
    DWORD got = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(m_file.Get(), buffer.data(), kChunk, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        hash.Update(buffer.data(), got);
    }
    uint8_t actual[32];
    hash.Final(actual);
    if (!ok || memcmp(actual, expected, sizeof(actual)) != 0) {
        Close();
        return RESULT_DOWNLOAD_FAILED;
    }
    return RESULT_SUCCESS;
}

void CCheckedUpdateFile::Close()
{
    m_file.Reset();
}

} // namespace Velmorak
