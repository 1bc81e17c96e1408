// The stand-in mail client's drafts as Extended MAPI messages: a stored .eml opened as an
// IMessage with its attachment table, attachments and their data streams; SaveChanges writes the
// .eml back.
#pragma once
#include <windows.h>
#include <mapidefs.h>

namespace MailStandIn {

// Opens the draft at path (a missing file gives an empty draft that SaveChanges creates). The
// message holds one reference. S_OK, E_INVALIDARG or MAPI_E_CORRUPT_DATA for a file that is no
// MIME mail of the stand-in's form.
HRESULT OpenDraft(const wchar_t* path, IMessage** message);

// All rows of one of the stand-in's tables with the columns asked for (the attachment number,
// the method and the long file name are known), in mapi32's buffers; MAPI_E_INVALID_PARAMETER
// for a table that is not the stand-in's.
HRESULT QueryAllRows(IMAPITable* table, const SPropTagArray* columns, SRowSet** rows);

} // namespace MailStandIn
