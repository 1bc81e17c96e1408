// ITraceGroup: one application or part of Windows, owning its traces.
#pragma once
#include "core/containers/Array.h"
#include "features/tracedestructor/interfaces/Trace.h"

namespace Velmorak {

class ITraceGroup : public ITraceBase {
public:
    virtual TStrW GetName() = 0;
    virtual TStrW GetDisplayName() = 0;
    // In creation order; the group owns them.
    virtual TArray<ITrace*, ITrace*>* GetTraces() = 0;
    virtual void LoadExpanded() = 0;
    virtual void SaveExpanded() = 0;
};

} // namespace Velmorak
