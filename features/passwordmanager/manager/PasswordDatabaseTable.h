// CPasswordDatabaseTable: the password database as the table that list controls and the form
// fill read and change records through.
#pragma once
#include "core/variants/DatabaseInterfaces.h"

namespace Velmorak {
namespace PasswordManager {

class CPasswordDatabase;
class CPasswordManager;

// A new table for every request; it must not outlive the manager. Records it hands out are
// views onto the database with the manager as their property handler, so a title written
// through one becomes the last changed title.
class CPasswordDatabaseTable : public TReferenceImpl<IDatabaseTable> {
public:
    CPasswordDatabaseTable(CPasswordManager& manager, CPasswordDatabase& database)
        : m_manager(manager), m_database(database)
    {
    }

    [[nodiscard]] int GetRecordCount() override;
    IDatabaseRecord* GetRecord(int index) override;
    IDatabaseRecord* AddRecord() override;
    [[nodiscard]] int FindRecords(TArray<IDatabaseRecord*, IDatabaseRecord*>& found, IDatabaseRecordMatcher& matcher) override;
    TStrW GetName() override { return TStrW(L"PasswordDatabase"); }

private:
    CPasswordManager& m_manager;
    CPasswordDatabase& m_database;
};

} // namespace PasswordManager
} // namespace Velmorak
