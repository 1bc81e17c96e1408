// IDatabase, IDatabaseTable, IDatabaseRecord: how list controls and the form fill reach the
// records of a database without knowing the database class.
#pragma once
#include "core/base/Reference.h"
#include "core/variants/PropertyContainer.h"

namespace Velmorak {

// A record: its cells by property name, and a reference count.
class IDatabaseRecord : public IPropertyContainer, public IReference {
};

class IDatabaseRecordMatcher {
public:
    // True when the record belongs to the search.
    virtual bool Match(IDatabaseRecord* record) = 0;

protected:
    ~IDatabaseRecordMatcher() {}
};

class IDatabaseTable : public IReference {
public:
    [[nodiscard]] virtual int GetRecordCount() = 0;
    // A new reference (the caller releases it), or null for an index out of range.
    virtual IDatabaseRecord* GetRecord(int index) = 0;
    // Appends a new record; a new reference to it.
    virtual IDatabaseRecord* AddRecord() = 0;
    // Appends a reference to every matching record; the number of matches.
    [[nodiscard]] virtual int FindRecords(TArray<IDatabaseRecord*, IDatabaseRecord*>& found, IDatabaseRecordMatcher& matcher) = 0;
    virtual TStrW GetName() = 0;
};

class IDatabase;

class IDatabaseEventHandler : public TIEventHandler<IDatabase> {
};

class IDatabase : public IReference, public TIEventSender<IDatabaseEventHandler> {
public:
    [[nodiscard]] virtual int HasTable(const wchar_t* name) = 0;
    // A new table reference (the caller releases it), or null.
    virtual IDatabaseTable* OpenTable(const wchar_t* name) = 0;
    virtual IDatabaseTable* OpenTableAt(int index) = 0;
};

} // namespace Velmorak
