// CStorePasswordDialogs: the shared password first, then the product's password pages.
#include "features/privatefavorites/store/StorePasswordDialogs.h"
#include "core/base/Result.h"
#include "crypto/format/PasswordValidatorZUB.h"
#include "crypto/keys/Password.h"
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "features/privatefavorites/store/FavoritesStore.h"
#include "product/framework/Product.h"
#include "product/ui/PasswordService.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace PrivateFavorites {

CStorePasswordDialogs::CStorePasswordDialogs(CUI& ui, SharedFavoritesData& shared, const CFavoritesStore& store)
    : m_ui(ui), m_shared(shared), m_store(store)
{
}

CUI& CStorePasswordDialogs::Dialogs()
{
    CProduct* product = m_ui.GetProductObject();
    CUI* service = product ? product->GetUI() : nullptr;
    return service ? *service : m_ui;
}

void CStorePasswordDialogs::Publish(const CPassword& password) { m_shared.SetPassword(password.GetPassword()); }

void CStorePasswordDialogs::ForgetPassword() { Publish(CPassword()); }

void CStorePasswordDialogs::ShowError(int result)
{
    CUI& ui = Dialogs();
    ui.ErrorDlg(ui.LoadString(L"IDS_ERROR"), result);
}

int CStorePasswordDialogs::AskStorePassword(CPassword& password, int mode, int attempt)
{
    if (password.GetID().IsEmpty())
        m_store.DescribePassword(password);
    password.SetPassword(TStrW());
    TStrW shared;
    m_shared.GetPassword(shared);
    if (!shared.IsEmpty()) {
        password.SetPassword(shared);
        return 1;
    }
    if (m_following)
        return 0; // locked meanwhile: the panel follows that on its next tick
    CUI& ui = Dialogs();
    int result;
    if (mode == STORE_PASSWORD_EXISTING) {
        if (attempt > 0)
            // a message; the password is asked again
            (void)ui.ShowInformation(ui.LoadString(L"IDS_INVALID_PASSWORD"), L"", 0);
        Encryption::CPasswordValidatorZUB validator(m_store.GetPath());
        result = ui.GetPasswordDlg(ui.LoadString(L"IDS_GET_PASSWORD"), password, &validator, CGetPasswordOptions());
    } else {
        CProduct* product = m_ui.GetProductObject();
        result = ui.GetNewPasswordDlg(ui.LoadString(L"IDS_SET_PASSWORD"), password,
                                      product ? product->GetPasswordPolicy() : nullptr, CNewPasswordOptions());
    }
    if (result != RESULT_SUCCESS || password.GetPassword().IsEmpty())
        return 0;
    Publish(password);
    return 1;
}

} // namespace PrivateFavorites
} // namespace Velmorak
