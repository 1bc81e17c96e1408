// IPasswordManager: what the feature, its window and its configuration panel ask of the object
// that owns the password database. CPasswordManager (PasswordManager.h) describes each operation.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CPassword;
class CUI;
class IDatabase;

namespace PasswordManager {

class IPasswordManager {
public:
    virtual ~IPasswordManager() {}
    [[nodiscard]] virtual int LoadRecords() = 0;
    virtual void StoreRecords() = 0;
    [[nodiscard]] virtual int GetState() const = 0;
    [[nodiscard]] virtual int DatabaseExists() = 0;
    [[nodiscard]] virtual int Open(CUI& ui, CPassword& password, int quiet) = 0;
    [[nodiscard]] virtual int Write(CUI& ui) = 0;
    [[nodiscard]] virtual int Close(CUI& ui, int quiet) = 0;
    [[nodiscard]] virtual int ChangePassword(CUI& ui) = 0;
    [[nodiscard]] virtual int Backup(CUI& ui) = 0;
    [[nodiscard]] virtual int Relocate(CUI& ui) = 0;
    virtual TStrW GetDefaultDatabasePath() = 0;
    // The records as list controls and the form fill see them; no reference for the caller.
    virtual IDatabase* GetDatabase() = 0;
    virtual void SetLastChangedTitle(const wchar_t* title) = 0;
    virtual TStrW GetLastChangedTitle() const = 0;
    [[nodiscard]] virtual int IsDatabaseOnKeyDevice() = 0;
};

} // namespace PasswordManager
} // namespace Velmorak
