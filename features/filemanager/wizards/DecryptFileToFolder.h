// DecryptFileToFolder: the whole content of an encrypted file or carrier into a folder.
#pragma once
#include "crypto/keys/Password.h"

namespace Velmorak::FileManager {

class IProgressView;

// Opens the file with the password and copies everything it holds into targetFolder (empty:
// the folder beside the file named after it), creating the folder when it does not exist.
// Nothing already in the folder is replaced or removed: a name that is taken there fails the
// copy. 0; 201 when the file is missing; 221 when the folder cannot be made; else the open's
// (a wrong password: 352 or 711) or the copy's code. A folder this call made is removed again
// when it fails. progress (may be null) hears the percentages.
[[nodiscard]] int DecryptFileToFolder(const wchar_t* path, const CPassword& password, const wchar_t* targetFolder,
                                      IProgressView* progress);

} // namespace Velmorak::FileManager
