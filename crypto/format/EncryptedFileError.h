// The messages for failed reads and writes of encrypted files, and the least of the UI
// service that shows them.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// The string-table key of the text for a result of reading (direction 2) or writing (1) an
// encrypted file; null for results that have no message of their own.
const wchar_t* GetEncryptedFileErrorKey(int direction, int code);

// What the encrypted-file code asks of the user interface that shows its messages. The
// product's UI service (product/ui/UI.h, CUI) implements it with its string table and dialogs.
class IErrorUI {
public:
    virtual ~IErrorUI() {}

    // The error dialog: the message alone (flags 0).
    virtual void ErrorDlg(const wchar_t* message, int flags);
    // The text of a string-table key in the current language. Without a string table the
    // key itself, so a message still says what went wrong.
    virtual TStrW GetText(const wchar_t* key);

    // Shows lead + "\n\n" + the text for the code; false, showing nothing, for a code that has
    // no message.
    bool ShowEncryptedFileError(const wchar_t* lead, int direction, int code);
};

} // namespace Velmorak
