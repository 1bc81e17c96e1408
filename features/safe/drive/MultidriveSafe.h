// IMultidriveSafe: the collection of the user's safes, as a safe asks it for what all safes
// hold.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {
namespace Safe {

class IMultidriveSafe {
public:
    virtual ~IMultidriveSafe() {}
    // The "Device" and "File" values and the names of all safes; 0.
    virtual int GetReservedLists(TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids) = 0;
};

} // namespace Safe
} // namespace Velmorak
