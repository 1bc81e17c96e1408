// The stand-in mail client's compose window, shown for MAPI_DIALOG.
#pragma once
#include <windows.h>
#include <mapi.h>

namespace MailStandIn {

// Control ids of the window (class "VelmorakMailStandIn"), for the tests that drive it.
enum : int {
    ID_TO = 101,
    ID_SUBJECT = 102,
    ID_BODY = 103,
    ID_ATTACHMENTS = 104,
    ID_SEND = IDOK,
    ID_CANCEL = IDCANCEL,
};

// Shows the message modally; Send stores it (with the edited subject and body) and answers
// what storing answers, Cancel and the close box answer MAPI_USER_ABORT.
ULONG ComposeMessage(HINSTANCE module, HWND parent, const MapiMessage& message);

} // namespace MailStandIn
