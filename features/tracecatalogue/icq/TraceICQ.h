// The groups "ICQLite" and "ICQPro" of the ICQ messengers: message histories and databases,
// contact lists, chat logs, the built-in browser's cache and cookies, received, downloaded and
// shared files, temporary files. ICQ Lite keeps its data below the application data; ICQ Pro
// below its program folder, per user id listed under "NewOwners", and in its receive folder.
// The user ids come from the registry and become names in paths and masks: an id that is no
// plain name (a separator, ".", "..", a wildcard) is not used.
#pragma once
#include "core/containers/Array.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupICQLite : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"ICQLite"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupICQPro : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"ICQPro"); }

protected:
    void CreateTraces() override;
};

class CTraceICQLite : public CTrace {
public:
    TStrW GetApplicationPath() override;

protected:
    // Removes a folder below the application data's "ICQLite/" as a whole.
    [[nodiscard]] int RemoveDataFolder(const wchar_t* name);

private:
    TStrW m_applicationPath;
};

class CTraceICQLiteHistory : public CTraceICQLite {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override { return RemoveDataFolder(L"HistoryDB/"); }
};

class CTraceICQLiteBartCache : public CTraceICQLite {
public:
    TStrW GetName() override { return TStrW(L"BartCache"); }
    [[nodiscard]] int Erase() override { return RemoveDataFolder(L"Bartcache/"); }
};

class CICQBase : public CTrace {
public:
    TStrW GetApplicationPath() override;
    // The message databases named after each user id in the three version folders.
    [[nodiscard]] virtual int EraseUserDatabases();
    // The message tables in each user id's folder below "2003b".
    [[nodiscard]] virtual int EraseMessageTables();

    // The program folder with its final '/', or empty.
    TStrW GetICQFolder();
    // The subkeys of "NewOwners" below HKEY_CURRENT_USER, else those below HKEY_LOCAL_MACHINE;
    // ids that are no plain name are dropped.
    TArray<TStrW> GetUserIds();
    // The "Receive Path" of the default preferences ('/' form, final '/'), or empty.
    TStrW GetReceiveFolder();
    // "Shared Files/" of the program folder, also when it does not exist; empty without one.
    TStrW GetSharedFolder();

protected:
    // An existing folder keeps its folders and loses its files; anything else goes as a file.
    void EraseFolderOrFile(const TStrW& path);
    // For each user id: "AteBrowser/<id>/" of the program folder followed by the name.
    void EraseBrowserData(const wchar_t* name);

private:
    TStrW m_applicationPath;
};

class CTraceICQPro : public CICQBase {
};

class CTraceICQProChats : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"Chats"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProMessageHistory : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"MessageHistory"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProContactList : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"ContactList"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProCache : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProCookies : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProReceivedFiles : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"ReceivedFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProDownloads : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"Downloads"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProSharedFiles : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"SharedFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceICQProTemp : public CTraceICQPro {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
