// CEraseSteps: the one answer of a trace's erase steps.
#pragma once

namespace Velmorak {

// The outcome of a trace's erase steps, as the run reports it to the user: done while every step
// was (a step done that needs a restart or new logon shows as such), else the first failed
// step's result, and the cancel once a step answers it. A file or folder that is not there had
// nothing to erase, and a place the executor refuses (an unusable path, a protected folder) is
// none the trace may erase: such a step counts as done, as does a file deleted without its
// overwrite (the executor logs that warning).
class CEraseSteps {
public:
    // Takes one step's result and hands it back. The answer may be dropped: the result is kept
    // here, and Result() is what the trace reports.
    int Note(int result);
    [[nodiscard]] int Result() const { return m_result; }

private:
    int m_result = 0;
};

} // namespace Velmorak
