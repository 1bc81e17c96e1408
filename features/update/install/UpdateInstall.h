// Installing a downloaded update: the installed product removed through Windows Installer, the
// setup program run silently into the program's folder, and the checks that come first: a plain
// setup file name, and a file whose SHA-256 is the one the signed update information names.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/system/ProcessRun.h"
#include "core/text/Str.h"
#include <windows.h>
#include <vector>

namespace Velmorak {

// The name of the update file from its address: the text after the last '/' (the whole address
// without one), query and fragment left out. Empty unless it is a plain name of letters,
// digits, '.', '-' and '_' that ends in ".exe" (any case).
TStrW UpdateFileNameOf(const wchar_t* address);

// Runs "\"<program in '\' form>\" <arguments>" and waits on a worker thread while this thread
// dispatches its window messages. RunProcessAndWait's result (0 started, 1 not).
[[nodiscard]] int RunProgram(const wchar_t* program, const wchar_t* arguments, const CProcessRunOptions& options,
                             DWORD& exitCode);

// msiexec.exe of the system folder with the arguments: 901 when it is not there, 902 when it
// did not start, 900 when it ended with another code than 0, else 0.
[[nodiscard]] int RunMsiexecCommand(const wchar_t* arguments);
// "/x {<product code>} /qb!-": the product code is the GUID made from the product identifier
// with the words 16 and 0.
TStrW UninstallArguments(const wchar_t* productId);
[[nodiscard]] int UninstallProduct(const wchar_t* productId);

// The access list of the setup's folder: full control for the current user and the
// administrators, passed on to what the folder holds; nothing inherited from its parent.
class CSetupFolderSecurity {
public:
    CSetupFolderSecurity() = default;
    ~CSetupFolderSecurity();
    CSetupFolderSecurity(const CSetupFolderSecurity&) = delete;
    CSetupFolderSecurity& operator=(const CSetupFolderSecurity&) = delete;

    // False when the user's identity or the list cannot be had.
    bool Build();
    SECURITY_DESCRIPTOR* Descriptor() { return &m_descriptor; }

private:
    std::vector<BYTE> m_user;   // TOKEN_USER
    std::vector<BYTE> m_acl;
    PSID m_admins = nullptr;
    SECURITY_DESCRIPTOR m_descriptor = {};
};

// A fresh folder for the setup to run from, which only the current user and the administrators
// can write (its own access list, nothing inherited): no other program of the user can place a
// library beside the setup that the setup would load. Removed with what it holds at the end of
// its scope.
class CSetupFolder {
public:
    CSetupFolder() = default;
    ~CSetupFolder() { Remove(); }
    CSetupFolder(const CSetupFolder&) = delete;
    CSetupFolder& operator=(const CSetupFolder&) = delete;

    // Creates a folder of a new name below parent ('/' form with the final '/'): 0, or
    // RESULT_FILE_CREATE_ERROR when none could be made (a name that exists is never reused).
    [[nodiscard]] int Create(const wchar_t* parent);
    // '/' form with the final '/'; empty before Create.
    const TStrW& Path() const { return m_path; }
    void Remove();

private:
    TStrW m_path;
};

// The setup's switches: "/L<locale> " when the language is one of the nine, then
// /S /V"/qn+ INSTALLDIR=\"<folder in '\' form, without the final separator>\"".
TStrW SetupArguments(const wchar_t* folder, const wchar_t* language);
// 50 when the file's extension is not ".exe" (any case); 910 when the setup did not start,
// 911 when it ended with another code than 0, else 0. The setup runs in its own folder, so that
// it finds its libraries there and nowhere else.
[[nodiscard]] int InstallUpdateFile(const wchar_t* file, const wchar_t* folder, const wchar_t* language);

// The update file held open for reading while others may only read it, from its check to the
// start of the setup: nobody can change or replace the checked file before it runs.
class CCheckedUpdateFile {
public:
    CCheckedUpdateFile() = default;
    ~CCheckedUpdateFile() = default;
    CCheckedUpdateFile(const CCheckedUpdateFile&) = delete;
    CCheckedUpdateFile& operator=(const CCheckedUpdateFile&) = delete;

    // Opens the file and compares its SHA-256 with the expected one (64 hexadecimal digits,
    // any case): 0 when they agree, RESULT_DOWNLOAD_FAILED when the file cannot be opened or
    // read, the expected value is no such text, or the hashes differ (the file is closed then).
    [[nodiscard]] int Open(const wchar_t* path, const wchar_t* expectedSha256);
    void Close();
    bool IsOpen() const { return bool(m_file); }

private:
    CKernelHandle m_file;
};

} // namespace Velmorak
