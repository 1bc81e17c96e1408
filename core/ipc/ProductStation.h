// The product's station: one process-wide CIPCStation, constructed before the program's entry
// function and opened by the product under its product id. Its remote-call table is the one
// through which the features register and send their remote methods.
#pragma once
#include "core/ipc/IPCStation.h"

namespace Velmorak {

CIPCStation& GetProductStation();

} // namespace Velmorak
