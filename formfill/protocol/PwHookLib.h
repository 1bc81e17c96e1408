// What the program and the window-hook library PwHookLib know of each other: the library's
// exports, its event sender, and the handler through which it asks for and reports the log-ins
// of application dialogs. The library raises the events inside the program's own process.
#pragma once
#include <windows.h>

namespace Velmorak {

// A handler's slots run on the thread that raised them; texts are UTF-16 with a terminator.
class IPwHookLibEventHandler {
public:
    // A dialog of the given hash asks for its log-in. The handler writes the control ids and
    // the texts, each text cut to fit its buffer (bytes) with the terminator; what it does
    // not write stays as it came. Answers 0.
    [[nodiscard]] virtual int OnHookGet(const wchar_t* hash, long* nameId, wchar_t* userName, unsigned long userNameBytes,
                          long* passwordId, wchar_t* password, unsigned long passwordBytes) = 0;
    // A dialog of the given hash and title was submitted with this log-in. Answers 0.
    [[nodiscard]] virtual int OnHookSet(const wchar_t* hash, const wchar_t* title, long nameId, const wchar_t* userName,
                          long passwordId, const wchar_t* password) = 0;

protected:
    ~IPwHookLibEventHandler() {}
};

class IPwHookLibEventSender {
public:
    // Adding a handler already present, or removing one absent, does nothing; both answer 0.
    [[nodiscard]] virtual int AddHandler(IPwHookLibEventHandler* handler) = 0;
    [[nodiscard]] virtual int RemoveHandler(IPwHookLibEventHandler* handler) = 0;

protected:
    ~IPwHookLibEventSender() {}
};

// The exports, resolved by these names.
typedef int(WINAPI* PFN_PWHOOK_INSTALLHOOK)();
typedef int(WINAPI* PFN_PWHOOK_REMOVEHOOK)();
typedef IPwHookLibEventSender*(WINAPI* PFN_PWHOOK_GETEVENTSENDER)();

// The library's file beside the program, its station and the calls a hooked process sends it:
//   "Velmorak.PasswordManager.Hook.Get"(hash, long& name id, user-name buffer, long& password
//       id, password buffer), the buffers 2048 bytes;
//   "Velmorak.PasswordManager.Hook.Set"(hash, title, long name id, user name, long password
//       id, password).
extern const wchar_t PWHOOKLIB_FILE[];      // "PwHookLib.dll"
extern const wchar_t PWHOOKLIB_STATION[];   // "PwHookLib-F7FA8437-8D67-4F5D-8B3F-50B4F4A756A8"
extern const wchar_t PWHOOKLIB_CALL_GET[];  // "Velmorak.PasswordManager.Hook.Get"
extern const wchar_t PWHOOKLIB_CALL_SET[];  // "Velmorak.PasswordManager.Hook.Set"

} // namespace Velmorak
