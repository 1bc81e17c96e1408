// SharedFavoritesData: the state that every panel of the private favorites shares with the
// panels of other processes (the standalone window, each browser window's panel).
#pragma once
#include "core/system/KernelHandle.h"
#include "core/system/MappedView.h"
#include "core/text/Str.h"
#include "product/ui/UI.h"
#include <windows.h>

namespace Velmorak {

class CProduct;

namespace PrivateFavorites {

// One named page-file block and one named mutex per product. The browser plug-in carries its
// own copy of this code: the names, the size and the offsets stay as they are.
enum : DWORD {
    SHARED_BLOCK_SIZE = 32776,
    SHARED_OFFSET_UNLOCKED = 0,       // 32-bit: 1 unlocked, 0 locked
    SHARED_OFFSET_PASSWORD = 4,       // UTF-16 text with its terminating zero
    SHARED_PASSWORD_BYTES = 32768,
    SHARED_OFFSET_PANELS = 32772,     // 32-bit signed: visible panels
    SHARED_PASSWORD_MAX_CHARS = 16383,
    SHARED_LOCK_WAIT = 5000,          // ms an operation waits for the mutex before it gives up
};

class SharedFavoritesData {
public:
    SharedFavoritesData();
    ~SharedFavoritesData();
    SharedFavoritesData(const SharedFavoritesData&) = delete;
    SharedFavoritesData& operator=(const SharedFavoritesData&) = delete;

    // Takes over the UI context and its product, then opens (or creates, for the current user
    // only) the product's block and mutex. Without a product, or when either object cannot be
    // had, every accessor acts on nothing: locked, no password, no panel.
    void Attach(const CUI* ui);
    void Detach();
    bool IsAttached() const { return m_view && m_mutex; }

    static TStrW MappingName(const wchar_t* productId);
    static TStrW MutexName(const wchar_t* productId);

    // Each operation holds the mutex for its one field. When another holder keeps it longer than
    // SHARED_LOCK_WAIT, readers answer "locked, nothing" and writers change nothing.
    [[nodiscard]] int IsUnlocked();
    void SetUnlocked();
    // Locks and wipes the password field: a locked store leaves no password behind.
    void SetLocked();
    // The shared password; out stays as it was when the block cannot be read.
    void GetPassword(TStrW& out);
    // An empty text, and a text of more than SHARED_PASSWORD_MAX_CHARS characters, clear the
    // field: every panel then asks the user itself.
    void SetPassword(const wchar_t* text);
    void AddVisiblePanel();
    void RemoveVisiblePanel();
    [[nodiscard]] int GetVisiblePanelCount();
    // A panel hidden: counted out and, with lockWhenNone, the store locked everywhere once no
    // panel is visible any more (one still shown keeps it open). Under one hold of the mutex, so
    // that a panel shown meanwhile is counted before the decision.
    void HidePanel(bool lockWhenNone);

    CUI& GetUI() { return m_ui; }
    CProduct* GetProduct() const { return m_product; }

    // The block's mutex while the object lives (the same thread may take it again). Held() is
    // false when another holder kept it longer than SHARED_LOCK_WAIT, or there is no block.
    class CBlockLock {
    public:
        explicit CBlockLock(const SharedFavoritesData& data);
        ~CBlockLock();
        CBlockLock(const CBlockLock&) = delete;
        CBlockLock& operator=(const CBlockLock&) = delete;
        bool Held() const { return m_held; }

    private:
        HANDLE m_mutex;
        bool m_held = false;
        bool m_owned = false;
    };

private:
    unsigned char* Bytes() const { return m_view.Bytes(); }
    int32_t ReadLong(DWORD offset);
    void WriteLong(DWORD offset, int32_t value);
    // Zeros the whole password field; the caller holds the block's mutex.
    void WipePasswordField();

    CUI m_ui;
    CProduct* m_product = nullptr;
    CMappedView m_view;
    CKernelHandle m_mapping;
    CKernelHandle m_mutex;
    TStrW m_mappingName;
    TStrW m_mutexName;
};

} // namespace PrivateFavorites
} // namespace Velmorak
