// The in-place road: a message the mail client has open becomes an encrypted one, its text and
// the files attached to it packed into one self-decrypting program or cabinet.
#pragma once
#include <windows.h>
#include <mapidefs.h>

namespace Velmorak {

class CUI;

namespace EmailEncryption {

// Asks for the new password, packs the message body (payload key 100) and every attachment
// stored by value into the package of the kind the setting names, then attaches the package in
// place of the packed attachments (those stored otherwise stay) and replaces the body with the
// explanatory text. Saving or sending the message is the caller's. On every failure the message stays as it was, and no working or
// package folder is left. 0 done; RESULT_USER_CANCELED for a cancelled password page;
// RESULT_PARAMETER_INVALID for no message; else the failing step's code (developers see which
// step).
[[nodiscard]] int EncryptMessage(CUI& ui, IMessage* message);

} // namespace EmailEncryption
} // namespace Velmorak
