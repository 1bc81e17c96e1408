// The groups "PowerArchiver", "Winrar" and "Winzip" (lists of recently used archives and
// folders, a temporary folder, a log file) and "Putty" (the terminal's session logs). Paths read
// from the registry are used only when they are absolute: an empty or relative one would act on
// the current folder.
#pragma once
#include "core/containers/Array.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

// Below HKEY_CURRENT_USER/Software: WinZip's maker keeps its settings under his company's name.
constexpr wchar_t kWinzipSettingsKey[] = L"HKEY_CURRENT_USER/Software/Nico Mak Computing/WinZip";
// PuTTY's author keeps one subkey per saved session.
constexpr wchar_t kPuttySessionsKey[] = L"HKEY_CURRENT_USER/Software/SimonTatham/PuTTY/Sessions/";

// The open command's text before its last '\' (a quoted command keeps its leading quote), or
// the command unchanged when it holds none; empty when WinRAR registered no command.
TStrW GetWinrarFolder();
// The numbers after the first '-' of "win32_version". 0 when the value is empty or its version
// cannot be read; nonzero with the outputs unchanged when it holds no '-' past its first place.
[[nodiscard]] int GetWinzipVersion(int* major, int* minor);

class CTraceGroupPowerArchiver : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"PowerArchiver"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupWinrar : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Winrar"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupWinzip : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Winzip"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupPutty : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Putty"); }

protected:
    void CreateTraces() override;
};

class CTracePowerArchiver : public CTrace {
public:
    TStrW GetApplicationPath() override;
    virtual TStrW GetSettingsKey1() { return TStrW(L"HKEY_CURRENT_USER/Software/PowerArchiver/"); }
    virtual TStrW GetSettingsKey2() { return TStrW(L"HKEY_CURRENT_USER/Software/PowerArchiverG/"); }
    // The "Temp" folders of both keys, in key order; either may be empty.
    virtual TArray<TStrW> GetTempFolders();

protected:
    // The keys of both settings keys below them, in key order.
    TArray<TStrW> GetSettingsSubKeys(const wchar_t* subKey);
};

class CTracePowerArchiverMRU : public CTracePowerArchiver {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

class CTracePowerArchiverMRUFolders : public CTracePowerArchiver {
public:
    TStrW GetName() override { return TStrW(L"MRUFolders"); }
    [[nodiscard]] int Erase() override;
};

class CTracePowerArchiverTempFiles : public CTracePowerArchiver {
public:
    TStrW GetName() override { return TStrW(L"TempFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinrar : public CTrace {
public:
    BOOL IsInstalled() override { return GetWinrarFolder().IsEmpty() ? FALSE : TRUE; }
};

class CTraceWinrarMRU : public CTraceWinrar {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinrarMRUExtractDir : public CTraceWinrar {
public:
    TStrW GetName() override { return TStrW(L"MRUExtractDir"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinzip : public CTrace {
public:
    BOOL IsInstalled() override;
};

class CTraceWinzipArchivesMRU : public CTraceWinzip {
public:
    TStrW GetName() override { return TStrW(L"ArchivesMRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinzipExtractDirsMRU : public CTraceWinzip {
public:
    TStrW GetName() override { return TStrW(L"ExtractDirsMRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinzipLogFile : public CTraceWinzip {
public:
    TStrW GetName() override { return TStrW(L"LogFile"); }
    [[nodiscard]] int Erase() override;
};

class CTracePutty : public CTrace {
public:
    // Looked up once and kept; an empty answer is looked up again on the next call.
    TStrW GetApplicationPath() override;

private:
    TStrW m_applicationPath;
};

class CTracePuttyLog : public CTracePutty {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
