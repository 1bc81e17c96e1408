// CFileEventSender: the object every executor's OpenFile returns. It performs no input or
// output; a trace that writes through it changes nothing.
#pragma once
#include "features/tracedestructor/interfaces/TraceServant.h"

namespace Velmorak {

class CFileEventSender : public IFileEventSender {
public:
    [[nodiscard]] int Read(void*, uint32_t, uint32_t* done) override { return Nothing(done); }
    [[nodiscard]] int Write(const void*, uint32_t, uint32_t* done) override { return Nothing(done); }
    [[nodiscard]] int Seek(int32_t, int32_t, uint32_t) override { return 0; }

private:
    [[nodiscard]] static int Nothing(uint32_t* done)
    {
        if (done)
            *done = 0;
        return 0;
    }
};

} // namespace Velmorak
