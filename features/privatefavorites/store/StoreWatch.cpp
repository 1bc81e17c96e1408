// CStoreWatch: the store folder's notification, the password-asking read, and the merging commit.
#include "features/privatefavorites/store/StoreWatch.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "crypto/keys/Password.h"
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "features/privatefavorites/store/StorePasswordPrompt.h"

namespace Velmorak {
namespace PrivateFavorites {

namespace {

// File name, folder name, attributes, size, last write.
const DWORD kStoreFolderChanges = 31;

} // namespace

CStoreWatch::CStoreWatch(CFavoritesStore& store, SharedFavoritesData& shared) : m_store(store), m_shared(shared) {}

CStoreWatch::~CStoreWatch() { Close(); }

TStrW CStoreWatch::GetStoreFolder() const
{
    TStrW path = MakeBackslashPath(m_store.GetPath());
    const int slash = path.ReverseFind(L'\\');
    return slash >= 0 ? path.Left(slash) : TStrW();
}

void CStoreWatch::Close()
{
    if (m_change != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(m_change);
    m_change = INVALID_HANDLE_VALUE;
}

void CStoreWatch::Restart()
{
    Close();
    const TStrW folder = GetStoreFolder();
    if (!folder.IsEmpty())
        m_change = FindFirstChangeNotificationW(folder, FALSE, kStoreFolderChanges);
}

bool CStoreWatch::Notified()
{
    if (m_change == INVALID_HANDLE_VALUE || WaitForSingleObject(m_change, 0) != WAIT_OBJECT_0)
        return false;
    (void)FindNextChangeNotification(m_change); // a failure shows as no later notice
    return true;
}

int CStoreWatch::ReadAskingPassword(CPrivateFavoritesDatabase& database, CPassword& password, uint64_t& digest)
{
    if (!m_prompt)
        return RESULT_ERROR;
    for (int attempt = 0;; ++attempt) {
        if (!m_prompt->AskStorePassword(password, STORE_PASSWORD_EXISTING, attempt))
            return RESULT_ERROR;
        const int result = m_store.Read(password, database, digest);
        if (CFavoritesStore::IsWrongPassword(result)) {
            m_prompt->ForgetPassword();
            continue;
        }
        if (result != RESULT_SUCCESS)
            m_prompt->ShowError(result);
        return result;
    }
}

int CStoreWatch::MergeChanges(IStoreRecordsView& view)
{
    // What the other panel wrote, read with the shared password (asked for when it was changed).
    CPassword password;
    CPrivateFavoritesDatabase database;
    m_store.DescribePassword(password);
    uint64_t digest = 0;
    if (const int read = ReadAskingPassword(database, password, digest))
        return read;
    CStoreRecords theirs, ours;
    ListRecords(database, theirs);
    view.ListShown(ours);
    view.ShowMerged(MergeRecords(m_store.GetBase(), ours, theirs));
    m_store.SetBase(std::move(theirs), digest);
    return RESULT_SUCCESS;
}

int CStoreWatch::Write(IStoreRecordsView& view)
{
    CPassword password;
    if (!m_prompt || !m_prompt->AskStorePassword(password, STORE_PASSWORD_NEW, 0))
        return RESULT_ERROR;
    CPrivateFavoritesDatabase database;
    view.BuildShown(database);
    const int result = m_store.Save(database, password);
    if (result != RESULT_SUCCESS) {
        m_prompt->ShowError(result);
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

int CStoreWatch::Commit(IStoreRecordsView& view)
{
    // (Without the shared block, or when another holder keeps the mutex too long, the check
    // still runs.)
    if (m_shared.IsAttached()) {
        // the password before the mutex: a question asked while it is held would stall the
        // other panels' polls, which then take the store for locked
        CPassword password;
        if (!m_prompt || !m_prompt->AskStorePassword(password, STORE_PASSWORD_NEW, 0))
            return RESULT_ERROR;
    }
    SharedFavoritesData::CBlockLock lock(m_shared);
    if (m_store.ChangedOnDisk()) {
        if (const int merged = MergeChanges(view))
            return merged; // shown; the file stays as the other panel wrote it
    }
    Close();
    const int result = Write(view);
    Restart();
    return result;
}

} // namespace PrivateFavorites
} // namespace Velmorak
