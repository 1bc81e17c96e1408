// Which message a failed file-manager operation shows, and showing it.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class IErrorUI;

namespace FileManager {

enum : int {
    FM_OP_CREATE = 257,
    FM_OP_OPEN = 258,
    FM_OP_CLOSE = 259,
    FM_OP_CHANGE_PASSWORD = 260,
    FM_OP_ENCRYPT = 262,
    FM_OP_SAVE = 270,
    FM_OP_ADD_FILES = 513,
    FM_OP_ADD_FOLDER = 514,
    FM_OP_REMOVE = 515,
    FM_OP_EXTRACT = 516,
    FM_OP_EXECUTE = 517,
};

bool IsOpenOperation(int operation);
bool IsEncryptOrHideOperation(int operation);
bool IsDecryptOrUnhideOperation(int operation);
bool IsUnhideOperation(int operation);

// The texts through the UI's string table; empty when no row applies or the table lacks it.
// state: the working copy's activity state (bits 0x1000 and 0x0002 pick the write texts).
TStrW GetResultErrorText(IErrorUI& ui, uint32_t state, int operation, int code, const wchar_t* itemName);
TStrW GetOperationErrorText(IErrorUI& ui, int operation, int code, const wchar_t* itemName);

// Nothing for 0, 3 and 40; otherwise the error dialog with the cause's text, the operation's,
// or the generic one, and the code. Returns whether a message was shown.
bool ShowOperationError(IErrorUI& ui, uint32_t state, int operation, int code, const wchar_t* itemName);

} // namespace FileManager
} // namespace Velmorak
