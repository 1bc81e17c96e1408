// Velmorak::EmailEncryption::CEmailEncryptionConfig: the e-mail encryption feature's settings,
// below the product configuration's base path, which every owner sets right after construction.
#pragma once
#include "core/registry/Config.h"

namespace Velmorak::EmailEncryption {

// The package kinds of "FileType": 0 a cabinet; every other value a self-decrypting program.
enum : DWORD {
    FILETYPE_CABINET = 0,
    FILETYPE_PROGRAM = 1,
};

class CEmailEncryptionConfig : public CConfig {
public:
    using CConfig::CConfig;

    // HKEY_CURRENT_USER "<base>/EmailEncryption" "FileType"; 0 when the key or value is missing.
    DWORD ReadFileType();
    // Creates the key when missing; a failure is not reported.
    void WriteFileType(DWORD fileType);
};

} // namespace Velmorak::EmailEncryption
