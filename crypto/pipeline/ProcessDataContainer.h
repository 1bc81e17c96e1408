// CProcessDataContainer: the base of every stage that transforms bytes for the next container.
#pragma once
#include "core/streams/DataContainer.h"

namespace Velmorak {

// The next container is borrowed: the chain's builder owns every stage and closes a stage
// before the container behind it.
class CProcessDataContainer : public CDataContainer {
public:
    CProcessDataContainer() : m_next(nullptr) {}

    // Takes the direction and context of next, which must be open already. RESULT_PARAMETER_INVALID
    // for no next, RESULT_OBJECT_INIT_FAILED when next has no usable direction.
    [[nodiscard]] int Attach(CDataContainer* next);
    CDataContainer* GetNext() const { return m_next; }

protected:
    // The checks every Read and Write start with; returns the stored error (0: go on).
    [[nodiscard]] int Prologue(int mode, const void* buffer, uint32_t length);
    // The first failure of a transfer stays with the stage.
    [[nodiscard]] int Keep(int result) { return result ? SetError(result) : m_error; }

    CDataContainer* m_next;
};

} // namespace Velmorak
