// A tmpfs per mount, made by the host's mount(8) through /bin/sh. Wine starts a Unix program
// without a process handle to wait on, so the shell writes its exit status into an answer file
// beside the folder (renamed into place when complete), which this side waits for.
#include "standins/kryvol/OwnVolume.h"
#include "standins/kryvol/WineDrive.h"
#include "standins/kryvol/include/kryvolapi.h"
#include <windows.h>
#include <string>

namespace Velmorak {
namespace Kryvol {

namespace {

// The shell ends within moments; this only bounds a host that never answers.
const DWORD kAnswerWaitMs = 120000;
const DWORD kAnswerPollMs = 10;

// A Unix path in single quotes for the shell. The script travels inside double quotes on a
// Windows command line, so a path with a quote or a backslash is not taken.
bool Quoted(const std::string& path, std::string& quoted)
{
    if (path.empty() || path.find_first_of("'\"\\") != std::string::npos)
        return false;
    quoted = "'" + path + "'";
    return true;
}

// Says why the host refused; a null what says nothing (a refusal the caller expects).
void Tell(const wchar_t* what, const std::wstring& folder)
{
    if (!what)
        return;
    OutputDebugStringW((std::wstring(L"kryvol: the host refused to ") + what + L" the volume of " + folder +
                        L" (the engine needs the right to mount)\n").c_str());
}

// Runs the shell commands, in which every "@" stands for the quoted folder; 0 when they ended
// with status 0, else KRYVOL_ERROR.
int RunOnFolder(const std::wstring& folder, const std::string& commands, const wchar_t* what)
{
    const std::wstring answer = folder + L".answer";
    DeleteFileW(answer.c_str());
    std::string unixFolder, unixAnswer;
    const std::wstring shell = DosPathOfUnix("/bin/sh");
    if (shell.empty() || !Quoted(UnixPathOf(folder), unixFolder) || !Quoted(UnixPathOf(answer), unixAnswer)) {
        Tell(what, folder);
        return KRYVOL_ERROR;
    }
    std::string body;
    for (char c : commands)
        body += c == '@' ? unixFolder : std::string(1, c);
    const std::string partial = unixAnswer.substr(0, unixAnswer.size() - 1) + ".new'";
    const std::string script = "PATH=/usr/sbin:/usr/bin:/sbin:/bin; export PATH; { " + body +
                               "; } >/dev/null 2>&1; echo $? >" + partial + "; mv " + partial + " " + unixAnswer;
    std::wstring command = L"\"" + shell + L"\" -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &process)) {
        Tell(what, folder);
        return KRYVOL_ERROR;
    }
    // Wine starts a Unix program as no Windows process: the fields of the answer hold leftovers,
    // among them the values of handles that Wine opened and closed meanwhile, which another
    // thread may hold by now. Nothing of it is ours to close.
    for (DWORD waited = 0; GetFileAttributesW(answer.c_str()) == INVALID_FILE_ATTRIBUTES; waited += kAnswerPollMs) {
        if (waited >= kAnswerWaitMs) {
            Tell(what, folder);
            return KRYVOL_ERROR;
        }
        Sleep(kAnswerPollMs);
    }
    char text[16] = {};
    DWORD got = 0;
    HANDLE file = CreateFileW(answer.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        (void)ReadFile(file, text, sizeof(text) - 1, &got, nullptr);
        CloseHandle(file);
    }
    DeleteFileW(answer.c_str());
    if (got == 0 || text[0] != '0' || (text[1] != '\n' && text[1] != 0)) {
        Tell(what, folder);
        return KRYVOL_ERROR;
    }
    return KRYVOL_OK;
}

} // namespace

int MountOwnVolume(const std::wstring& folder, uint64_t sizeKiB)
{
    const std::string size = std::to_string(sizeKiB > 1 ? sizeKiB : 1);
    return RunOnFolder(folder, "mount -t tmpfs -o size=" + size + "k,mode=0755 kryvol @", L"mount");
}

int MakeOwnVolumeReadOnly(const std::wstring& folder)
{
    // the missing write rights make Wine refuse deletions too, which a read-only mount alone
    // would accept and then not carry out
    return RunOnFolder(folder, "chmod -R a-w @ && { ! mountpoint -q @ || mount -o remount,ro @; }", L"protect");
}

int MakeOwnVolumeWritable(const std::wstring& folder)
{
    return RunOnFolder(folder, "{ ! mountpoint -q @ || mount -o remount,rw @; } && chmod -R u+w @", L"unprotect");
}

int UnmountOwnVolume(const std::wstring& folder)
{
    // a volume in use is the caller's to handle: the refusal is no fault of the host's
    return RunOnFolder(folder, "if mountpoint -q @; then umount @; fi", nullptr);
}

int DetachOwnVolume(const std::wstring& folder)
{
    return RunOnFolder(folder, "if mountpoint -q @; then umount @ || umount -l @; fi", L"unmount");
}

} // namespace Kryvol
} // namespace Velmorak
