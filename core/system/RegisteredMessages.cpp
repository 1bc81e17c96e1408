// The registered window messages, created first of the process-wide objects.
#include "core/system/RegisteredMessages.h"
#include "core/system/ProcessObjects.h"

namespace Velmorak {

namespace {

const wchar_t* const kNames[REGISTERED_MESSAGE_COUNT] = {
    L"Velmorak.Zuli.Controls.NotifierCtrl.Clicked",
    L"UWM_FAKECOMMAND",
    L"Velmorak.CWizard.UpdateWizardPanel",
    L"Velmorak.CWizard.DoWizardPanel",
    L"Velmorak.CCommonDlg.UpdateCommonPanel",
    L"Velmorak.CCommonDlg.DoCommonPanel",
    L"Velmorak.PasswordManager.UWM_UPDATELASTUSEDDATE",
    L"Velmorak.PasswordManager.UWM_UPDATECONTROLS_FOCUSED_ENTRY_AND_DETAILS",
    L"Velmorak.FeatureSafe.SafeListCtrl.TokenInserted",
    L"Velmorak.FeatureSafe.SafeListCtrl.TokenRemoved",
    L"Velmorak.CTraceListCtrl.WM_TRACELIST_UPDATEITEM",
    L"Velmorak.CTraceListCtrl.WM_TRACELIST_STATECHANGE",
    L"Velmorak.CTraceListCtrl.WM_TRACELIST_INITSCROLLPOS",
    L"AA44ADBF-CA42-4BF7-937D-C5F80E8C9CCD-BeginErase",
    L"AA44ADBF-CA42-4BF7-937D-C5F80E8C9CCD-EndErase",
    L"AA44ADBF-CA42-4BF7-937D-C5F80E8C9CCD-Log",
    L"AA44ADBF-CA42-4BF7-937D-C5F80E8C9CCD-SetTraceProgress",
    L"A4B1E655-FD93-4788-9824-C7F93C063232-SetTotalProgress",
    L"Velmorak.FeatureSafe.SafeListCtrl.TokenChanged",
};

struct CRegisteredMessages {
    CRegisteredMessages()
    {
        for (int i = 0; i < REGISTERED_MESSAGE_COUNT; ++i)
            m_numbers[i] = RegisterWindowMessageW(kNames[i]);
    }
    UINT m_numbers[REGISTERED_MESSAGE_COUNT];
};

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_MESSAGES)
TProcessObject<CRegisteredMessages, PROCESS_OBJECT_MESSAGES> s_messages;

} // namespace

UINT GetRegisteredMessage(ERegisteredMessage message)
{
    return message >= 0 && message < REGISTERED_MESSAGE_COUNT ? s_messages.Get().m_numbers[message] : 0;
}

const wchar_t* GetRegisteredMessageName(ERegisteredMessage message)
{
    return message >= 0 && message < REGISTERED_MESSAGE_COUNT ? kNames[message] : L"";
}

} // namespace Velmorak
