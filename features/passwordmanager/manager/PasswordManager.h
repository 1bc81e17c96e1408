// CPasswordManager: the owner of the open password database, its file and its state.
#pragma once
#include "core/containers/Event.h"
#include "core/system/KernelHandle.h"
#include "core/variants/DatabaseInterfaces.h"
#include "crypto/format/EncryptedFile.h"
#include "features/passwordmanager/manager/IPasswordManager.h"
#include "features/passwordmanager/records/PasswordDatabase.h"
#include "features/passwordmanager/settings/PasswordManagerConfigItems.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak {

class CUI;

namespace PasswordManager {

class IPasswordManagerHost;

enum : int {
    PWM_STATE_CLOSED = 0,
    PWM_STATE_OPEN = 1,
    PWM_STATE_BUSY = 2,
};

enum : uint16_t {
    PWM_CONTENT_DATABASE = 300, // the child of the file's content container that holds the tree
};

// The database's file name in the user's data folder while DatabaseFile is empty.
inline constexpr wchar_t kDefaultFileName[] = L"password.zub";

// The database tree of a file's content: child 300 when it is a valid tree, the empty database
// when the content has no child 300. RESULT_FORMAT_INVALID, the database unchanged, otherwise.
[[nodiscard]] int ReadDatabaseTree(CVariantContainer& content, CPasswordDatabase& database);

// The turn of one writer of a database file: a named mutex, the same for every spelling of the
// path in every process of the session, that the writers (every instance, the resident form
// fill's too) hold from their look at the file to its replacement, so that no other write falls
// in between. A thread that holds it may take it again.
class CDatabaseWriteTurn {
public:
    // Waits at most waitMs for the turn; a writer that ended while holding it left the file
    // whole (a write replaces the file by renaming), so its turn passes on.
    CDatabaseWriteTurn(const wchar_t* path, DWORD waitMs);
    ~CDatabaseWriteTurn();
    CDatabaseWriteTurn(const CDatabaseWriteTurn&) = delete;
    CDatabaseWriteTurn& operator=(const CDatabaseWriteTurn&) = delete;
    bool Held() const { return m_held; }

private:
    CKernelHandle m_mutex;
    bool m_held = false;
};

// How long a write waits for another writer's turn to end before it gives up (401, shown as
// IDS_HVR_ERR_DATABASEBUSY, the records staying in memory): a write takes well under a second.
inline constexpr DWORD kWriteTurnWaitMs = 10000;

// The records live in memory while the state is open; the file changes only through Write,
// Close and ChangePassword. Other instances (the resident form fill) write the same file: each
// write first looks whether the file is still what this instance last read or wrote, and when
// it is not, reads it and puts this instance's change since then on top (RecordMerge.h), so
// that neither instance's records are lost; the look, the merge and the write happen in the
// writer's turn (CDatabaseWriteTurn). Every operation runs on its caller's thread; the busy state keeps
// the message loops of its own dialogs from re-entering it. Dialogs go through the CUI the
// caller passes.
//
// Each open works in a new folder of its own below the configured working folder, and only
// that folder is shredded at close: the configured folder may be shared or name any folder.
class CPasswordManager : public IPasswordManager,
                         public TReferenceStaticImpl<CEventSenderImpl<IDatabase, IDatabaseEventHandler>>,
                         public CEventHandlerImpl<IPropertyEventHandler, IPropertyContainer> {
public:
    explicit CPasswordManager(IPasswordManagerHost& host);
    ~CPasswordManager() override;
    CPasswordManager(const CPasswordManager&) = delete;
    CPasswordManager& operator=(const CPasswordManager&) = delete;

    // The database becomes the content's child 300 (the empty database when there is none).
    // RESULT_FORMAT_INVALID, the database unchanged, when that child is not a valid tree.
    [[nodiscard]] int LoadRecords() override;
    // Puts the database into the file object's content as child 300.
    void StoreRecords() override;
    [[nodiscard]] int GetState() const override { return m_state; }
    // 1 when open or busy, or when the database file exists.
    [[nodiscard]] int DatabaseExists() override;

    // Opens the database file, or creates a new one, with the password; asks for the password
    // when it has no text. 0 (also when already open), 401 while busy, 40 without a password,
    // the file's read error (300 and 711 for a wrong password), RESULT_FORMAT_INVALID for a
    // file whose record tree is damaged. The password learns the identifier the file stores.
    [[nodiscard]] int Open(CUI& ui, CPassword& password, int quiet) override;
    // 0 (also while closed: nothing to write), 401 while busy or when another writer's turn
    // did not end in time, or the write error; after a failed write the records stay in
    // memory, the state open and the old file as it was.
    [[nodiscard]] int Write(CUI& ui) override;
    // Writes (outside the resident process), then closes the file object and shreds this open's
    // folder. A failed write keeps the database open and answers its code.
    [[nodiscard]] int Close(CUI& ui, int quiet) override;
    // Asks for the current password (when it has a text) and a new one, then writes the file
    // with it. 1 when not open; 0 also when the user cancels; the write's code when it fails,
    // with the old password kept.
    [[nodiscard]] int ChangePassword(CUI& ui) override;

    // Copies the closed database file to a file the user names. 402 unless closed.
    [[nodiscard]] int Backup(CUI& ui) override;
    // Moves the closed database file to a file the user names and points DatabaseFile at it.
    // 402 unless closed, and while another manager (of any process) has the file open.
    [[nodiscard]] int Relocate(CUI& ui) override;
    // DatabaseFile, or "password.zub" in the user's data folder while it is empty.
    TStrW GetDefaultDatabasePath() override;
    // When DatabaseFile is empty and the predecessor's settings name an existing database,
    // copies it into the user's data folder and points DatabaseFile at the copy.
    void ImportPredecessorDatabase(CUI& ui);
    // Closes without writing: the records in memory no longer match the file (reading it again
    // failed), and writing them would overwrite what another instance saved. Nothing while busy.
    void Discard();

    // True while open when the file is no longer what this instance last read or wrote: another
    // instance wrote it since. A file that is gone counts as unchanged (the next write makes it).
    bool IsFileChangedOnDisk();
    // Reads the file again with the open file's password; the records become the file's and
    // this instance's unsaved changes are dropped. Shows nothing: 1 when not open, else the
    // read's code (the records unchanged on failure).
    [[nodiscard]] int ReadAgain();
    // Counts the writes that found the file changed and took its records in; a window that shows
    // the records fills its list again when this moved.
    [[nodiscard]] int GetTakenInCount() const { return m_takenIn; }

    // How long a write waits for another writer's turn (kWriteTurnWaitMs unless set).
    void SetWriteTurnWait(DWORD waitMs) { m_writeTurnWait = waitMs; }

    void SetLastChangedTitle(const wchar_t* title) override { m_lastChangedTitle = title; }
    TStrW GetLastChangedTitle() const override { return m_lastChangedTitle; }
    // 1 when a database is open and its file's header names a key-device password.
    [[nodiscard]] int IsDatabaseOnKeyDevice() override;

    // Told every change of the state, after it; one observer, null for none.
    using StateObserver = void (*)(void* context, int state);
    void SetStateObserver(StateObserver observer, void* context)
    {
        m_stateObserver = observer;
        m_stateContext = context;
    }
    // Told after every write of the file (Write, ChangePassword, and Close outside the resident
    // process) with the last changed title, so that the other instances read it again.
    using WriteObserver = void (*)(void* context, const wchar_t* title);
    void SetWriteObserver(WriteObserver observer, void* context)
    {
        m_writeObserver = observer;
        m_writeContext = context;
    }

    IDatabase* GetDatabase() override { return this; }
    CPasswordDatabase& GetDatabaseTree() { return m_database; }
    CPasswordManagerConfigItems& GetConfigItems() { return m_configItems; }
    Encryption::QALT& GetFile() { return m_file; }
    TStrW GetWorkFolder() const { return m_file.GetWorkFolder(); }

    // IDatabase: one table, "PasswordDatabase" (the name compares exactly).
    [[nodiscard]] int HasTable(const wchar_t* name) override;
    IDatabaseTable* OpenTable(const wchar_t* name) override;
    IDatabaseTable* OpenTableAt(int index) override;

    // IPropertyEventHandler: a record view's title change is the last changed title.
    void OnPropertyChanged(IPropertyContainer* container, const wchar_t* key) override;

protected:
    // Asks for the target of a backup or relocation; 0 with the name ('/' form), or 40. The
    // Windows save dialog by default.
    [[nodiscard]] virtual int AskTargetFile(CUI& ui, const wchar_t* title, const wchar_t* initialFolder, TStrW& name);

private:
    [[nodiscard]] int OpenFile(CUI& ui, CPassword& password, int quiet);
    [[nodiscard]] int OpenExisting(CUI& ui, CPassword& password);
    [[nodiscard]] int OpenNew(CUI& ui, CPassword& password);
    [[nodiscard]] int WriteFile(CUI& ui);
    void CloseFile();
    // Reads the file when another instance wrote it since this one last read or wrote it, and
    // puts the records' change of this instance on top of the file's records. 0 also when
    // nothing changed; the read's code (shown to the user, nothing changed) when it fails.
    [[nodiscard]] int TakeInChangesOnDisk(CUI& ui);
    // The file as it is now is what this instance read or wrote: the digest and the records.
    void RememberFile(const uint8_t* digest, const CPasswordDatabase& records);
    void ForgetFile();
    void TellWritten()
    {
        if (m_writeObserver)
            m_writeObserver(m_writeContext, m_lastChangedTitle);
    }
    void SetState(int state)
    {
        const bool changed = state != m_state;
        m_state = state;
        if (changed && m_stateObserver)
            m_stateObserver(m_stateContext, state);
    }
    bool IsOpenElsewhere(const wchar_t* path);

    IPasswordManagerHost& m_host;
    CPasswordManagerConfigItems m_configItems;
    CPasswordDatabase m_database;
    int m_state;
    Encryption::QALT m_file;
    TStrW m_path;
    TStrW m_lastChangedTitle;
    CKernelHandle m_openMark; // named after the open file, so other managers see it is in use
    StateObserver m_stateObserver = nullptr;
    void* m_stateContext = nullptr;
    WriteObserver m_writeObserver = nullptr;
    void* m_writeContext = nullptr;
    // The file as this instance last read or wrote it: the SHA-256 of its bytes (when there was
    // a file) and its records, the base of a change to be put on top of another instance's.
    uint8_t m_fileDigest[32] = {};
    int m_fileKnown = 0;
    CPasswordDatabase m_fileRecords;
    int m_takenIn = 0;
    DWORD m_writeTurnWait = kWriteTurnWaitMs;
};

} // namespace PasswordManager
} // namespace Velmorak
