// Message choice for failed operations of the working copy.
#include "features/filemanager/messages/OperationError.h"
#include "core/base/Result.h"
#include "core/placeholders/Placeholder.h"
#include "crypto/format/EncryptedFileError.h"

namespace Velmorak {
namespace FileManager {

namespace {

struct CCodeText {
    int code;
    const wchar_t* key;
};

const CCodeText kAlways[] = {
    {350, L"IDS_ERR_PASSWORD_INVALID"}, {351, L"IDS_ERR_PASSWORD_INVALID"}, {352, L"IDS_ERR_PASSWORD_WRONG"},
    {711, L"IDS_ERR_PASSWORD_WRONG"},   {92, L"IDS_ERR_ITEM_EXISTS"},
};
const CCodeText kCarrier[] = {
    {310, L"IDS_ERR_CARRIER_MEDIA_FORMAT_UNKNOWN"},
    {311, L"IDS_ERR_CARRIER_MEDIA_FORMAT_INVALID"},
    {781, L"IDS_ERR_CARRIER_MEDIA_NO_VALID_DATA"},
};
const CCodeText kReading[] = {
    {208, L"IDS_QALTERR_READ_UNEXPECTED_EOF"},
    {310, L"IDS_QALTERR_READ_FORMAT_UNKNOWN"},
    {311, L"IDS_QALTERR_READ_FORMAT_UNKNOWN"},
    {312, L"IDS_QALTERR_READ_FORMAT_LEGACY"},
    {600, L"IDS_QALTERR_READ_COMPRESSION"},
    {601, L"IDS_QALTERR_READ_COMPRESSION_NOT_SUPPORTED"},
    {602, L"IDS_QALTERR_READ_COMPRESSION_NOT_SUPPORTED"},
    {700, L"IDS_QALTERR_READ_ENCRYPTION"},
    {701, L"IDS_QALTERR_READ_ENCRYPTION_NOT_SUPPORTED"},
    {702, L"IDS_QALTERR_READ_ENCRYPTION_NOT_SUPPORTED"},
    {711, L"IDS_QALTERR_PASSWORD"},
    {781, L"IDS_QALTERR_READ_CARRIER"},
};
const CCodeText kWriting[] = {
    {1, L"IDS_QALTERR_WRITE_OTHER"},
    {780, L"IDS_QALTERR_READ_CARRIER"},
};

template <size_t N>
TStrW TextOf(IErrorUI& ui, const CCodeText (&table)[N], int code)
{
    for (const CCodeText& row : table)
        if (row.code == code)
            return ui.GetText(row.key);
    return TStrW();
}

struct COperationText {
    int first;
    int last;
    const wchar_t* withName;
    const wchar_t* withoutName;
};

const COperationText kOperations[] = {
    {257, 257, L"IDS_ERR_CREATING_X", L"IDS_ERR_CREATING_FILE"},
    {258, 258, L"IDS_ERR_OPENING_X", L"IDS_ERR_OPENING_FILE"},
    {259, 259, L"IDS_ERR_CLOSING_X", L"IDS_ERR_CLOSING"},
    {262, 262, L"IDS_ERR_ENCRYPTING_X", L"IDS_ERR_ENCRYPTING"},
    {264, 265, L"IDS_ERR_HIDING_IN_X", L"IDS_ERR_HIDING_FILE"},
    {266, 267, L"IDS_ERR_DECRYPTING_X", L"IDS_ERR_DECRYPTING"},
    {268, 269, L"IDS_ERR_UNHIDING_FROM_X", L"IDS_ERR_UNHIDING"},
    {270, 270, L"IDS_ERR_SAVING_X", L"IDS_ERR_SAVING"},
    {513, 513, L"IDS_ERR_ADDING_FILES", L"IDS_ERR_ADDING_FILES"},
    {515, 515, L"IDS_ERR_REMOVING_FILES", L"IDS_ERR_REMOVING_FILES"},
    {516, 516, L"IDS_ERR_EXTRACTING", L"IDS_ERR_EXTRACTING"},
    {517, 517, L"IDS_ERR_EXECUTING", L"IDS_ERR_EXECUTING"},
};

// An _X text takes the item name as its one argument.
TStrW NamedText(IErrorUI& ui, const wchar_t* withName, const wchar_t* withoutName, const wchar_t* itemName)
{
    if (itemName && *itemName) {
        TArray<TStrW> names;
        names.Add(TStrW(itemName));
        return FormatText(ui.GetText(withName), names);   // the texts name it "{0}"
    }
    return ui.GetText(withoutName);
}

} // namespace

bool IsOpenOperation(int operation) { return operation == FM_OP_OPEN; }
bool IsEncryptOrHideOperation(int operation) { return operation >= 262 && operation <= 265; }
bool IsDecryptOrUnhideOperation(int operation) { return operation >= 266 && operation <= 269; }
bool IsUnhideOperation(int operation) { return operation == 268 || operation == 269; }

TStrW GetResultErrorText(IErrorUI& ui, uint32_t state, int operation, int code, const wchar_t*)
{
    if (code == RESULT_SUCCESS || code == RESULT_USER_CANCELED)
        return TStrW();
    TStrW text = TextOf(ui, kAlways, code);
    if (text.IsEmpty())
        text = TextOf(ui, kCarrier, code);
    if (text.IsEmpty() && (IsOpenOperation(operation) || IsDecryptOrUnhideOperation(operation)))
        text = TextOf(ui, kReading, code);
    if (text.IsEmpty() && (IsEncryptOrHideOperation(operation) || (state & 0x1000) || (state & 0x0002)))
        text = TextOf(ui, kWriting, code);
    return text;
}

TStrW GetOperationErrorText(IErrorUI& ui, int operation, int code, const wchar_t* itemName)
{
    if (code == RESULT_SUCCESS || code == RESULT_USER_CANCELED)
        return TStrW();
    switch (code) {
    case 92: return NamedText(ui, L"IDS_ERR_X_EXISTS", L"IDS_ERR_ITEM_EXISTS", itemName);
    case 216: return NamedText(ui, L"IDS_ERR_X_EXISTS", L"IDS_ERR_FILE_EXISTS", itemName);
    case 235: return NamedText(ui, L"IDS_ERR_X_EXISTS", L"IDS_ERR_DIRECTORY_EXISTS", itemName);
    case 253: return ui.GetText(L"IDS_ERR_TARGETFILE_CANNOT_BE_SOURCE");
    default: break;
    }
    if (operation == FM_OP_ADD_FOLDER)
        return code == RESULT_DIRECTORY_EMPTY ? ui.GetText(L"IDS_ERR_ADDING_FILES_DIRECTORY_EMPTY") : TStrW();
    for (const COperationText& row : kOperations)
        if (operation >= row.first && operation <= row.last)
            return NamedText(ui, row.withName, row.withoutName, itemName);
    return TStrW();
}

bool ShowOperationError(IErrorUI& ui, uint32_t state, int operation, int code, const wchar_t* itemName)
{
    if (code == RESULT_SUCCESS || code == RESULT_EXPECTED_ERROR || code == RESULT_USER_CANCELED)
        return false;
    TStrW text = GetResultErrorText(ui, state, operation, code, itemName);
    if (text.IsEmpty())
        text = GetOperationErrorText(ui, operation, code, itemName);
    if (text.IsEmpty() || text.Find(L"\"%s\"") >= 0)
        text = ui.GetText(L"IDS_ERR_ERROR_PERFORMING_TASK");
    if (text.IsEmpty())
        return false;
    ui.ErrorDlg(text, code);
    return true;
}

} // namespace FileManager
} // namespace Velmorak
