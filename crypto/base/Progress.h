// Progress reports and cancellation: the sink interface and the context that forwards reports.
#pragma once
#include <cstdint>

namespace Velmorak {

// Report codes. The receivers understand more (103 status text and 106 phase name travel as
// text through ReportLine).
enum : int {
    CBFX_BEGIN_RANGE = 100, // value: the range, 100.0
    CBFX_BEGIN_STEP = 101,  // value: the step's weight in percent of the enclosing range
    CBFX_POSITION = 102,    // value: percent of the current range or step
    CBFX_STATUS_TEXT = 103,
    CBFX_END_STEP = 104,
    CBFX_END_RANGE = 105,
    CBFX_PHASE_NAME = 106,
    CBFX_BEGIN_LEVEL = 200, // as 100
    CBFX_END_LEVEL = 201,   // as 105
    CBFX_EVENT = 300,       // reserved; the dispatcher answers it and changes nothing
};

// The 16-byte argument of a report, passed by value: a value (or the address of a text for
// the text reports) and two words that the codes above leave 0.
struct CBFXARG {
    union {
        double value;
        const wchar_t* text;
        uint64_t raw;
    };
    uint32_t word1;
    uint32_t word2;
};

class ICBFX {
public:
    // 0 to go on; anything else stops the reporter with that result (RESULT_USER_CANCELED when
    // the user cancelled).
    [[nodiscard]] virtual int Notify(int code, CBFXARG argument) = 0;

protected:
    ~ICBFX() {}
};

// The user words carry whatever the callback's owner needs, a pointer included.
typedef int (*CBFXCALLBACK)(int code, CBFXARG argument, uintptr_t userA, uintptr_t userB);

// A sink made of a plain callback and two user words. Data containers copy these three fields,
// so they forward reports without holding the sink itself.
class CBFXCONTEXT : public ICBFX {
public:
    CBFXCONTEXT() : m_callback(nullptr), m_userA(0), m_userB(0) {}
    CBFXCONTEXT(CBFXCALLBACK callback, uintptr_t userA, uintptr_t userB)
        : m_callback(callback), m_userA(userA), m_userB(userB) {}
    virtual ~CBFXCONTEXT() {}

    [[nodiscard]] int Notify(int code, CBFXARG argument) override
    {
        return m_callback ? m_callback(code, argument, m_userA, m_userB) : 0;
    }
    void CopyFrom(const CBFXCONTEXT& other)
    {
        m_callback = other.m_callback;
        m_userA = other.m_userA;
        m_userB = other.m_userB;
    }

    CBFXCALLBACK m_callback;
    uintptr_t m_userA;
    uintptr_t m_userB;
};

// 0 without a sink.
[[nodiscard]] int NotifyCBFX(ICBFX* sink, int code, double value);
// Sends a text; it must stay valid until the call returns, the receiver copies what it keeps.
[[nodiscard]] int ReportLine(ICBFX* sink, int code, const wchar_t* text);

} // namespace Velmorak
