// The confirmation and the closing message of an Explorer shredding.
#include "features/shredder/runs/ShredResult.h"
#include "core/base/Result.h"
#include "product/ui/ErrorMessage.h"
#include "product/ui/UI.h"

namespace Velmorak::Shredder {

bool AskReallyShred(CUI& ui)
{
    return ui.AskYesNo(ui.LoadString(L"IDS_SHREDDER_ASK_REALLYSHRED"), 0, L"", 0) != 0;  // 1 for Yes
}

namespace {

// The string-table key of the closing message; null for the error dialog's text.
const wchar_t* InformationKey(int result)
{
    switch (result) {
    case RESULT_SUCCESS: return L"IDS_SHREDDER_MSG_SUCCESS";
    case RESULT_USER_CANCELED: return L"IDS_SHREDDER_ERR_USERCANCELED";
    case RESULT_FILE_ACCESSDENIED:
    case RESULT_DIRECTORY_INVALID:
    case RESULT_DIRECTORY_ACCESSDENIED: return L"IDS_SHREDDER_ERR_ACCESSDENIED";
    default: return nullptr;
    }
}

} // namespace

void ShowShredResult(CUI& ui, int result)
{
    const wchar_t* information = InformationKey(result);
    if (!information) {
        ui.ErrorDlg(ui.LoadString(L"IDS_SHREDDER_ERR"), result);
        return;
    }
    // the message has only OK
    (void)ui.ShowInformation(ui.LoadString(information), L"", 0);
}

TStrW ShredResultText(CUI& ui, int result)
{
    if (const wchar_t* information = InformationKey(result))
        return ui.LoadString(information);
    return ComposeErrorMessage(ui.LoadString(L"IDS_SHREDDER_ERR"), result, ui.LoadString(L"IDS_ERROR_DLG"),
                               IsShowErrorString());
}

} // namespace Velmorak::Shredder
