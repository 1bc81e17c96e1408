// CDynamicCellCarrierDataContainer: a carrier that learns the room it has and the size of the
// payload after the carrier header, and picks its cell size from them.
#pragma once
#include "core/streams/DataContainer.h"

namespace Velmorak {
namespace Encryption {
namespace Steganography {

class CDynamicCellCarrierDataContainer : public CDataContainer {
public:
    // capacity: bytes available to the payload; size: the payload length in bytes. A carrier
    // that cannot hold the payload with any cell size stores and returns its failure.
    [[nodiscard]] virtual int SetPayloadLimits(uint32_t capacity, uint32_t size) = 0;
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
