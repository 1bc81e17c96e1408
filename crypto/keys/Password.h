// CPassword: a password text with the metadata that travels with it through encrypted files.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CPassword;

class IPasswordValidator {
public:
    // 0 when the candidate is accepted.
    [[nodiscard]] virtual int Validate(const CPassword& candidate) = 0;

protected:
    ~IPasswordValidator() {}
};

// Every string wipes itself when released or replaced.
class CPassword : public IPasswordValidator {
public:
    CPassword();
    CPassword(const CPassword& other);
    CPassword& operator=(const CPassword& other);
    virtual ~CPassword();

    // 0 when the candidate's text equals this text, else RESULT_PASSWORD_MISMATCH.
    [[nodiscard]] int Validate(const CPassword& candidate) override;

    TStrW GetPassword() const { return m_password; }
    // HashPasswordText of the text (PasswordHash.h): the form new passwords are handed out in.
    TStrW GetHashedPassword() const;
    TStrW GetID() const { return m_id; }
    TStrW GetType() const { return m_type; }
    TStrW GetAlias() const { return m_alias; }
    // The arguments are taken by value and wiped.
    void SetPassword(TStrW text);
    // The alias takes the identifier too while it is empty.
    void SetID(TStrW id);
    void SetType(TStrW type);
    // The name a key device keeps the password under.
    void SetAlias(TStrW alias);
    [[nodiscard]] int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }

private:
    TStrW m_password;
    TStrW m_id;     // the key devices' identifier; empty for typed passwords
    TStrW m_type;   // "TEXT" for typed passwords, "KEY_DEVICE" for those from a key device
    TStrW m_alias;
    int m_number;   // copied with the object; the encrypted-file code does not use it
};

} // namespace Velmorak
