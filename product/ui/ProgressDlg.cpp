// The progress dialog and the UI service's operation that opens it.
#include "product/ui/ProgressDlg.h"

namespace Velmorak {

CProgressDlg::~CProgressDlg()
{
    DestroyDialogWindow();
}

std::unique_ptr<IProgressDlg> CUI::CreateProgressDlg(const wchar_t* text, int cancellable)
{
    // the context's owner window becomes the parent when the window is created
    auto dialog = std::make_unique<CProgressDlg>();
    dialog->GetPage().SetText(text && *text ? TStrW(text) : LoadString(L"IDS_DLG_WAIT"));
    dialog->AssignContext(this);
    dialog->SetKinds(cancellable ? COMMONDLG_BUTTONS_WAIT : COMMONDLG_BUTTONS_PROGRESS, COMMONDLG_ICON_PICTURE,
                     COMMONDLG_LAYOUT_ICON_RIGHT);
    // the bar and the status line take the content's full width
    dialog->SetFullWidth(true);
    // a dialog without window still goes back: its caller owns it as any other
    if (dialog->CreateWindowOf())
        dialog->Show();
    return dialog;
}

std::unique_ptr<IProgressDlg> CUI::CreateProgressDlgDefault()
{
    return CreateProgressDlg(L"", 1);
}

} // namespace Velmorak
