// Test helper: a progress sink that records what it is told and, from a chosen position report
// on, answers with a chosen result (RESULT_USER_CANCELED to cancel, any code to fail).
#pragma once
#include "crypto/base/Progress.h"
#include <vector>

class CRecordingSink : public Velmorak::CBFXCONTEXT {
public:
    std::vector<int> codes;
    std::vector<double> positions;
    int answerFrom = 0;   // 1-based position report from which to answer; 0 never
    int answer = 0;

    CRecordingSink() : Velmorak::CBFXCONTEXT(&CRecordingSink::Record, 0, 0) { m_userA = reinterpret_cast<uintptr_t>(this); }
    CRecordingSink(const CRecordingSink&) = delete;
    CRecordingSink& operator=(const CRecordingSink&) = delete;

private:
    static int Record(int code, Velmorak::CBFXARG argument, uintptr_t user, uintptr_t)
    {
        CRecordingSink& sink = *reinterpret_cast<CRecordingSink*>(user);
        sink.codes.push_back(code);
        if (code != Velmorak::CBFX_POSITION)
            return 0;
        sink.positions.push_back(argument.value);
        return sink.answerFrom && int(sink.positions.size()) >= sink.answerFrom ? sink.answer : 0;
    }
};
