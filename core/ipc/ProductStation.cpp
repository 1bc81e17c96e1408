// The product's station.
#include "core/ipc/ProductStation.h"
#include "core/system/ProcessObjects.h"

namespace Velmorak {

namespace {
VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_PRODUCT_STATION)
TProcessObject<CIPCStation, PROCESS_OBJECT_PRODUCT_STATION> s_productStation;
} // namespace

CIPCStation& GetProductStation()
{
    return s_productStation.Get();
}

} // namespace Velmorak
