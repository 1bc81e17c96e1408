// CPasswordValidatorZUB: accepts a password when it opens a given encrypted file.
#pragma once
#include "core/text/Str.h"
#include "crypto/keys/Password.h"

namespace Velmorak {
namespace Encryption {

// The password dialog asks it about every entry; a wrong entry costs one read of the file.
class CPasswordValidatorZUB : public IPasswordValidator {
public:
    explicit CPasswordValidatorZUB(const wchar_t* path) : m_path(path) {}
    // 0 when the password reads the file; RESULT_FILE_NOTFOUND when the path is no file; else
    // the read's error.
    [[nodiscard]] int Validate(const CPassword& candidate) override;

private:
    TStrW m_path;
};

} // namespace Encryption
} // namespace Velmorak
