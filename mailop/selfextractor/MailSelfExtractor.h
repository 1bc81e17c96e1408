// The mail operations a mail client's plug-in asks of the suite: the files of an outgoing mail
// turned into a password-protected self-decrypting program (or a cabinet holding one) with the
// body text that goes with it, and the suite's texts. Each call makes the library's own product
// (its one feature: the e-mail encryption) and releases it before it returns; one call runs at
// a time in the process.
#pragma once
#include <windows.h>

namespace Velmorak::MailOp {

// The plug-in's callbacks, each given one text. Fill gets the folder to copy the mail's files
// into (non-zero goes on, 0 abandons); deliver gets the finished program or cabinet, which is
// deleted when it returns (its result is the call's, non-zero also asks for the body); body
// gets the mail body text (its result is not used).
using MailCallback = int(__stdcall*)(const wchar_t* text);

// Asks for a new password, has fill copy the files into the session's working folder, encrypts
// them with the mail text into "velmorak.zub" in a new "Velmorak_" folder of the temporary
// folder and builds "velmorak.exe" (or "velmorak.cab" when the e-mail encryption's setting asks
// for cabinets) beside it, hands it to deliver and, when deliver answers non-zero, the body
// template of the package's kind to body. Deliver's result; 0 for every failure, for a
// cancelled password dialog and for a call made while another runs. On every way out the
// working folder with the plain copies is shredded, the password wiped and the encrypted file
// and the output deleted; the empty "Velmorak_" folder stays.
[[nodiscard]] int CreateSelfExtractor(const wchar_t* mailText, MailCallback fill, MailCallback deliver, MailCallback body);

// Makes the product so that the string tables of the current language are loaded for the
// process. 1; 0 when the product cannot be made or another call runs.
[[nodiscard]] int LoadStringTables();

// The text of the string-table id, at most size - 1 characters and a terminating zero. Nothing
// is written for a null buffer or a size below 1.
void CopyString(const wchar_t* id, wchar_t* buffer, int size);

} // namespace Velmorak::MailOp
