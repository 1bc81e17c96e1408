// CPassword: a password text with the metadata that travels with it through encrypted files.
#include "crypto/keys/Password.h"
#include "core/base/Result.h"
#include "crypto/keys/PasswordHash.h"

namespace Velmorak {

CPassword::CPassword() : m_type(L"TEXT"), m_number(0) {}

CPassword::CPassword(const CPassword& other)
    : m_password(other.m_password), m_id(other.m_id), m_type(other.m_type), m_alias(other.m_alias),
      m_number(other.m_number)
{
}

CPassword& CPassword::operator=(const CPassword& other)
{
    m_password = other.m_password;
    m_id = other.m_id;
    m_type = other.m_type;
    m_alias = other.m_alias;
    m_number = other.m_number;
    return *this;
}

CPassword::~CPassword()
{
    m_alias.Empty();
    m_type.Empty();
    m_id.Empty();
    m_password.Empty();
}

int CPassword::Validate(const CPassword& candidate)
{
    return candidate.m_password == m_password ? RESULT_SUCCESS : RESULT_PASSWORD_MISMATCH;
}

TStrW CPassword::GetHashedPassword() const
{
    return HashPasswordText(m_password);
}

void CPassword::SetPassword(TStrW text)
{
    m_password = text;
    text.Empty();
}

void CPassword::SetID(TStrW id)
{
    m_id = id;
    if (m_alias.IsEmpty())
        m_alias = id;
    id.Empty();
}

void CPassword::SetType(TStrW type)
{
    m_type = type;
    type.Empty();
}

void CPassword::SetAlias(TStrW alias)
{
    m_alias = alias;
    alias.Empty();
}

} // namespace Velmorak
