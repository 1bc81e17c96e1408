// CPasswordDatabaseTable: the password database as a table of records.
#include "features/passwordmanager/manager/PasswordDatabaseTable.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "core/com/ComPtr.h"

namespace Velmorak {
namespace PasswordManager {

int CPasswordDatabaseTable::GetRecordCount() { return m_database.GetRecordCount(); }

IDatabaseRecord* CPasswordDatabaseTable::GetRecord(int index)
{
    if (unsigned(index) >= unsigned(m_database.GetRecordCount()))
        return nullptr;
    Com::TComPtr<CPasswordEntry> view(new CPasswordEntry());
    if (!m_database.AttachRecord(index, *view.Get()))
        return nullptr;
    view->AddHandler(&m_manager);
    return view.Detach();  // the caller's reference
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
        Com::TComPtr<IDatabaseRecord> record(GetRecord(i));
        if (!record)
            continue;
        if (matcher.Match(record.Get())) {
            found.Add(record.Detach());  // the list holds the reference for the caller
            ++matches;
        }
    }
    return matches;
}

} // namespace PasswordManager
} // namespace Velmorak
