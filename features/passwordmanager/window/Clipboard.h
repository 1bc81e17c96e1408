// The password manager's clipboard: a user name or password put there as CF_UNICODETEXT and
// CF_TEXT, a text read back for a new entry, and the clearing of what we put there.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace PasswordManager {

// Remembers the clipboard's sequence number after each copy, so that only our own text is
// ever cleared: whatever the user copied since stays.
class CSecretClipboard {
public:
    // Empties the clipboard and puts the text as CF_TEXT (ANSI code page) and CF_UNICODETEXT.
    // RESULT_ACCESSDENIED when the clipboard could not be opened, RESULT_MEMORY_ERROR when a
    // block could not be had; the temporary narrow copy is wiped either way.
    [[nodiscard]] int Put(const wchar_t* text);
    // Empties the clipboard when it still holds the text of the last Put; true when it did.
    bool ClearIfOurs();
    bool HoldsOurs() const;

private:
    DWORD m_sequence = 0;
};

// CF_UNICODETEXT, else CF_TEXT decoded; empty when neither is there or the clipboard is busy.
TStrW GetClipboardText();

// The two calls through which a copy's blocks leave it: handed to the clipboard, or freed when
// the clipboard refused them. Tests put in calls that refuse and look at what is freed; null
// members are the system's.
struct CClipboardCalls {
    HANDLE(WINAPI* setData)(UINT format, HANDLE block);
    HGLOBAL(WINAPI* freeBlock)(HGLOBAL block);
};
// The calls in use before; the system's are back with {nullptr, nullptr}.
CClipboardCalls SetClipboardCalls(const CClipboardCalls& calls);

} // namespace PasswordManager
} // namespace Velmorak
