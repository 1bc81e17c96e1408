// CPasswordManagerConfigItems: the password manager's twelve settings as one group.
#pragma once
#include "core/registry/ConfigItem.h"

namespace Velmorak {
namespace PasswordManager {

// Registry names; stored settings rely on them.
extern const wchar_t PASSWORDMANAGER_CONFIGKEY[];              // "PasswordManager"
extern const wchar_t PASSWORDMANAGER_DATABASEFILE[];           // "DatabaseFile"
extern const wchar_t PASSWORDMANAGER_WORKINGDIR[];             // "WorkingDir"
extern const wchar_t PASSWORDMANAGER_MINIMIZETIMEOUTENABLED[]; // "MinimizeTimeoutEnabled"
extern const wchar_t PASSWORDMANAGER_MINIMIZETIMEOUT[];        // "MinimizeTimeout"
extern const wchar_t PASSWORDMANAGER_AUTOFILLENABLED[];        // "AutoFillEnabled"
extern const wchar_t PASSWORDMANAGER_POPUPNOTIFYENABLED[];     // "PopupNotifyEnabled"
extern const wchar_t PASSWORDMANAGER_ALWAYSONTOP[];            // "AlwaysOnTop"
extern const wchar_t PASSWORDMANAGER_SORTTYPE[];               // "SortType"
extern const wchar_t PASSWORDMANAGER_DIALOGX[];                // "DialogX"
extern const wchar_t PASSWORDMANAGER_DIALOGY[];                // "DialogY"
extern const wchar_t PASSWORDMANAGER_OPENONTOKENINSERT[];      // "OpenOnTokenInsert"
extern const wchar_t PASSWORDMANAGER_CLOSEONTOKENREMOVE[];     // "CloseOnTokenRemove"

template <const wchar_t* VALUE>
using TPasswordManagerText = CConfigItem<TStrW, PASSWORDMANAGER_CONFIGKEY, VALUE, CONFIG_ITEM_ORDINARY>;
template <const wchar_t* VALUE>
using TPasswordManagerSwitch = CConfigItem<int, PASSWORDMANAGER_CONFIGKEY, VALUE, CONFIG_ITEM_ORDINARY>;
template <const wchar_t* VALUE>
using TPasswordManagerNumber = CConfigItem<unsigned long, PASSWORDMANAGER_CONFIGKEY, VALUE, CONFIG_ITEM_ORDINARY>;

// Starts unbound: the owner binds every item to the product's configuration (Bind) before
// the first read or write. Every read asks the registry again; a policy value wins over the
// user's own.
class CPasswordManagerConfigItems {
public:
    CPasswordManagerConfigItems();
    void Bind(CConfig* config);

    TPasswordManagerText<PASSWORDMANAGER_DATABASEFILE> m_strDatabaseFile;
    TPasswordManagerText<PASSWORDMANAGER_WORKINGDIR> m_strWorkingDir;
    TPasswordManagerSwitch<PASSWORDMANAGER_MINIMIZETIMEOUTENABLED> m_bMinimizeTimeoutEnabled;
    TPasswordManagerNumber<PASSWORDMANAGER_MINIMIZETIMEOUT> m_dwMinimizeTimeout;
    TPasswordManagerSwitch<PASSWORDMANAGER_AUTOFILLENABLED> m_bAutoFillEnabled;
    TPasswordManagerSwitch<PASSWORDMANAGER_POPUPNOTIFYENABLED> m_bPopupNotifyEnabled;
    TPasswordManagerSwitch<PASSWORDMANAGER_ALWAYSONTOP> m_bAlwaysOnTop;
    TPasswordManagerNumber<PASSWORDMANAGER_SORTTYPE> m_dwSortType;
    TPasswordManagerNumber<PASSWORDMANAGER_DIALOGX> m_dwDialogX;
    TPasswordManagerNumber<PASSWORDMANAGER_DIALOGY> m_dwDialogY;
    TPasswordManagerSwitch<PASSWORDMANAGER_OPENONTOKENINSERT> m_bOpenOnTokenInsert;
    TPasswordManagerSwitch<PASSWORDMANAGER_CLOSEONTOKENREMOVE> m_bCloseOnTokenRemove;
};

} // namespace PasswordManager
} // namespace Velmorak
