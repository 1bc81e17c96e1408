// One value kept in an encrypted file of its own, under content key 350.
#pragma once
#include "core/variants/Variant.h"
#include "crypto/keys/Password.h"

namespace Velmorak {
namespace PrivateFavorites {

// Writes an encrypted file whose content is the value under key 350 and nothing else; the
// header describes the password (identifier, kind). The file is complete under a temporary
// name before it takes the path's name; a failed write leaves nothing behind. 0 or the write's
// code.
[[nodiscard]] int SaveVariantEncrypted(const CVariant& value, const wchar_t* path, const CPassword& password);
// Reads such a file: value = its key 350, password takes the header's identifier and kind.
// Whatever else the file holds is ignored and unpacked nowhere. 0; RESULT_FILE_NOTFOUND;
// RESULT_ENCRYPTION_PASSWORD for a wrong password; RESULT_FORMAT_INVALID without key 350; the
// read's code.
[[nodiscard]] int LoadVariantEncrypted(CVariant& value, const wchar_t* path, CPassword& password);

} // namespace PrivateFavorites
} // namespace Velmorak
