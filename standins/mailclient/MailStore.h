// The stand-in mail client's records: the log of every call and the mailbox of sent mails.
#pragma once
#include <windows.h>
#include <mapi.h>
#include <string>

namespace MailStandIn {

// The value of an environment variable; empty when unset.
std::string Environment(const char* name);

// Appends the message as the client received it to the log named by VELMORAK_MAPI_LOG.
void LogMessage(const MapiMessage& message, FLAGS flags);

// Stores the message as a MIME mail (.eml, attachments in base64) in the folder named by
// VELMORAK_MAILBOX, reading the attachments now: the caller deletes them once the call returns.
// The subject and body given replace the message's (the compose window's edits). SUCCESS_SUCCESS,
// MAPI_E_ATTACHMENT_NOT_FOUND or MAPI_E_FAILURE.
ULONG StoreMessage(const MapiMessage& message, const std::string& subject, const std::string& body);

} // namespace MailStandIn
