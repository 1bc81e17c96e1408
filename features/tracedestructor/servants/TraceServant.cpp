// The real executor.
#include "features/tracedestructor/servants/TraceServant.h"
#include "core/system/ProcessStart.h"
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/system/KernelHandle.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/placeholders/Placeholder.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/text/Utf8Bytes.h"
#include "crypto/base/ProgressScope.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "features/tracedestructor/servants/FileEventSender.h"
#include "features/tracedestructor/servants/Wipe.h"
#include <shellapi.h>
#include <urlhist.h>
#include <wininet.h>
#include <string>
#include <vector>

namespace Velmorak {

namespace {

const int kCommandLineLength = 32000; // characters, terminator included

// The system's URL history object (the headers declare only its interface).
const CLSID kUrlHistory = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

// Splits an executor key path into its root key and the key below it; RESULT_ITEM_NOTFOUND for
// a root word the executor does not know.
int SplitRegistryPath(const wchar_t* path, HKEY* root, TStrW* key)
{
    *root = ParseRegistryPath(NormaliseRegistryPath(path), *key);
    return *root ? RESULT_SUCCESS : RESULT_ITEM_NOTFOUND;
}

int RegistryErrorCode(LONG error)
{
    return error == ERROR_ACCESS_DENIED ? RESULT_FILE_ACCESSDENIED : RESULT_ERROR;
}

// Writes the bytes to a new file beside the target and puts it in the target's place, so that
// a failed write leaves the old file as it was; the old content is wiped, not left in free
// clusters. RESULT_FILE_WRITE_ERROR when the file could not be replaced.
int ReplaceFileContent(const TStrW& path, const std::vector<unsigned char>& bytes)
{
    return kwz_ReplaceFileWiping(path, std::string(bytes.begin(), bytes.end()), kTraceWipeScheme);
}

void AppendUtf16LE(std::vector<unsigned char>& bytes, const wchar_t* text)
{
    for (; text && *text; ++text) {
        bytes.push_back(static_cast<unsigned char>(*text & 0xFF));
        bytes.push_back(static_cast<unsigned char>((*text >> 8) & 0xFF));
    }
}

// A path the executor may hand to Windows: absolute on a drive, never relative to the current
// folder (the profile functions would even put a bare name into the Windows folder).
bool IsUsablePath(const TStrW& canonical)
{
    return IsAbsoluteDrivePath(canonical);
}

} // namespace

TStrW NormaliseRegistryPath(const wchar_t* path)
{
    TStrW result = MakeSlashPath(path);
    if (!result.IsEmpty() && result.GetBuffer()[0] == L'/')
        result = result.Mid(1);
    if (result.Find(L"HKEY_") != 0)
        result = TStrW(L"HKEY_CURRENT_USER/") + result;
    while (result.Find(L"//") >= 0)
        result = result.Replace(L"//", L"/");
    if (!result.IsEmpty() && result.GetBuffer()[result.GetLength() - 1] == L'/')
        result = result.Left(result.GetLength() - 1);
    return result;
}

CTraceServant::CTraceServant(CDeveloperConfig& developer) : m_simulate(developer.IsSimulateErase() ? 1 : 0) {}

CTraceServant::CTraceServant() : CTraceServant(GetDeveloperConfig()) {}

namespace {

// 0 when a file step may act on the path, else the code the real step answers
int FileRefusal(const TStrW& path)
{
    return IsUsablePath(path) ? int(RESULT_SUCCESS) : int(RESULT_FILESYS_PATH_INVALID);
}

} // namespace

template <class Work, class Refusal>
int CTraceServant::RunStep(Work work, Refusal refusal)
{
    if (!AskHandlersToContinue())
        m_abortResult = RESULT_USER_CANCELED;
    // past the counted steps the position stays on the last one
    if (m_stepIndex + 1 < m_counter.GetCount())
        ++m_stepIndex;
    ProgressStep step(this, 1.0);
    if (m_abortResult)
        return RESULT_USER_CANCELED;
    if (m_simulate)
        return refusal();
    return work();
}

void CTraceServant::Step(uint32_t)
{
    (void)RunStep([] { return RESULT_SUCCESS; }); // a step without work has no result
}

int CTraceServant::ReportWipe(const TStrW& path, int result, int engineCode)
{
    if (result == RESULT_FILE_DELETED_NOT_OVERWRITTEN) {
        TStrW code;
        code.Format(L"%d", engineCode);
        // the log is told, the erase goes on; a line not written is not a failure of the erase
        (void)Log(FormatText(L"{0}: deleted without overwrite (deletion engine: {1})", TArray<TStrW>(path, code)),
                  TRACE_LOG_WARNING, 0);
    }
    return result;
}

int CTraceServant::EraseFile(const wchar_t* input)
{
    const TStrW path = CanonicalFilePath(input);
    return RunStep(
        [&] {
            if (int refused = FileRefusal(path))
                return refused;
            int engineCode = 0;
            const int result = kwz_WipeFile(path, m_scheme, this, &engineCode);
            return ReportWipe(path, result, engineCode);
        },
        [&] { return FileRefusal(path); });
}

int CTraceServant::EraseFolder(const wchar_t* input, int32_t keepFolders)
{
    const TStrW folder = CanonicalFolderPath(input);
    return RunStep(
        [&] {
            if (int refused = CheckFolderErasable(folder))
                return refused;
            int engineCode = 0;
            const int result = kwz_WipeFolder(folder, m_scheme, this, keepFolders, &engineCode);
            return ReportWipe(folder, result, engineCode);
        },
        [&] { return CheckFolderErasable(folder); });
}

int CTraceServant::EraseRegistryValue(const wchar_t* keyPath, const wchar_t* name)
{
    return RunStep([&] {
        HKEY root;
        TStrW path;
        if (int unknown = SplitRegistryPath(keyPath, &root, &path))
            return unknown;
        CRegistryKey key;
        if (key.Open(root, path, KEY_WRITE) != RESULT_SUCCESS)
            return RegistryErrorCode(key.LastOSError());
        const LONG rc = RegDeleteValueW(key.Handle(), name);
        return rc == ERROR_SUCCESS ? int(RESULT_SUCCESS) : RegistryErrorCode(rc);
    });
}

int CTraceServant::EraseRegistryKey(const wchar_t* keyPath)
{
    return RunStep([&] {
        HKEY root;
        TStrW path;
        if (int unknown = SplitRegistryPath(keyPath, &root, &path))
            return unknown;
        return DeleteConfigKeyTree(root, path);
    });
}

int CTraceServant::EraseUrlCacheEntry(const wchar_t* url)
{
    return RunStep([&] { return DeleteUrlCacheEntryW(url) ? int(RESULT_SUCCESS) : int(RESULT_ERROR); });
}

int CTraceServant::EraseUrlHistory()
{
    return RunStep([] {
        Com::TComPtr<IUrlHistoryStg2> history;
        if (FAILED(CoCreateInstance(kUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                                    history.ReceiveVoid())) ||
            !history)
            return int(RESULT_OBJECT_INIT_FAILED);
        const HRESULT cleared = history->ClearHistory();
        return SUCCEEDED(cleared) ? int(RESULT_SUCCESS) : int(RESULT_ERROR);
    });
}

IFileEventSender* CTraceServant::OpenFile(const wchar_t*, uint32_t)
{
    return new CFileEventSender;
}

int CTraceServant::SaveStrToFile(const wchar_t* input, const wchar_t* text)
{
    const TStrW path = CanonicalFilePath(input);
    return RunStep(
        [&] {
            if (int refused = FileRefusal(path))
                return refused;
            // the files rewritten this way (prefs.js) are UTF-8: written as such, not in the ANSI
            // code page, and what was read from them unchanged goes back byte for byte
            const std::string utf8 = Utf8BytesFromText(text ? std::wstring(text) : std::wstring());
            return ReplaceFileContent(path, std::vector<unsigned char>(utf8.begin(), utf8.end()));
        },
        [&] { return FileRefusal(path); });
}

int CTraceServant::SaveStrArrayToFile(const wchar_t* input, const TArray<TStrW>* lines)
{
    const TStrW path = CanonicalFilePath(input);
    const auto refusal = [&] { return lines ? FileRefusal(path) : int(RESULT_PARAMETER_INVALID); };
    return RunStep(
        [&] {
            if (int refused = refusal())
                return refused;
            // UTF-16LE with its byte-order mark, lines ended by CR LF, written byte for byte
            std::vector<unsigned char> bytes{0xFF, 0xFE};
            for (int i = 0; i < lines->GetCount(); ++i) {
                AppendUtf16LE(bytes, (*lines)[i]);
                AppendUtf16LE(bytes, L"\r\n");
            }
            return ReplaceFileContent(path, bytes);
        },
        refusal);
}

int CTraceServant::SetRegistryValue(const wchar_t* keyPath, const wchar_t* name, const void* bytes, uint32_t count)
{
    return RunStep([&] {
        HKEY root;
        TStrW path;
        if (int unknown = SplitRegistryPath(keyPath, &root, &path))
            return unknown;
        return RegistryWriteBinary(root, path, name, bytes, count);
    });
}

int CTraceServant::SetRegistryValue(const wchar_t* keyPath, const wchar_t* name, const wchar_t* text)
{
    return RunStep([&] {
        HKEY root;
        TStrW path;
        if (int unknown = SplitRegistryPath(keyPath, &root, &path))
            return unknown;
        return RegistryWriteString(root, path, name, text);
    });
}

int CTraceServant::SetRegistryValue(const wchar_t* keyPath, const wchar_t* name, uint32_t number)
{
    return RunStep([&] {
        HKEY root;
        TStrW path;
        if (int unknown = SplitRegistryPath(keyPath, &root, &path))
            return unknown;
        return RegistryWriteDWORD(root, path, name, number);
    });
}

int CTraceServant::SetIniStringSection(const wchar_t* input, const wchar_t* section, const CTagMap& values)
{
    return RunStep([&] {
        const TStrW path = CanonicalFilePath(input);
        if (!IsUsablePath(path))
            return int(RESULT_FILESYS_PATH_INVALID);
        // "key=value" strings, each with its zero, and one more zero after the last
        std::vector<wchar_t> block;
        for (int i = 0; i < values.GetCount(); ++i) {
            const TStrW line = values.GetKeyAt(i) + L"=" + values.GetValueAt(i);
            block.insert(block.end(), line.GetBuffer(), line.GetBuffer() + line.GetLength());
            block.push_back(0);
        }
        block.push_back(0);
        return WritePrivateProfileSectionW(section, block.data(), MakeBackslashPath(path)) ? int(RESULT_SUCCESS)
                                                                                           : int(RESULT_ERROR);
    });
}

int CTraceServant::SetIniStringValue(const wchar_t* input, const wchar_t* section, const wchar_t* key,
                                     const wchar_t* value)
{
    return RunStep([&] {
        const TStrW path = CanonicalFilePath(input);
        if (!IsUsablePath(path))
            return int(RESULT_FILESYS_PATH_INVALID);
        return WritePrivateProfileStringW(section, key, value, MakeBackslashPath(path)) ? int(RESULT_SUCCESS)
                                                                                        : int(RESULT_ERROR);
    });
}

int CTraceServant::LaunchProcess(const wchar_t* program, const wchar_t* arguments, int wait, int hidden,
                                 const wchar_t* folder, DWORD* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    return RunStep([&] {
        if (!IsFile(program))
            return int(RESULT_FILE_NOTFOUND);
        TStrW line;
        if (MakeCommandLine(program, arguments, line) != RESULT_SUCCESS)
            return int(RESULT_PARAMETER_INVALID);
        if (line.GetLength() >= kCommandLineLength)
            return int(RESULT_PARAMETER_TOOLONG);
        std::vector<wchar_t> buffer(line.GetBuffer(), line.GetBuffer() + line.GetLength() + 1);
        STARTUPINFOW start = {};
        start.cb = sizeof(start);
        if (hidden) {
            start.dwFlags = STARTF_USESHOWWINDOW;
            start.wShowWindow = SW_HIDE;
        }
        const TStrW currentFolder = folder && *folder ? MakeBackslashPath(folder) : TStrW();
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                            currentFolder.IsEmpty() ? nullptr : currentFolder.GetBuffer(), &start, &process))
            return int(RESULT_ERROR);
        const CKernelHandle thread(process.hThread), running(process.hProcess);
        if (wait == 1) {
            WaitForSingleObject(running.Get(), INFINITE);
            DWORD code = 0;
            if (exitCode && GetExitCodeProcess(running.Get(), &code))
                *exitCode = code;
        }
        return int(RESULT_SUCCESS);
    });
}

int CTraceServant::Log(const wchar_t* text, int kind, int reserved)
{
    FireEvent(&ITraceServantEventHandler::OnLog, text, kind, reserved);
    return 0;
}

int CTraceServant::EmptyRecycleBin(const wchar_t* pathOnDrive)
{
    return RunStep([&] {
        const TStrW path(pathOnDrive ? pathOnDrive : L"");
        const int colon = path.Find(L":");
        // the drive letter and ":\"; nothing usable without a one-letter drive
        const TStrW root = colon == 1 ? path.Left(1) + L":\\" : TStrW();
        if (root.IsEmpty())
            return int(RESULT_ERROR);
        return SUCCEEDED(SHEmptyRecycleBinW(nullptr, root, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND))
                   ? int(RESULT_SUCCESS)
                   : int(RESULT_ERROR);
    });
}

int CTraceServant::BeginTrace(ITrace* trace)
{
    m_counter.RemoveAll();
    if (trace)
        (void)trace->EraseTrace(&m_counter); // counting: nothing happens, every call is a step
    m_stepIndex = -1;
    FireEvent(&ITraceServantEventHandler::OnBeginTrace, trace);
    ResetProgress();
    const int steps = m_counter.GetStepCount();
    (void)NotifyCBFX(this, CBFX_BEGIN_RANGE, steps > 0 ? double(steps) : 1.0); // progress only
    m_rangeOpen = true;
    return 0;
}

int CTraceServant::EndTrace(ITrace* trace, int result)
{
    (void)NotifyCBFX(this, CBFX_POSITION, double(m_counter.GetStepCount())); // progress only
    FireEvent(&ITraceServantEventHandler::OnEndTrace, trace, result);
    if (m_rangeOpen) {
        m_rangeOpen = false;
        (void)NotifyCBFX(this, CBFX_END_RANGE, 0.0); // progress only
    }
    return AskHandlersToContinue() ? 0 : RESULT_USER_CANCELED;
}

void CTraceServant::TraceProgress(int percent)
{
    FireEvent(&ITraceServantEventHandler::OnTraceProgress, percent);
}

void CTraceServant::TotalProgress(int percent)
{
    FireEvent(&ITraceServantEventHandler::OnTotalProgress, percent);
}

int CTraceServant::OnProgressPercent(int percent)
{
    TraceProgress(percent);
    return AskHandlersToContinue() ? 1 : 0;
}

} // namespace Velmorak
