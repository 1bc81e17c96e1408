// Encrypted files written by the suite's own writer, for the tests that read them with the stub.
#pragma once
#include "sfx/common/SfxDecryptor.h"
#include "crypto/format/EncryptedFilePayload.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/testing/TestPassword.h"
#include "core/base/Result.h"
#include "core/variants/VariantContainer.h"
#include <gtest/gtest.h>
#include <string>

namespace Velmorak::Sfx {

// The folder packed as the program packs a working folder, with the cipher and compression asked
// for, and the message text under child 100.
inline void WriteWithSuite(const std::string& folder, const std::string& target, const wchar_t* password,
                           uint8_t cipher, uint8_t compression, const wchar_t* message)
{
    const std::wstring base(folder.begin(), folder.end());
    CVariantContainer files;
    ASSERT_EQ(Encryption::BuildPayload(base.c_str(), files, nullptr), RESULT_SUCCESS);
    CVariantContainer payload;
    payload.SetChild(200, files, true);
    CVariant text;
    payload.SetChild(SFX_CONTENT_MESSAGE, text.SetUTF8(message), true);
    CVariantContainer header;
    CPassword secret = TestPassword(password);
    CONTAINERCONTEXT context;
    context.baseFolder = base.c_str();
    Encryption::CQALTZUBDataContainer stream;
    const std::wstring path(target.begin(), target.end());
    ASSERT_EQ(stream.Open(CONTAINER_WRITING, path.c_str(), secret, &header, &context, 0, compression, cipher),
              RESULT_SUCCESS);
    ASSERT_EQ(payload.Serialize(stream), RESULT_SUCCESS);
    ASSERT_EQ(stream.Close(), RESULT_SUCCESS);
}

} // namespace Velmorak::Sfx
