// The questions and messages around a file shredding started from Explorer: the confirmation
// before and the message that tells how it ended.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
class CUI;
}

namespace Velmorak::Shredder {

// Yes/No, No by default; true for Yes.
bool AskReallyShred(CUI& ui);
// 0 success, 40 cancelled, 203/220/223 access denied as information; any other code in the
// error dialog with the code.
void ShowShredResult(CUI& ui, int result);
// The text of that message: for an error with the line naming the code, as the error dialog
// shows it. The shredder wizard's finish page shows it in place of the message.
TStrW ShredResultText(CUI& ui, int result);

} // namespace Velmorak::Shredder
