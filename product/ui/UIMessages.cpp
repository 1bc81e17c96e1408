// The UI service's messages and questions: the message page in the common dialog.
#include "product/ui/CommonDlg.h"
#include "product/ui/TaskCommonMessage.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

// The default result of a three-way question from the number of its default button.
int DefaultResultOfButton(int button)
{
    switch (button) {
    case 1:
        return RESULT_SUCCESS;
    case 2:
        return RESULT_NO;
    default:
        return RESULT_USER_CANCELED;
    }
}

} // namespace

int CUI::RunCommonDlg(ITask* page, int buttons, int icon, int layout, const wchar_t* dontShowKey,
                      int dontShowValue, int defaultResult)
{
    Zuli::CWnd owner(GetContext().m_owner);
    CCommonDlg dialog(&owner);
    dialog.AssignContext(this);
    dialog.SetKinds(buttons, icon, layout);
    dialog.SetDontShow(dontShowKey, dontShowValue);
    dialog.SetDefaultResult(defaultResult);
    return dialog.RunPage(page);
}

int CUI::ShowMessage(const wchar_t* text, int buttons, int icon, int layout, const wchar_t* dontShowKey,
                     int dontShowValue, int defaultResult)
{
    CTaskCommonMessage page(text);
    return RunCommonDlg(&page, buttons, icon, layout, dontShowKey, dontShowValue, defaultResult);
}

int CUI::ShowInformation(const wchar_t* text, const wchar_t* dontShowKey, int dontShowValue)
{
    return ShowMessage(text, COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_INFORMATION, COMMONDLG_LAYOUT_ICON_RIGHT,
                       dontShowKey, dontShowValue, RESULT_SUCCESS);
}

int CUI::ShowWarning(const wchar_t* text, const wchar_t* dontShowKey, int dontShowValue)
{
    return ShowMessage(text, COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_WARNING, COMMONDLG_LAYOUT_ICON_RIGHT, dontShowKey,
                       dontShowValue, RESULT_SUCCESS);
}

int CUI::AskYesNo(const wchar_t* text, int yesIsDefault, const wchar_t* dontShowKey, int dontShowValue)
{
    int result = ShowMessage(text, COMMONDLG_BUTTONS_YESNO, COMMONDLG_ICON_QUESTION, COMMONDLG_LAYOUT_ICON_RIGHT,
                             dontShowKey, dontShowValue, yesIsDefault ? RESULT_SUCCESS : RESULT_USER_CANCELED);
    return result == RESULT_SUCCESS ? 1 : 0;
}

int CUI::AskQuestion(const wchar_t* text, int defaultResult, const wchar_t* dontShowKey, int dontShowValue)
{
    return ShowMessage(text, COMMONDLG_BUTTONS_YESNOCANCEL, COMMONDLG_ICON_QUESTION, COMMONDLG_LAYOUT_ICON_RIGHT,
                       dontShowKey, dontShowValue, defaultResult);
}

int CUI::AskCustomButtons(const wchar_t* text, int, const wchar_t* first, const wchar_t* second, const wchar_t* third,
                          int defaultButton)
{
    CTaskCommonMessage page(text);
    page.SetButtonTexts(first, second, third);
    int result = RunCommonDlg(&page, COMMONDLG_BUTTONS_YESNOCANCEL, COMMONDLG_ICON_QUESTION,
                              COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, DefaultResultOfButton(defaultButton));
    switch (result) {
    case RESULT_SUCCESS:
        return 1;
    case RESULT_NO:
        return 2;
    case RESULT_USER_CANCELED:
        return 3;
    default:
        return defaultButton;
    }
}

} // namespace Velmorak
