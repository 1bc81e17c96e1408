// Stand-in for the machine's Simple MAPI mail client, for Wine only. Tests register it as the
// mail client (HKEY_LOCAL_MACHINE "Software\Clients\Mail"), and Wine's mapi32 hands it the calls.
//
// MAPISendDocuments writes what it was given, one argument a line, into the file named by
// VELMORAK_MAPI_LOG (replacing it), then the path of the "mapi32.dll" that handed the call over,
// and answers the number in VELMORAK_MAPI_RESULT (0 when unset).
//
// MAPISendMail appends the message to the same log and answers as VELMORAK_MAIL_ANSWER says:
// "send" stores the mail in the folder named by VELMORAK_MAILBOX, "cancel" answers
// MAPI_USER_ABORT, a number answers that number; unset, MAPI_DIALOG shows the compose window and
// any other call sends.
//
// For the in-place road it opens a stored draft as an Extended MAPI message (OpenDraftMessage,
// which tests call where the mail client's plug-in would hand over its open message), and
// serves HrQueryAllRows, which Wine's mapi32 passes on to the registered mail client under its
// decorated name "HrQueryAllRows@24" (as Outlook's library exports it) on both builds.
#include "ComposeWindow.h"
#include "DraftMessage.h"
#include "MailStore.h"
#include <cstdlib>
#include <string>

namespace {

HMODULE g_module = nullptr;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" ULONG WINAPI MAPISendDocuments(ULONG_PTR uiParam, LPSTR delimiter, LPSTR paths, LPSTR names, ULONG reserved)
{
    const std::string log = MailStandIn::Environment("VELMORAK_MAPI_LOG");
    if (!log.empty()) {
        HANDLE file = CreateFileA(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char caller[MAX_PATH] = {};
            HMODULE mapi = GetModuleHandleA("mapi32.dll");
            GetModuleFileNameA(mapi ? mapi : g_module, caller, MAX_PATH);
            const std::string lines[] = {std::to_string(static_cast<unsigned long>(uiParam)),
                                         delimiter ? delimiter : "(null)", paths ? paths : "(null)",
                                         names ? names : "(null)", std::to_string(reserved), caller};
            for (const std::string& line : lines) {
                DWORD written = 0;
                WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
                WriteFile(file, "\n", 1, &written, nullptr);
            }
            CloseHandle(file);
        }
    }
    const std::string answer = MailStandIn::Environment("VELMORAK_MAPI_RESULT");
    return answer.empty() ? 0 : static_cast<ULONG>(std::strtoul(answer.c_str(), nullptr, 10));
}

extern "C" ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG)
{
    if (!message)
        return MAPI_E_FAILURE;
    MailStandIn::LogMessage(*message, flags);
    const std::string answer = MailStandIn::Environment("VELMORAK_MAIL_ANSWER");
    const std::string subject = message->lpszSubject ? message->lpszSubject : "";
    const std::string body = message->lpszNoteText ? message->lpszNoteText : "";
    if (answer == "send")
        return MailStandIn::StoreMessage(*message, subject, body);
    if (answer == "cancel")
        return MAPI_USER_ABORT;
    if (!answer.empty())
        return static_cast<ULONG>(std::strtoul(answer.c_str(), nullptr, 10));
    if (flags & MAPI_DIALOG)
        return MailStandIn::ComposeMessage(g_module, reinterpret_cast<HWND>(uiParam), *message);
    return MailStandIn::StoreMessage(*message, subject, body);
}

extern "C" HRESULT WINAPI OpenDraftMessage(const wchar_t* path, IMessage** message)
{
    return MailStandIn::OpenDraft(path, message);
}

extern "C" HRESULT WINAPI HrQueryAllRows(LPMAPITABLE table, LPSPropTagArray columns, LPSRestriction, LPSSortOrderSet,
                                         LONG, LPSRowSet* rows)
{
    return MailStandIn::QueryAllRows(table, columns, rows);
}
