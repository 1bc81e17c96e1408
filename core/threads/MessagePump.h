// Message pumps for user-interface threads that wait for something without freezing.
#pragma once
#include <windows.h>

namespace Velmorak {

// Offered every message that a pump takes, before the application object: the window library
// installs the pre-translation of the windows the message is for (keys a control turns into a
// click, mouse messages for tooltips, accelerators). Non-zero: the message was handled and is
// neither translated nor dispatched.
using MessagePreTranslator = BOOL (*)(MSG* message);
// Installs the process's pre-translator (null: none); returns the one installed before.
MessagePreTranslator SetMessagePreTranslator(MessagePreTranslator translator);

// Dispatches every pending message of the calling thread, offering each to the pre-translator
// and then to the application object when there is one, then runs the application object's
// idle handler. A WM_QUIT ends the pumping and is posted again, with its exit code, for the
// thread's main loop. With a non-zero flag and no application object it is PumpThreadMessages.
void PumpMessages(int flag = 0);
// Dispatches every pending message (offering each to the pre-translator only); 0 when it took
// (and consumed) a WM_QUIT, else 1.
[[nodiscard]] int PumpThreadMessages();
// Waits at least milliseconds (and pumps at least once) while dispatching the thread's
// messages, so its windows stay alive.
void SleepWithMessagePump(unsigned milliseconds);

// The wait of a loop that runs until WM_QUIT: takes the thread's next message into *message and
// returns TRUE, or FALSE for WM_QUIT. A failed GetMessage is no quit: Wine fails one when it
// cannot take a message's data (a WM_COPYDATA of many megabytes from any process), and a loop
// that ended there would end the program. The wait goes on; after several failures in a row it
// pauses between tries, so that a lasting failure does not spin. *failures (when given) counts
// the failures since the last message taken.
BOOL WaitForNextMessage(MSG* message, unsigned* failures = nullptr);

} // namespace Velmorak
