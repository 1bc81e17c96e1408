// Velmorak::PasswordManager::CPasswordManagerListCtrl: the main window's entry list: the records
// of the password database, each row with the record's icon in icon mode.
#pragma once
#include "features/passwordmanager/entrylist/VariantDatabaseListCtrlTemplate.h"
#include "features/passwordmanager/records/PasswordDatabase.h"

namespace Velmorak {
namespace PasswordManager {

class CPasswordManagerListCtrl : public CVariantDatabaseListCtrlTemplate<CPasswordDatabase, CPasswordEntry> {
public:
    void Fill(bool keepFocus) override { CVariantDatabaseListCtrlTemplate::Fill(keepFocus); }
    virtual void OnListChanged() {}

protected:
    // 1 by the date of last use, otherwise by titles.
    CVariantList::CompareFunc GetCompareFunction(int sortType) override
    {
        return sortType == 1 ? &ComparePasswordEntriesByLastUse : &ComparePasswordEntriesByTitle;
    }
};

} // namespace PasswordManager
} // namespace Velmorak
