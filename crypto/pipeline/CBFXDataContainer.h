// CProcessCBFXDataContainer: the stage that reports the progress of the bytes passing through.
#pragma once
#include "crypto/pipeline/ProcessDataContainer.h"
#include "crypto/base/Progress.h"

namespace Velmorak {

// Reports 100 at Open, 102 with the percentage of the context's total after every transfer and
// 105 at Close, through a copy of the chain's progress sink. A sink's non-zero answer (such as
// RESULT_USER_CANCELED) becomes the stage's error and stops the transfer.
class CProcessCBFXDataContainer : public CProcessDataContainer {
public:
    // RESULT_PARAMETER_INVALID for no next, RESULT_OBJECT_INIT_FAILED when next is not open.
    [[nodiscard]] int Open(CDataContainer* next);
    // After writing: the first error of the transfer. Does not close next.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

    // done of total as a whole percentage, at most 100; an unknown total counts as 100.
    static uint32_t Percent(uint32_t done, uint32_t total);

private:
    [[nodiscard]] int ReportPosition();

    CBFXCONTEXT m_sink;
};

} // namespace Velmorak
