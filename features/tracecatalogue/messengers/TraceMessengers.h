// The groups "Trillian" (message logs, caches, temporary and received files, contact caches,
// buddy list and icons, profile list) and "YahooMessenger" (logs, message archive, shared and
// received files, temporary files, recent chat rooms, profile data). Steps built on a folder
// that is not found are skipped: a relative path would act on the current folder. The Yahoo
// user id read from the registry becomes a path piece only when it is a plain name.
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupTrillian : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Trillian"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupYahooMessenger : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"YahooMessenger"); }

protected:
    void CreateTraces() override;
};

class CTraceTrillian : public CTrace {
public:
    TStrW GetApplicationPath() override;

protected:
    // '/' form with a final '/'; empty unless absolute.
    TStrW GetProgramFolder();
    static TStrW GetAppDataFolder();
    // The file below the program folder; nothing when there is none.
    [[nodiscard]] int EraseProgramFile(const wchar_t* relative);
    // The folder below the base; nothing when the base is empty.
    [[nodiscard]] int EraseFolderBelow(const TStrW& base, const wchar_t* relative, int32_t keepFolders);
};

class CTraceTrillianLogs : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianCache : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianTemp : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianDownloads : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"Downloads"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianAimIcqContactCache : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"AimIcqContactCache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianMsnContactCache : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"MsnContactCache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianYahooContactCache : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"YahooContactCache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianBuddyList : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"BuddyList"); }
    [[nodiscard]] int Erase() override;
};

// Also removes the section "BuddyIconFilename" of talk.ini, directly and only when the
// executor does not simulate: the executor's log does not show that step.
class CTraceTrillianBuddyIcons : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"BuddyIcons"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTrillianProfilesInfo : public CTraceTrillian {
public:
    TStrW GetName() override { return TStrW(L"ProfilesInfo"); }
    [[nodiscard]] int Erase() override;
};

class CTraceYahooMessenger : public CTrace {
public:
    TStrW GetApplicationPath() override;
    // "Yahoo! User ID" as stored; empty when missing.
    TStrW GetUserId();

protected:
    TStrW GetProgramFolder();
    // base + the user id; 0 with the joined path, else nonzero (no id, an id that is no plain
    // name, or an empty base): the user's steps are then skipped.
    [[nodiscard]] int JoinUserId(const TStrW& base, TStrW* joined);
};

class CTraceYahooMessengerLog : public CTraceYahooMessenger {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceYahooMessengerArchive : public CTraceYahooMessenger {
public:
    TStrW GetName() override { return TStrW(L"Archive"); }
    [[nodiscard]] int Erase() override;
};

class CTraceYahooMessengerSentReceived : public CTraceYahooMessenger {
public:
    TStrW GetName() override { return TStrW(L"SentReceived"); }
    [[nodiscard]] int Erase() override;
};

class CTraceYahooMessengerTemp : public CTraceYahooMessenger {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

class CTraceYahooMessengerLastChat : public CTraceYahooMessenger {
public:
    TStrW GetName() override { return TStrW(L"LastChat"); }
    [[nodiscard]] int Erase() override;
};

class CTraceYahooMessengerProfileData : public CTraceYahooMessenger {
public:
    TStrW GetName() override { return TStrW(L"ProfileData"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
