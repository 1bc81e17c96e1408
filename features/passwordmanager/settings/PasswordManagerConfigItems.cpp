// CPasswordManagerConfigItems: the password manager's twelve settings as one group.
#include "features/passwordmanager/settings/PasswordManagerConfigItems.h"

namespace Velmorak {
namespace PasswordManager {

const wchar_t PASSWORDMANAGER_CONFIGKEY[] = L"PasswordManager";
const wchar_t PASSWORDMANAGER_DATABASEFILE[] = L"DatabaseFile";
const wchar_t PASSWORDMANAGER_WORKINGDIR[] = L"WorkingDir";
const wchar_t PASSWORDMANAGER_MINIMIZETIMEOUTENABLED[] = L"MinimizeTimeoutEnabled";
const wchar_t PASSWORDMANAGER_MINIMIZETIMEOUT[] = L"MinimizeTimeout";
const wchar_t PASSWORDMANAGER_AUTOFILLENABLED[] = L"AutoFillEnabled";
const wchar_t PASSWORDMANAGER_POPUPNOTIFYENABLED[] = L"PopupNotifyEnabled";
const wchar_t PASSWORDMANAGER_ALWAYSONTOP[] = L"AlwaysOnTop";
const wchar_t PASSWORDMANAGER_SORTTYPE[] = L"SortType";
const wchar_t PASSWORDMANAGER_DIALOGX[] = L"DialogX";
const wchar_t PASSWORDMANAGER_DIALOGY[] = L"DialogY";
const wchar_t PASSWORDMANAGER_OPENONTOKENINSERT[] = L"OpenOnTokenInsert";
const wchar_t PASSWORDMANAGER_CLOSEONTOKENREMOVE[] = L"CloseOnTokenRemove";

CPasswordManagerConfigItems::CPasswordManagerConfigItems()
    : m_strDatabaseFile(nullptr, L""), m_strWorkingDir(nullptr, L""), m_bMinimizeTimeoutEnabled(nullptr, 1),
      m_dwMinimizeTimeout(nullptr, 300000), m_bAutoFillEnabled(nullptr, 1), m_bPopupNotifyEnabled(nullptr, 1),
      m_bAlwaysOnTop(nullptr, 0), m_dwSortType(nullptr, 0), m_dwDialogX(nullptr, 0), m_dwDialogY(nullptr, 0),
      m_bOpenOnTokenInsert(nullptr, 1), m_bCloseOnTokenRemove(nullptr, 1)
{
}

void CPasswordManagerConfigItems::Bind(CConfig* config)
{
    m_strDatabaseFile.Bind(config);
    m_strWorkingDir.Bind(config);
    m_bMinimizeTimeoutEnabled.Bind(config);
    m_dwMinimizeTimeout.Bind(config);
    m_bAutoFillEnabled.Bind(config);
    m_bPopupNotifyEnabled.Bind(config);
    m_bAlwaysOnTop.Bind(config);
    m_dwSortType.Bind(config);
    m_dwDialogX.Bind(config);
    m_dwDialogY.Bind(config);
    m_bOpenOnTokenInsert.Bind(config);
    m_bCloseOnTokenRemove.Bind(config);
}

} // namespace PasswordManager
} // namespace Velmorak
