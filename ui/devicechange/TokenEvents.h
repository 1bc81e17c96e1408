// The token events: a key device may have been inserted or removed. Every source of key devices
// (the device-change window for drives, the handheld and stick watchers) is such a sender; the
// listeners check for themselves what changed.
#pragma once
#include "core/containers/Event.h"

namespace Velmorak {

class ITokenEventHandler;

class ITokenEventSender : public TIEventSender<ITokenEventHandler> {
};

class ITokenEventHandler : public TIEventHandler<ITokenEventSender> {
public:
    virtual void OnTokenInserted(ITokenEventSender* sender) = 0;
    virtual void OnTokenRemoved(ITokenEventSender* sender) = 0;
};

// The default listener: both notifications do nothing, and it leaves every sender when it goes.
class CTokenEventHandler : public CEventHandlerImpl<ITokenEventHandler, ITokenEventSender> {
public:
    void OnTokenInserted(ITokenEventSender*) override {}
    void OnTokenRemoved(ITokenEventSender*) override {}
};

} // namespace Velmorak
