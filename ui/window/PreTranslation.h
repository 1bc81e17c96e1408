// Pre-translation of window messages: before a loop translates and dispatches a message, the
// window objects on the message's way see it first and may take it (a key a control turns into
// a click, mouse messages its tooltip must hear, a dialog's accelerators).
#pragma once
#include <windows.h>

namespace Velmorak::Zuli {

// Offers the message to the object of its window and then to those of the parents, up to the
// top-level window; non-zero as soon as one of them took it.
BOOL PreTranslateWindowMessage(MSG* msg);

// Makes the framework's message pumps offer every message to PreTranslateWindowMessage. The
// window core does it when it binds its first window.
void InstallPumpPreTranslation();

// While one lives on a thread, the system's modal dialog loops on that thread offer their
// messages to PreTranslateWindowMessage as well (through a message-filter hook, which those
// loops call for every message before the dialog manager's own keyboard handling). Nests.
class CModalPreTranslation {
public:
    CModalPreTranslation();
    ~CModalPreTranslation();
    CModalPreTranslation(const CModalPreTranslation&) = delete;
    CModalPreTranslation& operator=(const CModalPreTranslation&) = delete;
};

} // namespace Velmorak::Zuli
