// The mail package: files, folders and a message text encrypted into one file, turned into a
// self-decrypting program (or a cabinet holding it) and, on the Send road, handed to the mail
// client with the body template.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CBFXCONTEXT;
class CPassword;
class CUI;

namespace EmailEncryption {

class CEmailEncryptionConfig;

// The payload key of the message text (narrow text, UTF-8).
constexpr uint16_t PACKAGE_KEY_MESSAGE = 100;

// Encrypts the listed files and folders (entries that are neither are skipped) and the text,
// when not empty, into the target through a fresh session, whose working folder is wiped on
// every way out. Two entries of the same name keep both: the later one as "name (2).ext".
// RESULT_PARAMETER_INVALID for a null list, else the session's, copy or write result.
[[nodiscard]] int WriteEncryptedPackage(const TArray<TStrW>* files, const wchar_t* target, const CPassword& password,
                                        const wchar_t* text, CBFXCONTEXT* sink);

// The builder library's self-extracting program, or a cabinet holding it for an output named
// ".cab", with the encrypted file as payload; the library's result.
[[nodiscard]] int BuildSelfExtractor(const wchar_t* output, const wchar_t* encryptedFile);

// A new "~<n>.zub" file in the temporary folder, made empty here so that no other road takes
// the name; empty when none could be made.
TStrW MakeTemporaryPackagePath();

// WriteEncryptedPackage into a temporary "~<n>.zub" file, then BuildSelfExtractor; the
// temporary file is deleted afterwards. RESULT_ENCRYPTION_PASSWORD for an empty password.
[[nodiscard]] int BuildPackageFile(const wchar_t* output, const CPassword& password, const TArray<TStrW>* files,
                                   const wchar_t* text, CBFXCONTEXT* sink);

// Asks for the new password, builds the package at the output under the wait dialog and shows
// a failure. RESULT_USER_CANCELED when the password page was cancelled (nothing is built).
[[nodiscard]] int CreateMailPackage(CUI& ui, const wchar_t* output, const TArray<TStrW>* files, const wchar_t* text);

// 0 when an entry is an existing file or folder or the text has more than spaces and tabs;
// else 1 after telling the user.
[[nodiscard]] int CheckMailHasData(const TArray<TStrW>* files, const wchar_t* text, CUI& ui);

// The Send road: the package of the kind the setting (or the user's answer) chooses, built in a
// "vop_" folder of the temporary folder, handed to the mail client with the body template, and
// removed afterwards. The hand-over's result (0 sent, 40 cancelled in the client); failures are
// shown to the user.
[[nodiscard]] int SendEncryptedMail(CUI& ui, const TArray<TStrW>* files, const wchar_t* text);

// Points the settings at the product's own configuration key.
void UseProductConfig(CUI& ui, CEmailEncryptionConfig& config);

} // namespace EmailEncryption
} // namespace Velmorak
