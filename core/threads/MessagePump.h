// Message pumps for user-interface threads that wait for something without freezing.
#pragma once

namespace Velmorak {

// Dispatches every pending message of the calling thread, offering each to the application
// object first when there is one, then runs the application object's idle handler. A WM_QUIT
// ends the pumping and is posted again, with its exit code, for the thread's main loop. With a
// non-zero flag and no application object it is PumpThreadMessages.
void PumpMessages(int flag = 0);
// Dispatches every pending message; 0 when it took (and consumed) a WM_QUIT, else 1.
int PumpThreadMessages();
// Waits at least milliseconds (and pumps at least once) while dispatching the thread's
// messages, so its windows stay alive.
void SleepWithMessagePump(unsigned milliseconds);

} // namespace Velmorak
