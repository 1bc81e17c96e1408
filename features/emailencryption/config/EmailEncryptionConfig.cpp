// The package-kind setting: a per-user value, never a policy.
#include "features/emailencryption/config/EmailEncryptionConfig.h"

namespace Velmorak::EmailEncryption {

namespace {
const wchar_t kKey[] = L"EmailEncryption";
const wchar_t kFileType[] = L"FileType";
} // namespace

DWORD CEmailEncryptionConfig::ReadFileType()
{
    return ReadDWORD(HKEY_CURRENT_USER, kKey, kFileType);
}

void CEmailEncryptionConfig::WriteFileType(DWORD fileType)
{
    WriteDWORD(HKEY_CURRENT_USER, kKey, kFileType, fileType);
}

} // namespace Velmorak::EmailEncryption
