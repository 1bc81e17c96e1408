// The hand-over of mails and files to the mail client through Simple MAPI: the message with
// recipients, body and attachments for the mail package, and one file for the file manager.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak::EmailEncryption {

// Whether HKEY_LOCAL_MACHINE "Software\Microsoft\Windows Messaging Subsystem" "MAPI" reads "1".
bool IsSimpleMapiInstalled();

// At least 8 characters, no space, an '@', and the last '.' behind the first '@'.
bool IsValidEmailAddress(const wchar_t* address);

// Hands a new message to MAPISendMail of the system folder's "mapi32.dll" with MAPI_DIALOG, so
// the client shows its compose window; the call returns when the user is done with it. Each
// list may be null. Addresses the check refuses, folders, missing files and repeated paths
// (without regard to case) are dropped. The subject goes over in the system's ANSI code page,
// cut to 256 characters, the body in the code page of the current UI language. A path without
// an exact ANSI form goes over in its short form; a file that has neither is not dropped: the
// mail is not handed over (204).
// 0 accepted; 40 the user cancelled in the client; 1 any other failure of the client; 50 Simple
// MAPI is not installed or the library lacks the call; 20 the library cannot be loaded.
[[nodiscard]] int SimpleMapiSendMail(const TArray<TStrW>* to, const TArray<TStrW>* cc, const TArray<TStrW>* bcc,
                                     const wchar_t* subject, const wchar_t* body, const TArray<TStrW>* files);

// One recipient (an empty one is dropped as any refused address) and one attachment (none when
// the path is empty); the result of SimpleMapiSendMail.
[[nodiscard]] int SendMailWithAttachment(const wchar_t* to, const wchar_t* subject, const wchar_t* body,
                                         const wchar_t* path);

// Hands the file to MAPISendDocuments of the system folder's "mapi32.dll" as one attachment.
// 0 handed over; 201 no such file; 50 Simple MAPI is not installed or the library lacks the
// call; 20 the library cannot be loaded; 40 the user cancelled in the mail client; 1 any other
// failure of the call.
[[nodiscard]] int SendFileByMail(const wchar_t* path);

} // namespace Velmorak::EmailEncryption
