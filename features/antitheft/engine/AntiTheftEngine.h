// The anti-theft front end's client of the reporting service TheftSrv: the service's installation,
// start, stop and removal through the service manager, and the commands of its pipe.
#pragma once
#include "core/registry/Config.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace AntiTheftEngine {

// The service's identity and its pipe; the service and the setup rely on these as they stand.
constexpr wchar_t kServiceName[] = L"TheftSrv";
constexpr wchar_t kServiceDisplayName[] = L"Velmorak AntiTheft";
constexpr wchar_t kServiceProgram[] = L"TheftSrv.exe";
constexpr wchar_t kPipeName[] = L"\\\\.\\pipe\\THEFTPipe";
// Replies are at most this many bytes of UTF-16LE text.
constexpr DWORD kPipeMessageBytes = 256;
// The longest report address the service takes; it answers a longer one with kTooLongReply.
constexpr DWORD kMaxTargetChars = 1024;
constexpr wchar_t kTooLongReply[] = L"TOOLONG";
// What the front end asks of the pipe: to read, to write its request and to set the read mode.
// Not GENERIC_WRITE, which holds the right to make pipe instances, which users are not given.
constexpr DWORD kPipeClientAccess = GENERIC_READ | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES;

// The parts of the last result that GetLastResult gives.
enum : int {
    LASTRESULT_DATE = 1,
    LASTRESULT_TIME = 2,
    LASTRESULT_STATE = 3,
    LASTRESULT_WHOLE = 0,
};

class IAntiTheftEngine {
public:
    virtual ~IAntiTheftEngine() = default;

    [[nodiscard]] virtual int Initialize() = 0;
    virtual bool IsServiceInstalled() = 0;
    [[nodiscard]] virtual int InstallService() = 0;
    [[nodiscard]] virtual int UninstallService() = 0;
    [[nodiscard]] virtual int StartService() = 0;
    [[nodiscard]] virtual int StopService() = 0;
    virtual bool IsServiceRunning() = 0;
    // The service's reply, empty when it gave none.
    virtual TStrW Enable() = 0;
    virtual TStrW Disable() = 0;
    virtual bool IsActive() = 0;
    // The retention period the tracking service gave; empty when none is stored.
    virtual TStrW GetUrlSaveTime() = 0;
    // Tells the service where to report: 0; RESULT_PARAMETER_TOOLONG when the address is longer
    // than the service takes; RESULT_ERROR for any other answer or none.
    [[nodiscard]] virtual int SetTarget(const wchar_t* address) = 0;
    // The computer's identifier at the tracking service; empty while it is not registered.
    virtual TStrW GetGuid() = 0;
    // A part of the service's last result (LASTRESULT_*).
    virtual TStrW GetLastResult(int part) = 0;
    virtual TStrW GetLastResultState() = 0;
    virtual bool IsDeprecated() = 0;
    // Makes a report due at once: 0, RESULT_ITEM_NOT_SPECIFIED when the service holds no
    // address to report to, RESULT_ERROR for any other answer or none.
    [[nodiscard]] virtual int Connect() = 0;
};

// The registry configuration below the service's base key; nothing reads or writes through it.
class CAntiTheftEngineConfig : public CConfig {
public:
    CAntiTheftEngineConfig() : CConfig(L"SOFTWARE/Velmorak/AntiTheft/8") {}
};

class CAntiTheftEngine : public IAntiTheftEngine {
public:
    // The service's program is looked for in the folder setup puts it in: the program's own.
    CAntiTheftEngine();
    // ... or in the folder given ('/' or '\' form, with or without a trailing separator).
    explicit CAntiTheftEngine(const wchar_t* programFolder);

    [[nodiscard]] int Initialize() override { return 0; }
    // Whether the service exists, asked with the rights every user has.
    bool IsServiceInstalled() override;
    // RESULT_FILE_NOTFOUND when TheftSrv.exe is not in the program folder; RESULT_ERROR when the
    // service cannot be created, opened or started.
    [[nodiscard]] int InstallService() override;
    // Where InstallService looks for the service's program ('\' form).
    TStrW GetServiceProgramPath() const;
    // Stops and deletes the service; 0 when it does not exist. RESULT_ACCESSDENIED when the
    // manager or the service cannot be opened, RESULT_TIME_OUT when it stays pending.
    [[nodiscard]] int UninstallService() override;
    [[nodiscard]] int StartService() override;
    [[nodiscard]] int StopService() override;
    bool IsServiceRunning() override;
    TStrW Enable() override;
    TStrW Disable() override;
    bool IsActive() override;
    TStrW GetUrlSaveTime() override;
    [[nodiscard]] int SetTarget(const wchar_t* address) override;
    TStrW GetGuid() override;
    TStrW GetLastResult(int part) override;
    TStrW GetLastResultState() override { return GetLastResult(LASTRESULT_STATE); }
    bool IsDeprecated() override { return GetLastResultState() == L"DEPRECATED"; }
    [[nodiscard]] int Connect() override;

    // The system error of the last pipe open that failed.
    DWORD GetLastPipeError() const { return m_lastError; }

    // One request and its reply. 0; RESULT_FILE_CREATE_ERROR when the pipe cannot be opened,
    // RESULT_TIME_OUT when it stays busy longer than the wait, RESULT_ACCESSDENIED when the
    // pipe is not served by the installed service (nothing is sent), RESULT_FILE_WRITE_ERROR or
    // RESULT_FILE_READ_ERROR (also for a reply longer than a message). The reply is empty
    // unless the exchange succeeded. The server may identify the caller but not act as it.
    [[nodiscard]] virtual int SendPipeCommand(const wchar_t* command, TStrW& reply);

    // Whether the process serving the open pipe is the one the service manager runs as the
    // service. Where the system cannot tell a pipe's server (before Windows Vista), true.
    virtual bool IsServicePipe(HANDLE pipe);

    // How long a busy pipe is waited for before the exchange gives up.
    static constexpr DWORD kBusyPipeWaitMs = 5000;

private:
    [[nodiscard]] int StopOrUninstall(bool remove);

    CAntiTheftEngineConfig m_config;
    DWORD m_lastError = 0;
    TStrW m_programFolder;
};

// A part of a last-result text "<date> <time> <state>": the date is its first blank-separated
// piece, the state its last and the time what lies between, so a time with an AM/PM marker
// stays whole. Another part number gives the whole text.
TStrW LastResultPart(const TStrW& lastResult, int part);

} // namespace AntiTheftEngine
} // namespace Velmorak
