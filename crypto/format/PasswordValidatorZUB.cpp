// CPasswordValidatorZUB: accepts a password when it opens a given encrypted file.
#include "crypto/format/PasswordValidatorZUB.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "crypto/format/EncryptedFile.h"

namespace Velmorak {
namespace Encryption {

int CPasswordValidatorZUB::Validate(const CPassword& candidate)
{
    if (!IsFile(m_path))
        return RESULT_FILE_NOTFOUND;
    QALT file;
    int result = file.Open(L"");
    if (result != RESULT_SUCCESS)
        return result;
    CPassword password(candidate);
    result = file.ReadContent(m_path, password, nullptr);
    (void)file.Close(nullptr); // the answer is the read's; the trial folder is only scratch
    return result;
}

} // namespace Encryption
} // namespace Velmorak
