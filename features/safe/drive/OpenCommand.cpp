// Splitting the command of "ExecuteOnOpen".
#include "features/safe/drive/OpenCommand.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"

namespace Velmorak {
namespace Safe {

namespace {

const wchar_t kBlanksAndQuotes[] = L"\" ";

TStrW TrimBlanksAndQuotes(const TStrW& text)
{
    return text.TrimLeftCopy(kBlanksAndQuotes).TrimRightCopy(kBlanksAndQuotes);
}

TStrW TrimBlanks(const TStrW& text)
{
    return text.TrimLeftCopy(L" ").TrimRightCopy(L" ");
}

} // namespace

void SplitOpenCommand(const TStrW& command, TStrW& program, TStrW& parameters)
{
    const TStrW text = TrimBlanks(command);
    program.Empty();
    parameters.Empty();
    if (text.IsEmpty())
        return;
    if (text[0] == L'"') {
        const int close = text.Find(L"\"", 1);
        if (close > 0) {
            program = TrimBlanksAndQuotes(text.Mid(1, close - 1));
            parameters = TrimBlanks(text.Mid(close + 1));
            return;
        }
    }
    const TStrW lower = text.ToLower();
    int first = -1;
    for (int at = lower.Find(L".exe"); at >= 0; at = lower.Find(L".exe", at + 1)) {
        const int end = at + 4;
        if (end < text.GetLength() && text[end] != L' ')
            continue;
        if (first < 0)
            first = end;
        if (IsFile(MakeSlashPath(TrimBlanksAndQuotes(text.Left(end))))) {
            first = end;
            break;
        }
    }
    if (first < 0) {
        program = TrimBlanksAndQuotes(text);
        return;
    }
    program = TrimBlanksAndQuotes(text.Left(first));
    parameters = TrimBlanks(text.Mid(first));
}

} // namespace Safe
} // namespace Velmorak
