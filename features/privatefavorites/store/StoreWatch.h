// CStoreWatch: a panel's watch over the store file that other panels write too, without a window:
// the change notification of the store's folder, the read that asks for the password until the
// file opens, and the commit that merges another panel's changes before it writes its own.
#pragma once
#include "features/privatefavorites/store/FavoritesStore.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak {
namespace PrivateFavorites {

class CPrivateFavoritesDatabase;
class IStorePasswordPrompt;
class SharedFavoritesData;

// What shows the store's records: the tree's private branch, or a test's list.
class IStoreRecordsView {
public:
    virtual ~IStoreRecordsView() = default;
    // The records shown now, in the view's order.
    virtual void ListShown(CStoreRecords& records) = 0;
    // The records to write, in the order they are written.
    virtual void BuildShown(CPrivateFavoritesDatabase& database) = 0;
    // What another panel wrote, merged with what was shown: the view shows these now.
    virtual void ShowMerged(const CStoreRecords& records) = 0;
};

class CStoreWatch {
public:
    // Both borrowed; the prompt is handed in by SetPrompt before the first read or commit.
    CStoreWatch(CFavoritesStore& store, SharedFavoritesData& shared);
    ~CStoreWatch();
    CStoreWatch(const CStoreWatch&) = delete;
    CStoreWatch& operator=(const CStoreWatch&) = delete;

    void SetPrompt(IStorePasswordPrompt* prompt) { m_prompt = prompt; }

    // The store's folder with '\\' separators, without the last '\\'; empty without a store path.
    TStrW GetStoreFolder() const;
    // The folder's change notification, started again; Close ends it (a panel's own write must
    // not look like another's).
    void Restart();
    void Close();
    // Whether the notification fired since the last call; it is armed again.
    bool Notified();

    // Reads the store, asking for the password until the file opens with it: 0 read; RESULT_ERROR
    // the user gave up; else the read's error, shown. digest: the file's, taken before the read.
    [[nodiscard]] int ReadAskingPassword(CPrivateFavoritesDatabase& database, CPassword& password, uint64_t& digest);
    // What another panel wrote since this one read the store, merged into the view (three ways,
    // against what this one read): 0, or the read's error (shown).
    [[nodiscard]] int MergeChanges(IStoreRecordsView& view);
    // Writes what the view shows. The check and the write hold the panels' shared mutex, and
    // what another panel wrote meanwhile is merged in first, never written over. 0 written;
    // RESULT_ERROR when the password was refused or the write failed (shown; the file as it
    // was); else the merge's read error.
    [[nodiscard]] int Commit(IStoreRecordsView& view);

private:
    // The view's records under the (new or shared) password: 0, or RESULT_ERROR (the failure shown).
    [[nodiscard]] int Write(IStoreRecordsView& view);

    CFavoritesStore& m_store;
    SharedFavoritesData& m_shared;
    IStorePasswordPrompt* m_prompt = nullptr;
    HANDLE m_change = INVALID_HANDLE_VALUE;
};

} // namespace PrivateFavorites
} // namespace Velmorak
