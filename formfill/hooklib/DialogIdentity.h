// What the window-hook library knows of a dialog: its identity (which stored log-in belongs to
// it), its user-name and password fields, and whether a process shows a dialog of an identity.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace HookLib {

// A window's text as the hook reads it: GetWindowTextW into 1024 characters, and when that is
// empty GetWindowTextA, converted from the ANSI code page. Of another process's window the
// system gives the text it keeps for it, without asking that process.
TStrW ReadWindowText(HWND window);

// The file name (without folder) of this process's program, and of another process's; empty
// when it cannot be read.
TStrW OwnProgramName();
TStrW ProgramNameOfProcess(DWORD processId);

// "<program>:<dialog text>" and then ":<text>" for every non-empty descendant whose class
// begins with "static", followed by those whose class begins with "zuli" (the window library's
// own controls), each in the order EnumChildWindows reports them.
TStrW DialogIdentityText(HWND dialog, const wchar_t* programName);
// The SHA-256 of the identity text's UTF-8 bytes as 64 lower-case hexadecimal digits.
TStrW DialogIdentityHash(HWND dialog, const wchar_t* programName);

// The descendants of class "edit..." that a log-in uses, in enumeration order: password fields
// are visible, editable and ES_PASSWORD; user-name fields are visible single-line plain edits.
struct CDialogFields {
    TArray<HWND, HWND> m_passwords;
    TArray<HWND, HWND> m_userNames;
};
void CollectDialogFields(HWND dialog, CDialogFields& fields);

// True when the process shows a window (a top-level one, or a dialog inside one) whose identity
// hash, computed here by the rule above from the windows themselves, equals hash.
bool ProcessShowsDialog(DWORD processId, const wchar_t* hash);

} // namespace HookLib
} // namespace Velmorak
