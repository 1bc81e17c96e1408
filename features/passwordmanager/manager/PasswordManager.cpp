// CPasswordManager: opening, writing, closing and re-keying the password database file.
#include "features/passwordmanager/manager/PasswordManager.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/Guid.h"
#include "features/passwordmanager/manager/PasswordDatabaseTable.h"
#include "features/passwordmanager/manager/PasswordManagerHost.h"
#include "crypto/format/PasswordValidatorZUB.h"
#include "features/passwordmanager/manager/RecordMerge.h"
#include "features/passwordmanager/manager/SameFile.h"
#include "product/ui/KeyDeviceService.h"
#include "product/ui/PasswordService.h"
#include "product/ui/UI.h"
#include "crypto/hashes/Sha256.h"
#include <cstring>

namespace Velmorak {

namespace {

// Every password dialog of the password manager is one the form fill must leave alone.
CGetPasswordOptions IgnoredByFormFill()
{
    CGetPasswordOptions options;
    options.Properties.SetTag(UI_IGNOREDIALOG_PROPERTY, L"1");
    return options;
}

} // namespace
namespace PasswordManager {

namespace {

const wchar_t kWorkingFolderName[] = L"PasswordManager/";
const wchar_t kOpenFolderPrefix[] = L"PWM_";
const wchar_t kTableName[] = L"PasswordDatabase";
const wchar_t kKeyDeviceType[] = L"KEY_DEVICE";

bool IsWrongPassword(int result) { return result == RESULT_CHECKSUM_ERROR || result == RESULT_ENCRYPTION_PASSWORD; }

// The error dialog with the encrypted-file text for the code when there is one.
void ShowFileError(CUI& ui, const wchar_t* key, int direction, int code)
{
    const TStrW text = ui.LoadString(key);
    if (!ui.ShowEncryptedFileError(text, direction, code))
        ui.ErrorDlg(text, code);
}

// A name for a mark of a database (kind "Open" or "Write"): the same for every spelling of its path.
TStrW MarkName(const wchar_t* kind, const wchar_t* path)
{
    const TStrW canonical = CanonicalPath(path);
    uint64_t hash = 14695981039346656037ull;
    for (const wchar_t* at = canonical.GetBuffer(); at && *at; ++at) {
        hash ^= uint16_t(*at);
        hash *= 1099511628211ull;
    }
    return TStrW(L"Velmorak.PasswordManager.") + kind +
           TStrW().Format(L".%08lX%08lX", (unsigned long)(hash >> 32), (unsigned long)(hash & 0xFFFFFFFFu));
}

TStrW OpenMarkName(const wchar_t* path) { return MarkName(L"Open", path); }

// Another writer's turn did not end in time: nothing was written, the records stay in memory.
int ReportBusyFile(CUI& ui)
{
    ui.ErrorDlg(ui.LoadString(L"IDS_HVR_ERR_DATABASEBUSY"), RESULT_SERVER_BUSY);
    return RESULT_SERVER_BUSY;
}

// The SHA-256 of the file's bytes; false when it cannot be read. Another instance replaces the
// file by renaming a new one over it, so the digest is of one whole file or the other.
bool DigestFile(const wchar_t* path, uint8_t (&digest)[Encryption::CSha256::kDigestSize])
{
    CFile file;
    if (!file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_SHARE_WRITE | FILE_OPEN_SHARE_DELETE |
                             FILE_OPEN_OPEN_EXISTING))
        return false;
    Encryption::CSha256 hash;
    uint8_t buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!file.Read(buffer, sizeof(buffer), &got, nullptr))
            return false;
        if (!got)
            break;
        hash.Update(buffer, got);
    }
    hash.Final(digest);
    return true;
}

// The wrong-password notice or the read error, as the open shows them.
void ShowReadError(CUI& ui, int code)
{
    if (IsWrongPassword(code))
        (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_ERR_WRONGPASSWORD"), L"", 0);  // a notice: its only answer is its OK button
    else
        ShowFileError(ui, L"IDS_HVR_ERR_READFAILED", 2, code);
}

} // namespace

CDatabaseWriteTurn::CDatabaseWriteTurn(const wchar_t* path, DWORD waitMs)
{
    m_mutex.Reset(CreateMutexW(nullptr, FALSE, MarkName(L"Write", path)));
    if (!m_mutex)
        return;
    const DWORD waited = WaitForSingleObject(m_mutex.Get(), waitMs);
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

CDatabaseWriteTurn::~CDatabaseWriteTurn()
{
    if (m_held)
        ReleaseMutex(m_mutex.Get());
}

CPasswordManager::CPasswordManager(IPasswordManagerHost& host)
    : m_host(host), m_state(PWM_STATE_CLOSED)
{
    m_configItems.Bind(host.GetConfig());
}

CPasswordManager::~CPasswordManager()
{
    m_lastChangedTitle.Empty();
    m_path.Empty();
}

int ReadDatabaseTree(CVariantContainer& content, CPasswordDatabase& database)
{
    if (!content.HasChild(PWM_CONTENT_DATABASE)) {
        database.Reset();
        return RESULT_SUCCESS;
    }
    CPasswordDatabase loaded;
    loaded.Copy(content.GetChild(PWM_CONTENT_DATABASE));
    // A damaged tree must not become the empty database: the next save would replace the
    // user's file with nothing.
    if (!loaded.IsValid())
        return RESULT_FORMAT_INVALID;
    database.Swap(loaded);
    return RESULT_SUCCESS;
}

int CPasswordManager::LoadRecords() { return ReadDatabaseTree(m_file.GetPayload(), m_database); }

void CPasswordManager::StoreRecords()
{
    CVariant tree(m_database);
    tree.SetKey(PWM_CONTENT_DATABASE);
    m_file.GetPayload().SetChild(PWM_CONTENT_DATABASE, tree, true);
    if (m_file.IsOpen())
        m_file.SetModified();
}

int CPasswordManager::DatabaseExists()
{
    if (m_state != PWM_STATE_CLOSED)
        return 1;
    return IsFile(GetDefaultDatabasePath()) ? 1 : 0;
}

TStrW CPasswordManager::GetDefaultDatabasePath()
{
    TStrW path = m_configItems.m_strDatabaseFile.ReadEffective();
    if (path.IsEmpty())
        path = m_host.GetUserDataFolder() + kDefaultFileName;
    return path;
}

int CPasswordManager::Open(CUI& ui, CPassword& password, int quiet)
{
    if (m_state == PWM_STATE_BUSY)
        return RESULT_SERVER_BUSY;
    if (m_state == PWM_STATE_OPEN)
        return RESULT_SUCCESS;
    SetState(PWM_STATE_BUSY);
    const int result = OpenFile(ui, password, quiet);
    SetState(result == RESULT_SUCCESS ? PWM_STATE_OPEN : PWM_STATE_CLOSED);
    return result;
}

int CPasswordManager::OpenFile(CUI& ui, CPassword& password, int quiet)
{
    TStrW base = m_configItems.m_strWorkingDir.ReadEffective();
    if (base.IsEmpty()) {
        base = m_host.GetUserDataFolder() + kWorkingFolderName;
        m_configItems.m_strWorkingDir.WriteUser(base);
    }
    base = MakeSlashDirectoryPath(base);
    m_path = GetDefaultDatabasePath();
    int result = RESULT_SUCCESS;
    if (IsInsideFolder(m_path, base)) {
        // the working folders below it are shredded: the database cannot live there
        result = RESULT_PARAMETER_INVALID;
    } else {
        (void)CreateDirectoryTree(base); // the file object's Open says whether the folder can be had
        result = m_file.Open(base + kOpenFolderPrefix + NewGuidString(false) + L"/");
    }
    if (result != RESULT_SUCCESS) {
        ui.ErrorDlg(ui.LoadString(L"IDS_HVR_ERR_QALTOPEN"), result);
        return result;
    }
    result = IsFile(m_path) ? OpenExisting(ui, password) : OpenNew(ui, password);
    if (result != RESULT_SUCCESS) {
        CloseFile();
        return result;
    }
    m_configItems.m_strDatabaseFile.WriteUser(m_path);
    m_openMark.Reset(CreateMutexW(nullptr, FALSE, OpenMarkName(m_path)));
    if (!quiet)
        (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_MSG_OPEN"), L"PasswordManager_Open", 0);  // a notice: its only answer is its OK button
    return RESULT_SUCCESS;
}

int CPasswordManager::OpenExisting(CUI& ui, CPassword& password)
{
    if (password.GetID().IsEmpty()) {
        // a file of an older program may store none: a new identifier then
        (void)Encryption::QALT::ReadPasswordInfo(m_path, password);
        if (password.GetID().IsEmpty())
            password.SetID(NewGuidString(false));
    }
    if (password.GetPassword().IsEmpty()) {
        Encryption::CPasswordValidatorZUB validator(m_path);
        // the answer shows in the password: still empty after a cancel
        (void)ui.GetPasswordDlg(ui.LoadString(L"IDS_HVR_DLG_GETPW"), password, &validator, IgnoredByFormFill());
    }
    if (password.GetPassword().IsEmpty())
        return RESULT_USER_CANCELED;
    // the digest first: a write of another instance between the two then shows as a change
    uint8_t digest[Encryption::CSha256::kDigestSize];
    const bool digested = DigestFile(m_path, digest);
    int result = m_file.ReadContent(m_path, password, nullptr);
    if (result == RESULT_SUCCESS)
        result = LoadRecords();
    if (result == RESULT_SUCCESS) {
        RememberFile(digested ? digest : nullptr, m_database);
        return RESULT_SUCCESS;
    }
    ShowReadError(ui, result);
    return result;
}

int CPasswordManager::OpenNew(CUI& ui, CPassword& password)
{
    if (password.GetID().IsEmpty())
        password.SetID(NewGuidString(false));
    (void)m_file.SetTarget(m_path); // Write names the path again and reports what is wrong with it
    if (password.GetPassword().IsEmpty()) {
        CNewPasswordOptions options;
        options.ignoreDialog = 1;
        const int result = ui.GetNewPasswordDlg(ui.LoadString(L"IDS_HVR_DLG_SETPW"), password, m_host.GetPasswordPolicy(), options);
        if (result != RESULT_SUCCESS)
            return result;
    }
    if (password.GetPassword().IsEmpty())
        return RESULT_USER_CANCELED;
    m_database.Reset();
    RememberFile(nullptr, m_database);
    return m_file.SetPassword(password);
}

void CPasswordManager::RememberFile(const uint8_t* digest, const CPasswordDatabase& records)
{
    m_fileKnown = digest ? 1 : 0;
    if (digest)
        memcpy(m_fileDigest, digest, sizeof(m_fileDigest));
    m_fileRecords = records;
}

void CPasswordManager::ForgetFile()
{
    m_fileKnown = 0;
    WipeMemory(m_fileDigest, sizeof(m_fileDigest));
    m_fileRecords.Reset();
}

bool CPasswordManager::IsFileChangedOnDisk()
{
    if (m_state == PWM_STATE_CLOSED)
        return false;
    uint8_t digest[Encryption::CSha256::kDigestSize];
    if (!DigestFile(m_path, digest))
        return false;
    return !m_fileKnown || memcmp(digest, m_fileDigest, sizeof(digest)) != 0;
}

int CPasswordManager::ReadAgain()
{
    if (m_state != PWM_STATE_OPEN)
        return RESULT_ERROR;
    uint8_t digest[Encryption::CSha256::kDigestSize];
    const bool digested = DigestFile(m_path, digest);
    CPassword password(m_file.GetPassword());
    int result = m_file.ReadContent(m_path, password, nullptr);
    if (result == RESULT_SUCCESS)
        result = LoadRecords();
    if (result == RESULT_SUCCESS)
        RememberFile(digested ? digest : nullptr, m_database);
    return result;
}

int CPasswordManager::TakeInChangesOnDisk(CUI& ui)
{
    uint8_t digest[Encryption::CSha256::kDigestSize];
    if (!DigestFile(m_path, digest))
        return RESULT_SUCCESS; // no file (yet, or any more): the write makes it
    if (m_fileKnown && memcmp(digest, m_fileDigest, sizeof(digest)) == 0)
        return RESULT_SUCCESS;
    CPasswordDatabase ours(m_database);
    CPassword password(m_file.GetPassword());
    int result = m_file.ReadContent(m_path, password, nullptr);
    if (result == RESULT_SUCCESS)
        result = LoadRecords();
    if (result != RESULT_SUCCESS) {
        // writing now would replace what the other instance stored; the records stay in memory
        ShowReadError(ui, result);
        return result;
    }
    // m_database holds the file's records now: they are the base of the next change
    const CPasswordDatabase onDisk(m_database);
    CVariantList* base = m_fileRecords.Records();
    CVariantList* mine = ours.Records();
    CVariantList* theirs = m_database.Records();
    if (base && mine && theirs)
        MergeRecordChanges(*base, *mine, *theirs);
    RememberFile(digest, onDisk);
    // The cells beside the records (the list's filter) are this instance's.
    ours.SetChild(VARIANTDB_KEY_RECORDS, m_database.GetChild(VARIANTDB_KEY_RECORDS), true);
    m_database.Swap(ours);
    ++m_takenIn;
    return RESULT_SUCCESS;
}

void CPasswordManager::CloseFile()
{
    ForgetFile();
    (void)m_file.Close(nullptr); // a folder that resists shredding is no reason to stay open
    m_openMark.Reset();
}

int CPasswordManager::Write(CUI& ui)
{
    if (m_state == PWM_STATE_BUSY)
        return RESULT_SERVER_BUSY;
    if (m_state == PWM_STATE_CLOSED)
        return RESULT_SUCCESS;
    SetState(PWM_STATE_BUSY);
    const int result = WriteFile(ui);
    SetState(PWM_STATE_OPEN);
    if (result == RESULT_SUCCESS)
        TellWritten();
    return result;
}

int CPasswordManager::WriteFile(CUI& ui)
{
    // from the look at the file to its replacement no other writer comes in between
    const CDatabaseWriteTurn turn(m_path, m_writeTurnWait);
    if (!turn.Held())
        return ReportBusyFile(ui);
    int result = TakeInChangesOnDisk(ui);
    if (result != RESULT_SUCCESS)
        return result;
    StoreRecords();
    (void)CreateDirectoryTree(GetFileObjectPathComponent(m_path)); // the write reports a missing folder
    result = m_file.Write(m_path, CPassword(), nullptr);
    if (result != RESULT_SUCCESS) {
        ShowFileError(ui, L"IDS_HVR_ERR_WRITEFAILED", 1, result);
        return result;
    }
    uint8_t digest[Encryption::CSha256::kDigestSize];
    RememberFile(DigestFile(m_path, digest) ? digest : nullptr, m_database);
    return RESULT_SUCCESS;
}

int CPasswordManager::Close(CUI& ui, int quiet)
{
    if (m_state == PWM_STATE_BUSY)
        return RESULT_SERVER_BUSY;
    if (m_state == PWM_STATE_CLOSED)
        return RESULT_SUCCESS;
    SetState(PWM_STATE_BUSY);
    const bool writes = m_host.GetRunMode() != 5;
    if (writes) {
        const int result = WriteFile(ui);
        if (result != RESULT_SUCCESS) {
            SetState(PWM_STATE_OPEN);
            return result;
        }
    }
    CloseFile();
    // the records are in the file; what stays in memory is wiped as the tree is freed
    m_database.Reset();
    if (!quiet)
        (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_MSG_CLOSE"), L"PasswordManager_Close", 0);  // a notice: its only answer is its OK button
    SetState(PWM_STATE_CLOSED);
    if (writes)
        TellWritten();
    return RESULT_SUCCESS;
}

void CPasswordManager::Discard()
{
    if (m_state != PWM_STATE_OPEN)
        return;
    CloseFile();
    m_database.Reset();
    SetState(PWM_STATE_CLOSED);
}

int CPasswordManager::ChangePassword(CUI& ui)
{
    if (m_state != PWM_STATE_OPEN)
        return RESULT_ERROR;
    SetState(PWM_STATE_BUSY);
    const CPassword current(m_file.GetPassword());
    if (!current.GetPassword().IsEmpty()) {
        CPassword check(current);
        check.SetPassword(TStrW());
        CPassword expected(current);
        if (ui.GetPasswordDlg(ui.LoadString(L"IDS_HVR_DLG_CHECKPW"), check, &expected, IgnoredByFormFill()) !=
            RESULT_SUCCESS) {
            SetState(PWM_STATE_OPEN);
            return RESULT_SUCCESS;
        }
    }
    CPassword fresh(current);
    fresh.SetPassword(TStrW());
    if (fresh.GetID().IsEmpty())
        fresh.SetID(NewGuidString(false));
    CNewPasswordOptions options;
    options.ignoreDialog = 1;
    if (ui.GetNewPasswordDlg(ui.LoadString(L"IDS_HVR_DLG_CHANGEPW"), fresh, m_host.GetPasswordPolicy(), options) != RESULT_SUCCESS ||
        fresh.GetPassword().IsEmpty()) {
        SetState(PWM_STATE_OPEN);
        return RESULT_SUCCESS;
    }
    // what another instance wrote meanwhile is read with the password it was written with, and
    // nobody writes again before the new password's write
    const CDatabaseWriteTurn turn(m_path, m_writeTurnWait);
    if (!turn.Held()) {
        SetState(PWM_STATE_OPEN);
        return ReportBusyFile(ui);
    }
    int result = TakeInChangesOnDisk(ui);
    if (result != RESULT_SUCCESS) {
        SetState(PWM_STATE_OPEN);
        return result;
    }
    result = m_file.SetPassword(fresh);
    if (result == RESULT_SUCCESS)
        result = WriteFile(ui);
    if (result != RESULT_SUCCESS) {
        // the file still opens with the old password only: the object must keep it
        (void)m_file.SetPassword(current);
        SetState(PWM_STATE_OPEN);
        return result;
    }
    SetState(PWM_STATE_OPEN);
    TellWritten();
    (void)ui.ShowInformation(ui.LoadString(L"IDS_HVR_MSG_PASSWORDCHANGED"), L"", 0);  // a notice: its only answer is its OK button
    return RESULT_SUCCESS;
}

int CPasswordManager::IsDatabaseOnKeyDevice()
{
    if (m_path.IsEmpty())
        return 0;
    CPassword info;
    if (Encryption::QALT::ReadPasswordInfo(m_configItems.m_strDatabaseFile.ReadEffective(), info) != RESULT_SUCCESS)
        return 0;
    return info.GetType() == kKeyDeviceType ? 1 : 0;
}

bool CPasswordManager::IsOpenElsewhere(const wchar_t* path)
{
    const CKernelHandle mark(OpenMutexW(SYNCHRONIZE, FALSE, OpenMarkName(path)));
    return bool(mark);
}

int CPasswordManager::HasTable(const wchar_t* name) { return name && !wcscmp(name, kTableName) ? 1 : 0; }

IDatabaseTable* CPasswordManager::OpenTable(const wchar_t* name)
{
    return HasTable(name) ? new CPasswordDatabaseTable(*this, m_database) : nullptr;
}

IDatabaseTable* CPasswordManager::OpenTableAt(int index)
{
    return index == 0 ? new CPasswordDatabaseTable(*this, m_database) : nullptr;
}

void CPasswordManager::OnPropertyChanged(IPropertyContainer* container, const wchar_t*)
{
    if (container)
        SetLastChangedTitle(container->GetString(L"PWDATA_ID", L""));
}

} // namespace PasswordManager
} // namespace Velmorak
