// The confirmation and the closing message of an Explorer shredding.
#include "features/shredder/runs/ShredResult.h"
#include "core/base/Result.h"
#include "product/ui/UI.h"

namespace Velmorak::Shredder {

bool AskReallyShred(CUI& ui)
{
    return ui.AskYesNo(ui.LoadString(L"IDS_SHREDDER_ASK_REALLYSHRED"), 0, L"", 0) != 0;  // 1 for Yes
}

void ShowShredResult(CUI& ui, int result)
{
    const wchar_t* information = nullptr;
    switch (result) {
    case RESULT_SUCCESS: information = L"IDS_SHREDDER_MSG_SUCCESS"; break;
    case RESULT_USER_CANCELED: information = L"IDS_SHREDDER_ERR_USERCANCELED"; break;
    case RESULT_FILE_ACCESSDENIED:
    case RESULT_DIRECTORY_INVALID:
    case RESULT_DIRECTORY_ACCESSDENIED: information = L"IDS_SHREDDER_ERR_ACCESSDENIED"; break;
    default:
        ui.ErrorDlg(ui.LoadString(L"IDS_SHREDDER_ERR"), result);
        return;
    }
    // the message has only OK
    (void)ui.ShowInformation(ui.LoadString(information), L"", 0);
}

} // namespace Velmorak::Shredder
