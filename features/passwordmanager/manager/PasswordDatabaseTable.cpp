// CPasswordDatabaseTable: the password database as a table of records.
#include "features/passwordmanager/manager/PasswordDatabaseTable.h"
#include "features/passwordmanager/manager/PasswordManager.h"

namespace Velmorak {
namespace PasswordManager {

int CPasswordDatabaseTable::GetRecordCount() { return m_database.GetRecordCount(); }

IDatabaseRecord* CPasswordDatabaseTable::GetRecord(int index)
{
    if (unsigned(index) >= unsigned(m_database.GetRecordCount()))
        return nullptr;
    CPasswordEntry* view = new CPasswordEntry();
    if (!m_database.AttachRecord(index, *view)) {
        view->Release();
        return nullptr;
    }
    view->AddHandler(&m_manager);
    return view;
}

IDatabaseRecord* CPasswordDatabaseTable::AddRecord()
{
    CPasswordEntry record;
    record.InitNewRecord(L"", L"");
    return GetRecord(m_database.AddRecord(record));
}

int CPasswordDatabaseTable::FindRecords(TArray<IDatabaseRecord*, IDatabaseRecord*>& found,
                                        IDatabaseRecordMatcher& matcher)
{
    int matches = 0;
    const int count = m_database.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        IDatabaseRecord* record = GetRecord(i);
        if (!record)
            continue;
        if (matcher.Match(record)) {
            found.Add(record);
            ++matches;
        } else {
            record->Release();
        }
    }
    return matches;
}

} // namespace PasswordManager
} // namespace Velmorak
