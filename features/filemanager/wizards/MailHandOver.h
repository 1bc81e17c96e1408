// The hand-over of one file to the mail client through Simple MAPI.
#pragma once

namespace Velmorak::FileManager {

// Whether HKEY_LOCAL_MACHINE "Software\Microsoft\Windows Messaging Subsystem" "MAPI" reads "1".
bool IsSimpleMapiInstalled();

// Hands the file to MAPISendDocuments of the system folder's "mapi32.dll" as one attachment.
// 0 handed over; 201 no such file; 50 Simple MAPI is not installed or the library lacks the
// call; 20 the library cannot be loaded; 40 the user cancelled in the mail client; 1 any other
// failure of the call.
[[nodiscard]] int SendFileByMail(const wchar_t* path);

} // namespace Velmorak::FileManager
