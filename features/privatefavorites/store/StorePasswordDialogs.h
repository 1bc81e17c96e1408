// CStorePasswordDialogs: the store's password questions as the panels ask them: the password
// another panel shared, else the product's password pages, and errors in its message box.
#pragma once
#include "features/privatefavorites/store/StorePasswordPrompt.h"

namespace Velmorak {
class CUI;
namespace PrivateFavorites {

class CFavoritesStore;
class SharedFavoritesData;

class CStorePasswordDialogs : public IStorePasswordPrompt {
public:
    // All three borrowed: the panel's UI context, its shared block and its store.
    CStorePasswordDialogs(CUI& ui, SharedFavoritesData& shared, const CFavoritesStore& store);

    [[nodiscard]] int AskStorePassword(CPassword& password, int mode, int attempt) override;
    void ForgetPassword() override;
    void ShowError(int result) override;

    // The password for every panel (an empty one clears the shared field).
    void Publish(const CPassword& password);
    // While a panel only follows the state another published: no question, the shared password
    // or nothing, so that a lock coming meanwhile is not undone.
    void SetFollowing(bool following) { m_following = following; }
    // The product's UI service, else the panel's context.
    CUI& Dialogs();

private:
    CUI& m_ui;
    SharedFavoritesData& m_shared;
    const CFavoritesStore& m_store;
    bool m_following = false;
};

} // namespace PrivateFavorites
} // namespace Velmorak
