// The window messages the program registers at start-up. RegisterWindowMessage gives every
// process of the desktop the same number for the same name, so these numbers are shared.
#pragma once
#include <windows.h>

namespace Velmorak {

enum ERegisteredMessage {
    UWM_NOTIFIER_CLICKED,              // "Velmorak.Zuli.Controls.NotifierCtrl.Clicked"
    UWM_FAKECOMMAND,                   // "UWM_FAKECOMMAND"
    UWM_UPDATE_WIZARD_PANEL,           // "Velmorak.CWizard.UpdateWizardPanel"
    UWM_DO_WIZARD_PANEL,               // "Velmorak.CWizard.DoWizardPanel"
    UWM_UPDATE_COMMON_PANEL,           // "Velmorak.CCommonDlg.UpdateCommonPanel"
    UWM_DO_COMMON_PANEL,               // "Velmorak.CCommonDlg.DoCommonPanel"
    UWM_UPDATE_LAST_USED_DATE,         // password manager window
    UWM_UPDATE_FOCUSED_ENTRY,          // password manager window
    UWM_TOKEN_INSERTED,                // safe list: a key device arrived
    UWM_TOKEN_REMOVED,                 // safe list: a key device left
    UWM_TRACELIST_UPDATEITEM,          // trace list of the trace destructor
    UWM_TRACELIST_STATECHANGE,
    UWM_TRACELIST_INITSCROLLPOS,
    UWM_BEGIN_ERASE,                   // erase run of the trace destructor and its progress window
    UWM_END_ERASE,
    UWM_ERASE_LOG,
    UWM_SET_TRACE_PROGRESS,
    UWM_SET_TOTAL_PROGRESS,
    UWM_TOKEN_CHANGED,                 // safe list: a key device may have come or gone (any thread)
    REGISTERED_MESSAGE_COUNT
};

// The number registered for a message (0 for an index outside the table).
UINT GetRegisteredMessage(ERegisteredMessage message);
// The name the message is registered under.
const wchar_t* GetRegisteredMessageName(ERegisteredMessage message);

} // namespace Velmorak
