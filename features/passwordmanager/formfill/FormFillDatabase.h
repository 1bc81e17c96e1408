// IFormFillDatabase: how the form fill reaches the password records, which another process of
// the program (the password manager window) usually holds open.
#pragma once

namespace Velmorak {

class IDatabaseTable;

namespace PasswordManager {

class IFormFillDatabase {
public:
    // 1 when this or another instance has the database open, else 0.
    [[nodiscard]] virtual int IsOpen() = 0;
    // Opens the records for one access (with the password of the instance that has them open);
    // the table "PasswordDatabase" with a reference for the caller, or null without access.
    // Every table handed out is followed by EndAccess.
    virtual IDatabaseTable* BeginAccess() = 0;
    // Ends the access: writes the file when changed (changedTitle names the record last
    // changed) and closes what BeginAccess opened.
    virtual void EndAccess(bool changed, const wchar_t* changedTitle) = 0;
    // Starts the password manager window so that the user can open the database.
    virtual void RequestOpen() = 0;

protected:
    ~IFormFillDatabase() {}
};

} // namespace PasswordManager
} // namespace Velmorak
