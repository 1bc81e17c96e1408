// Test support: the DebugTrace lines of one test, kept instead of going to the debugger.
#pragma once
#include "product/ui/LocalizedText.h"
#include <string>
#include <vector>

namespace Velmorak {

// Records the lines from construction to destruction, then puts the previous sink back.
class CDebugTraceRecorder {
public:
    CDebugTraceRecorder() : m_previous(SetDebugTraceSink(Record)) { Lines().clear(); }
    ~CDebugTraceRecorder() { SetDebugTraceSink(m_previous); }
    CDebugTraceRecorder(const CDebugTraceRecorder&) = delete;
    CDebugTraceRecorder& operator=(const CDebugTraceRecorder&) = delete;

    // Each line with its "\n".
    const std::vector<std::wstring>& GetLines() const { return Lines(); }

private:
    // The sink is a plain function, so the lines live in one place per test program.
    static std::vector<std::wstring>& Lines()
    {
        static std::vector<std::wstring> lines;
        return lines;
    }
    static void Record(const wchar_t* line) { Lines().push_back(line); }

    DebugTraceSink m_previous;
};

} // namespace Velmorak
